// The analyses of variance of data plus a common offset (1e6, 1e9, 1e12)
// give the sums of squares, F and the other statistics of the plain data:
// the values are formed less a value from among the data, not as running
// sums of the raw values, whose offset's digits crowd out those in which the
// values differ.
//
// Exact values by rational arithmetic on the doubles the test holds:
// tests/anova/gen_offset_anova.py, whose output is
//   # three samples in eighths
//   SSB = 6.20859375
//   SSW = 6.25390625
//   F = 5.956527170518426
//   mean1 = 4.875
//   mean2 = 6.46875
//   mean3 = 5.1875
//   welchF = 7.614025909459834
//   welchdf = 7.150251571073432
//   Q12 = 4.654187532374306061128891653804862623717
//   # nine samples of 2001 values near 1e12
//   SSB = 44.444957077503204
//   SSW = 179.91212010383606
//   F = 555.8333333333334
//   # repeated measures, 5 subjects x 3 treatments in quarters
//   SStreat = 10.525
//   SSerror = 2.183333333333333
//   Frm = 19.282442748091604
//   SSsubjects = 20.391666666666666
//   Fsubjects = 18.6793893129771
//   # two-way ANOVA, 2 x 3 levels, 2 values per cell, in quarters
//   SSA = 1.5052083333333333
//   SSB = 15.822916666666666
//   SSI = 0.3854166666666667
//   SSW = 3.46875
//   FA = 2.6036036036036037
//   FB = 13.684684684684685
//   FI = 0.3333333333333333
//   # two-way repeated measures, 2 x 2 levels, 3 subjects, in quarters
//   SSA = 21.333333333333332
//   SSAS = 0.2916666666666667
//   SSABS = 0.5416666666666666
//   FA = 146.28571428571428
//   FB = 25.0
//   FAB = 1.2307692307692308
//   # ANCOVA, three groups of four (x, y) in quarters
//   SSmeans = 5.181370724538097
//   SSerror = 2.421036370056497
//   F = 8.560583043892374
//   commonslope = 1.6031073446327684
//   Fslopes = 0.11345879928285424
//   slope1 = 1.6962616822429906
//   intercept1 = 0.6098130841121495
//   adjmean1 = 5.930849811676083
// The eighths and quarters are exact as doubles also plus 1e12, so the same
// values hold at every offset. Relative tolerances: 1e-9 for the statistics
// (the data's spread is 1e-12 of the offset, so doubles leave about 1e-4 of
// it: a sum of the raw values is wrong already in the first digit), 1e-12
// at offset 0.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "anova/ancova.h"
#include "anova/anovatests.h"
#include "anova/repmeas.h"
#include "anova/twoway.h"
#include "anova/twowaynorep.h"

namespace {

double tolerance(double offset) { return offset == 0 ? 1e-12 : 1e-9; }

#define EXPECT_REL(a, b, tol) EXPECT_NEAR((a), (b), (tol) * std::fabs(b))

Tsamples eighths(double offset) {
    Tsamples s = {{4.125, 5.25, 3.75, 6.25, 5.0}, {6.25, 5.875, 7.125, 6.625}, {5.25, 4.875, 6.0, 5.5, 5.125, 4.375}};
    for (auto &g : s)
        for (double &x : g)
            x += offset;
    return s;
}

class Offset : public ::testing::TestWithParam<double> {};

TEST_P(Offset, OnewayAnovaWelchLeveneAndTukey) {
    const double off = GetParam(), tol = tolerance(off);
    const Tanova a = onewayanova(eighths(off));
    ASSERT_TRUE(a.error.empty()) << a.error;
    EXPECT_REL(a.SSB, 6.20859375, tol);
    EXPECT_REL(a.SSW, 6.25390625, tol);
    EXPECT_REL(a.F, 5.956527170518426, tol);
    EXPECT_REL(a.welchF, 7.614025909459834, tol);
    EXPECT_REL(a.welchdf, 7.150251571073432, tol);
    ASSERT_EQ(a.tukeyQ.length(), 4);
    EXPECT_REL(a.tukeyQ[1][2], 4.654187532374306, tol);
    // Means to the digits the offset leaves (1e12 has doubles 1.2e-4 apart).
    EXPECT_NEAR(a.means[0] - off, 4.875, 1e-4);
    EXPECT_NEAR(a.means[1] - off, 6.46875, 1e-4);
    EXPECT_NEAR(a.means[2] - off, 5.1875, 1e-4);
    EXPECT_NEAR(a.grandmean - off, (5 * 4.875 + 4 * 6.46875 + 6 * 5.1875) / 15, 1e-4);
    EXPECT_NEAR(a.residuals[0], 4.125 - 4.875, 1e-9);
    // Levene's p (both centres) and the permutation p as for the plain data.
    const Tanova plain = onewayanova(eighths(0));
    EXPECT_NEAR(a.levenemeans, plain.levenemeans, 1e-9);
    EXPECT_NEAR(a.levenemedians, plain.levenemedians, 1e-9);
    int calls = 0;
    auto stub = [&calls] { return std::fmod(0.37 * ++calls, 1.0); };
    const double p = permutationF(eighths(off), a.F, 200, stub);
    calls = 0;
    EXPECT_EQ(p, permutationF(eighths(0), plain.F, 200, stub));
}

// Five subjects (rows) by three treatments, in quarters.
TarrayDD subjects(double offset) {
    const double t[5][3] = {{10.25, 11.5, 12.75}, {9.5, 10.0, 11.25}, {12.0, 12.25, 14.5}, {8.75, 10.5, 10.25},
                            {11.0, 12.75, 13.0}};
    TarrayDD x(6, 4);
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 3; ++j)
            x[i][j] = t[i - 1][j - 1] + offset;
    return x;
}

TEST_P(Offset, RepeatedMeasures) {
    const double off = GetParam(), tol = tolerance(off);
    const TarrayDD x = subjects(off);
    const Trepmeasanova r = repmeasanova(x, 5, 3);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_REL(r.SSB, 10.525, tol);
    EXPECT_REL(r.SSE, 2.183333333333333, tol);
    EXPECT_REL(r.F, 19.282442748091604, tol);
    EXPECT_NEAR(r.means[0] - off, 10.3, 1e-4);
    int calls = 0;
    auto stub = [&calls] { return std::fmod(0.37 * ++calls, 1.0); };
    const double p = permutationrepeatedF(x, 5, 3, r.F, 200, stub);
    const TarrayDD plain = subjects(0);
    calls = 0;
    EXPECT_EQ(p, permutationrepeatedF(plain, 5, 3, repmeasanova(plain, 5, 3).F, 200, stub));
}

TEST_P(Offset, TwowayWithoutReplication) {
    const double off = GetParam(), tol = tolerance(off);
    const Ttwowaynorep r = twowaynorep(subjects(off), 5, 3);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_REL(r.ss.betweenrows, 20.391666666666666, tol);
    EXPECT_REL(r.ss.betweencols, 10.525, tol);
    EXPECT_REL(r.ss.error, 2.183333333333333, tol);
    EXPECT_REL(r.Frows, 18.6793893129771, tol);
    EXPECT_REL(r.Fcols, 19.282442748091604, tol);
    EXPECT_NEAR(r.ss.grandmean - off, 11.35, 1e-4);
}

TEST_P(Offset, TwowayAnova) {
    const double off = GetParam(), tol = tolerance(off);
    const double y[] = {4.25, 5.5, 6.25, 5.75, 7.75, 8.0, 3.75, 4.5, 5.0, 6.5, 6.0, 7.5};
    Ttwowayrows rows;
    for (int i = 0; i < 12; ++i) {
        rows.x.push_back(y[i] + off);
        rows.a.push_back(i / 6 + 1);
        rows.b.push_back(i % 6 / 2 + 1);
    }
    const Ttwowayanova t = twowayanova(rows, Ttwowaymodel::fixed);
    ASSERT_EQ(t.status, Ttwowayanova::ok) << t.error;
    EXPECT_REL(t.SSA, 1.5052083333333333, tol);
    EXPECT_REL(t.SSB, 15.822916666666666, tol);
    EXPECT_REL(t.SSI, 0.3854166666666667, tol);
    EXPECT_REL(t.SSW, 3.46875, tol);
    EXPECT_REL(t.FA, 2.6036036036036037, tol);
    EXPECT_REL(t.FB, 13.684684684684685, tol);
    EXPECT_REL(t.FI, 0.3333333333333333, tol);
    EXPECT_NEAR(t.meang[1][1] - off, 4.875, 1e-4);
    EXPECT_NEAR(t.Bmeans[1] - off, 5.875, 1e-4);
}

TEST_P(Offset, TwowayRepeatedMeasures) {
    const double off = GetParam(), tol = tolerance(off);
    // x[subject][A][B]
    const double x[3][2][2] = {{{5.25, 6.5}, {7.0, 9.25}}, {{4.75, 6.0}, {7.75, 8.5}}, {{6.0, 6.25}, {8.25, 10.0}}};
    Trepmeasrows rows;
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                rows.x.push_back(x[k][i][j] + off);
                rows.a.push_back(i + 1);
                rows.b.push_back(j + 1);
                rows.s.push_back(k + 1);
                rows.rownames.push_back(std::to_string(rows.x.size()));
            }
    const Ttwowayrepmeas t = twowayrepmeas(rows, 2, 2, 3);
    ASSERT_TRUE(t.error.empty()) << t.error;
    EXPECT_REL(t.SSA, 21.333333333333332, tol);
    EXPECT_REL(t.SSAS, 0.2916666666666667, tol);
    EXPECT_REL(t.SSABS, 0.5416666666666666, tol);
    EXPECT_REL(t.FA, 146.28571428571428, tol);
    EXPECT_REL(t.FB, 25.0, tol);
    EXPECT_REL(t.FAB, 1.2307692307692308, tol);
    EXPECT_NEAR(t.meang[2][2] - off, (9.25 + 8.5 + 10.0) / 3, 1e-4);
}

// x and y both offset.
TEST_P(Offset, Ancova) {
    const double off = GetParam(), tol = tolerance(off);
    const std::vector<std::vector<double>> gx = {{1, 2, 3, 4.5}, {1.5, 2.5, 3.5, 5}, {2, 3, 4, 6}};
    const std::vector<std::vector<double>> gy = {{2.25, 3.75, 6.25, 8.0}, {4.25, 5.0, 8.0, 9.25}, {6.0, 6.75, 9.5, 12.0}};
    std::vector<Tancovagroup> groups(3);
    for (int g = 0; g < 3; ++g) {
        groups[g].x.setlength(5);
        groups[g].y.setlength(5);
        for (int r = 1; r <= 4; ++r) {
            groups[g].x[r] = gx[g][r - 1] + off;
            groups[g].y[r] = gy[g][r - 1] + off;
        }
    }
    const Tancova t = ancova(groups);
    ASSERT_TRUE(t.error.empty()) << t.error;
    EXPECT_REL(t.SSmeans, 5.181370724538097, tol);
    EXPECT_REL(t.SSerror, 2.421036370056497, tol);
    EXPECT_REL(t.F, 8.560583043892374, tol);
    EXPECT_REL(t.commonslope, 1.6031073446327684, tol);
    EXPECT_REL(t.Fslopes, 0.11345879928285424, tol);
    EXPECT_REL(t.groups[0].slope, 1.6962616822429906, tol);
    // y + off = a + b (x + off): the intercept moves by off (1 - b).
    EXPECT_NEAR(t.groups[0].intercept, 0.6098130841121495 + off * (1 - 1.6962616822429906), 1e-3);
    EXPECT_NEAR(t.groups[0].adjmean - off, 5.930849811676083, 1e-3);
    EXPECT_NEAR(t.grandmeanx - off, 38.0 / 12, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Offsets, Offset, ::testing::Values(0.0, 1e6, 1e9, 1e12),
                         [](const ::testing::TestParamInfo<double> &i) {
                             return "plus" + std::to_string(static_cast<long long>(i.param));
                         });

// Nine samples of 2001 values near 1e12 that differ in the 13th digit: the
// grand total is near 1.8e16, where doubles are 2 apart.
TEST(OffsetLarge, OnewayAnovaNineSamplesNear1e12) {
    Tsamples s(9);
    for (int i = 0; i < 9; ++i) {
        const bool odd = i % 2 == 0;
        s[i].push_back(odd ? 1000000000000.4 : 1000000000000.5);
        for (int j = 0; j < 1000; ++j) {
            s[i].push_back(odd ? 1000000000000.3 : 1000000000000.4);
            s[i].push_back(odd ? 1000000000000.5 : 1000000000000.6);
        }
    }
    const Tanova a = onewayanova(s);
    ASSERT_TRUE(a.error.empty()) << a.error;
    EXPECT_REL(a.SSB, 44.444957077503204, 1e-9);
    EXPECT_REL(a.SSW, 179.91212010383606, 1e-9);
    EXPECT_REL(a.F, 555.8333333333334, 1e-9);
}

} // namespace
