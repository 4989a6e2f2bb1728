// One-way MANOVA against R: summary(manova(x ~ g), test = "Wilks" and
// "Pillai") for no constraints, and the formulas written out in R for one
// constraint and for the pairwise tests (tests/multivariate/
// gen_manova_reference.R). Tolerances: 1e-9 relative for the statistics and
// distances, 2e-6 relative for p values (incompletebeta's accuracy).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "morphometrics/procrustes.h"
#include "multivariate/manova.h"
#include "mvtestsdata.h"
#include "platform/dialogs.h"

namespace {

const Rows kX = {{2, 3, 1}, {3, 5, 2}, {4, 4, 4}, {3, 6, 2}, {5, 5, 3}, {6, 7, 3}, {5, 9, 5}, {7, 8, 4}, {6, 6, 6},
                 {8, 9, 4}, {4, 2, 8}, {5, 3, 7}, {3, 4, 9}, {6, 2, 8}, {4, 3, 6}, {5, 5, 5}, {6, 4, 6}};
const std::vector<int> kG = {1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 4, 4};

void near(double got, double want, double rel, const char *what) {
    EXPECT_NEAR(got, want, rel * std::fabs(want)) << what;
}

struct Texpected {
    int c;
    double wilks, raodf1, raodf2, raoF, pW, pillai, pdf1, pdf2, pF, pP;
    double pairs[6][2]; // D2 and p of (2,1), (3,1), (3,2), (4,1), (4,2), (4,3)
    bool holm[6];
};

const Texpected kExpected[] = {
    {0, 0.029640742872723991, 9, 26.921715422223798, 9.7070334705399528, 1.9531683532842728e-06, 1.68308509424917, 9,
     39, 5.5382232442635608, 6.6411493949323363e-05,
     {{18.610248254207082, 0.0065169859460033281},
      {24.122072219405691, 0.0033562872654238204},
      {32.639190802492358, 0.0015040202787895583},
      {10.325748605818767, 0.19898267512755322},
      {10.76450684416243, 0.19040539016744992},
      {7.1515413675241621, 0.28610876725043144}},
     {true, true, true, false, false, false}},
    {1, 0.029640742872723943, 6, 24, 19.23354336046846, 4.3665790320539331e-08, 1.6830850942491706, 6, 26,
     23.013650066307491, 3.0330302912614344e-09,
     {{18.610248254207082, 0.0012097978066813648},
      {24.122072219405691, 0.00054982844216121122},
      {32.639190802492358, 0.00021270183684059748},
      {10.325748605818767, 0.064085352436445531},
      {10.76450684416243, 0.060203614371754428},
      {7.1515413675241621, 0.10797200644216198}},
     {true, true, true, false, false, false}},
};

// The data also times 2^k: huge and tiny values give the same statistics.
class ManovaReference : public ::testing::TestWithParam<std::tuple<Texpected, int>> {};

TEST_P(ManovaReference, MatchesR) {
    const auto &[e, k] = GetParam();
    Tdialogrecorder rec;
    const Tmyarray a = selection(scaledrows(kX, k), kG);
    Tmanovadata d;
    ASSERT_TRUE(manovaprepare(a, d));
    ASSERT_TRUE(d.inverted);
    const Tmanovatests t = manovatests(d, e.c);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    near(t.wilks, e.wilks, 1e-9, "Wilks");
    near(t.raodf1, e.raodf1, 1e-12, "Rao df1");
    near(t.raodf2, e.raodf2, 1e-12, "Rao df2");
    near(t.raoF, e.raoF, 1e-9, "Rao F");
    near(t.pW, e.pW, 2e-6, "p Wilks");
    EXPECT_TRUE(t.raovalid);
    near(t.pillai, e.pillai, 1e-9, "Pillai");
    near(t.pillaidf1, e.pdf1, 1e-12, "Pillai df1");
    near(t.pillaidf2, e.pdf2, 1e-12, "Pillai df2");
    near(t.pillaiF, e.pF, 1e-9, "Pillai F");
    near(t.pP, e.pP, 2e-6, "p Pillai");
    const int ij[6][2] = {{2, 1}, {3, 1}, {3, 2}, {4, 1}, {4, 2}, {4, 3}};
    for (int q = 0; q < 6; ++q) {
        const int i = ij[q][0], j = ij[q][1];
        near(t.d2arr[i][j], e.pairs[q][0], 1e-9, "D2");
        EXPECT_EQ(t.d2arr[j][i], t.d2arr[i][j]);
        near(t.hotparr[i][j], e.pairs[q][1], 2e-6, "pair p");
        EXPECT_EQ(t.seqbonfsig[i][j], e.holm[q]) << i << "," << j;
        EXPECT_EQ(t.seqbonfsig[j][i], e.holm[q]) << i << "," << j;
    }
}

void PrintTo(const Texpected &e, std::ostream *os) { *os << "c = " << e.c; }
INSTANTIATE_TEST_SUITE_P(Constraints, ManovaReference,
                         ::testing::Combine(::testing::ValuesIn(kExpected), ::testing::Values(0, 600, -600, 900, -900)));

// One variable in units 2^60 times the others': Lambda and D^2 do not depend
// on the units, so the pairs are tested and agree with R's values for the
// data as given (kExpected[0]), rather than the pooled covariance being
// taken for a singular one.
TEST(Manova, VariablesOfVeryDifferentSpreadKeepTheirPairs) {
    Tdialogrecorder rec;
    Rows x = kX;
    for (auto &row : x)
        row[0] = std::ldexp(row[0], 60);
    Tmanovadata d;
    ASSERT_TRUE(manovaprepare(selection(x, kG), d));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    ASSERT_TRUE(d.inverted);
    const Tmanovatests t = manovatests(d, 0);
    const Texpected &e = kExpected[0];
    near(t.wilks, e.wilks, 1e-9, "Wilks");
    const int ij[6][2] = {{2, 1}, {3, 1}, {3, 2}, {4, 1}, {4, 2}, {4, 3}};
    for (int q = 0; q < 6; ++q) {
        near(t.d2arr[ij[q][0]][ij[q][1]], e.pairs[q][0], 1e-9, "D2");
        near(t.hotparr[ij[q][0]][ij[q][1]], e.pairs[q][1], 2e-6, "pair p");
    }
}

// Two groups of two rows with three variables: their pair is not tested
// (-1) and Holm runs over the two others (R: p.adjust(, "holm") both FALSE).
TEST(Manova, PairWithTooFewRowsIsNotTested) {
    Tdialogrecorder rec;
    const Tmyarray a = selection({{1, 2, 3}, {2, 2, 5}, {3, 5, 4}, {4, 4, 4}, {2, 6, 1}, {5, 3, 2}, {6, 5, 3},
                                  {4, 7, 5}, {3, 3, 3}},
                                 {1, 1, 2, 2, 3, 3, 3, 3, 3});
    Tmanovadata d;
    ASSERT_TRUE(manovaprepare(a, d));
    const Tmanovatests t = manovatests(d, 0);
    EXPECT_EQ(t.hotparr[2][1], -1);
    EXPECT_EQ(t.d2arr[1][2], -1);
    near(t.hotparr[3][1], 0.10852940827590281, 2e-6, "p (3,1)");
    near(t.hotparr[3][2], 0.66082280173524854, 2e-6, "p (3,2)");
    near(t.d2arr[3][2], 2.07580054465208, 1e-9, "D2 (3,2)");
    EXPECT_TRUE(t.seqbonfsig[2][1]); // untested pairs are flagged first
    EXPECT_FALSE(t.seqbonfsig[3][1]);
    EXPECT_FALSE(t.seqbonfsig[3][2]);
    near(t.wilks, 0.1733298368719933, 1e-9, "Wilks");
    near(t.pW, 0.20253351718237078, 2e-6, "p Wilks");
    near(t.pP, 0.3104215637018129, 2e-6, "p Pillai");
    // Rao's df2 = 8 and Pillai's 10: nothing to say.
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// Holm's steps on a fixed matrix: 0.01 < 0.05/3, 0.02 < 0.05/2 and
// 0.04 < 0.05 flag all three; with 0.06 the last stays; three p of 0.02
// (not below 0.05/3) flag none.
TEST(Manova, SequentialBonferroniStepsDown) {
    TarrayDD p(4, 4);
    auto set = [&](int i, int j, double v) { p[i][j] = p[j][i] = v; };
    set(2, 1, 0.02);
    set(3, 1, 0.01);
    set(3, 2, 0.04);
    auto f = sequentialbonferroni(p, 3);
    EXPECT_TRUE(f[2][1] && f[3][1] && f[3][2] && f[1][3]);
    set(3, 2, 0.06);
    f = sequentialbonferroni(p, 3);
    EXPECT_TRUE(f[2][1] && f[3][1]);
    EXPECT_FALSE(f[3][2]);
    set(3, 1, 0.02);
    set(2, 1, 0.02);
    set(3, 2, 0.02);
    f = sequentialbonferroni(p, 3); // 0.02 >= 0.05/3: nothing
    EXPECT_FALSE(f[2][1] || f[3][1] || f[3][2]);
}

// Equal group means: every eigenvalue 0, Lambda 1, Rao's F 0 ("error"),
// Pillai's F 0 with p 1, after "MANOVA failed".
TEST(Manova, EqualMeansGiveLambdaOne) {
    Tdialogrecorder rec;
    const Tmyarray a = selection({{1, 2}, {3, 1}, {2, 3}, {3, 2}, {1, 1}, {2, 3}}, {1, 1, 1, 2, 2, 2});
    Tmanovadata d;
    ASSERT_TRUE(manovaprepare(a, d));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"MANOVA failed"});
    const Tmanovatests t = manovatests(d, 0);
    EXPECT_DOUBLE_EQ(t.wilks, 1);
    EXPECT_FALSE(t.raovalid);
    EXPECT_EQ(t.pillaiF, 0);
    EXPECT_NEAR(t.pP, 1, 1e-12);
    EXPECT_NEAR(t.hotparr[2][1], 1, 1e-9);
}

// The smallest accepted design: 4 rows, 2 variables, two groups of 2.
// R 4.2: x <- rbind(c(1,2), c(2,5), c(4,4), c(6,5)); g <- factor(c(1,1,2,2));
// summary(manova(x ~ g), test = "Wilks")$stats: Wilks 0.11904761904761904
// (5/42), approx F 3.7000000000000002 on 2 and 1 df, Pr(>F)
// 0.34503277967117713; test = "Pillai": 0.88095238095238115 (37/42), F 3.7
// on 2 and 1 df, the same p (for F on 2 and 1 df it is (1 + 2 F)^(-1/2)).
// With two groups Hotelling's test of the pair is the same test: D2 =
// d' C^-1 d with C the pooled covariance, 14.8 in R, and the same p.
TEST(Manova, FourRowsTwoVariablesTwoGroupsOfTwo) {
    Tdialogrecorder rec;
    const Tmyarray a = selection({{1, 2}, {2, 5}, {4, 4}, {6, 5}}, {1, 1, 2, 2});
    Tmanovadata d;
    ASSERT_TRUE(manovaprepare(a, d));
    const Tmanovatests t = manovatests(d, 0);
    const double p = 0.34503277967117713;
    near(t.wilks, 0.11904761904761904, 1e-9, "Wilks");
    EXPECT_EQ(t.raodf1, 2);
    EXPECT_EQ(t.raodf2, 1);
    EXPECT_TRUE(t.raovalid);
    near(t.raoF, 3.7, 1e-9, "Rao's F");
    near(t.pW, p, 2e-6, "Wilks p");
    near(t.pillai, 0.88095238095238115, 1e-9, "Pillai");
    EXPECT_EQ(t.pillaidf1, 2);
    EXPECT_EQ(t.pillaidf2, 1);
    near(t.pillaiF, 3.7, 1e-9, "Pillai's F");
    near(t.pP, p, 2e-6, "Pillai p");
    near(t.d2arr[2][1], 14.8, 1e-9, "D2");
    near(t.hotparr[2][1], p, 2e-6, "Hotelling p");
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

class ManovaRefusal : public ::testing::TestWithParam<Trefusal> {};

TEST_P(ManovaRefusal, ShowsItsMessage) {
    expectrefused(GetParam(), [](const Tmyarray &a, bool) {
        Tmanovadata d;
        return manovaprepare(a, d);
    });
}

const Trefusal kRefusals[] = {
    {"three rows", {{1, 2}, {2, 3}, {3, 1}}, {1, 1, 2}, "Must have at least 4 rows and 2 columns"},
    {"one variable", {{1}, {2}, {3}, {4}}, {1, 1, 2, 2}, "Must have at least 4 rows and 2 columns"},
    {"as many variables as rows",
     {{1, 2, 3, 4}, {2, 3, 4, 1}, {3, 1, 2, 5}, {4, 4, 1, 2}},
     {1, 1, 2, 2},
     "Need more cases than variables"},
    {"no group column", {{1, 2}, {2, 3}, {3, 1}, {4, 4}}, {}, "Must have at least two groups"},
    {"a row without group", {{1, 2}, {2, 3}, {3, 1}, {4, 4}, {5, 1}}, {1, 1, 2, 2, 0},
     "Group column can not contain unknown values"},
    {"a missing cell", {{1, 2}, {2, MISSING}, {3, 1}, {4, 4}}, {1, 1, 2, 2}, "Missing values not allowed (row r2)"},
    {"a group of one row", {{1, 2}, {2, 3}, {3, 1}, {4, 4}}, {1, 1, 1, 2}, "Each group must have more than one row"},
    // A direction where every group is constant and the groups differ:
    // W singular within the data's space; going on with 1e20 for 1/sqrt(0)
    // would report Lambda about 0 as significant.
    {"constant within every group", {{1, 5}, {2, 5}, {4, 7}, {3, 7}}, {1, 1, 2, 2},
     "MANOVA failed, singular within-groups covar matrix"},
};

INSTANTIATE_TEST_SUITE_P(InOrder, ManovaRefusal, ::testing::ValuesIn(kRefusals));

// All variables constant: the data span nothing.
TEST(Manova, ConstantDataSpanNothing) {
    Tdialogrecorder rec;
    Tmanovadata d;
    EXPECT_FALSE(manovaprepare(selection({{1, 5}, {1, 5}, {1, 5}, {1, 5}}, {1, 1, 2, 2}), d));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"MANOVA failed, singular within-groups covar matrix"});
}

// Two identical columns span one dimension: the test is the one-way
// analysis of that column, not a refusal and not a Lambda near 0 from
// 1/sqrt of rounding noise. R: anova(lm(x ~ g)) for x = 1, 2, 4, 3, 6 in
// groups 1, 1, 2, 2, 2: SS 9.6333 between and 5.1667 within, Lambda =
// 5.1667/14.8 = 0.34909909909909909, F 5.5935483870967762 on 1 and 3 df, p
// 0.098944596954024175 (t.test(var.equal = TRUE) the same); D2 of the pair
// = d^2/(SSW/3) = 4.6612903225806459.
TEST(Manova, IdenticalColumnsAreTestedAsOne) {
    Tdialogrecorder rec;
    Tmanovadata d;
    ASSERT_TRUE(manovaprepare(selection({{1, 1}, {2, 2}, {4, 4}, {3, 3}, {6, 6}}, {1, 1, 2, 2, 2}), d));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(d.rank, 1);
    const Tmanovatests t = manovatests(d, 0);
    EXPECT_EQ(t.p, 1);
    near(t.wilks, 0.34909909909909909, 1e-9, "Wilks");
    EXPECT_EQ(t.raodf1, 1);
    EXPECT_EQ(t.raodf2, 3);
    near(t.raoF, 5.5935483870967762, 1e-9, "Rao's F");
    near(t.pW, 0.098944596954024175, 2e-6, "p Wilks");
    near(t.d2arr[2][1], 4.6612903225806459, 1e-9, "D2");
    near(t.hotparr[2][1], 0.098944596954024175, 2e-6, "p pair");
}

#include "manova_apes_reference.inc"

// Procrustes-fitted landmarks span 13 of their 16 dimensions (8 landmarks
// in 2D, translation and rotation removed): the test is made in those 13,
// and equals R's manova on the fit's 13 principal component scores (shapes'
// apes, procGPA run to convergence; gen_manova_apes_reference.R), where
// the singular W was refused before. With no constraints the degrees of
// freedom count the 13 dimensions; with 4 (as for the shape space) 12.
// procGPA's coordinates keep a 14th direction of variance 1.4e-14 of the
// largest (a spread of 1.2e-7 of it): whether it is dropped in the metric
// of R's principal components or in ours (each variable divided by its total
// spread) moves the statistics by about that, so they agree to 1e-6.
TEST(Manova, ProcrustesCoordinatesAreTestedInTheSpaceTheySpan) {
    Tdialogrecorder rec;
    Tmanovadata d;
    ASSERT_TRUE(manovaprepare(selection(kApesFit, kApesGroup), d));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(d.n, 16);
    EXPECT_EQ(d.rank, 13);
    for (int c : {0, 3}) {
        const Tmanovatests t = manovatests(d, c);
        EXPECT_EQ(t.p, 13);
        near(t.wilks, kApesWilks[0], 1e-6, "Wilks");
        near(t.raoF, kApesWilks[1], 1e-6, "Rao's F");
        EXPECT_EQ(t.raodf1, kApesWilks[2]);
        near(t.raodf2, kApesWilks[3], 1e-12, "Rao's df2");
        near(t.pW, kApesWilks[4], 1e-4, "p Wilks");
        near(t.pillai, kApesPillai[0], 1e-6, "Pillai");
        near(t.pillaiF, kApesPillai[1], 1e-6, "Pillai's F");
        EXPECT_EQ(t.pillaidf1, kApesPillai[2]);
        EXPECT_EQ(t.pillaidf2, kApesPillai[3]);
        near(t.pP, kApesPillai[4], 1e-4, "p Pillai");
        int q = 0;
        for (int i = 2; i <= 6; ++i)
            for (int j = 1; j < i; ++j, ++q) {
                SCOPED_TRACE(std::to_string(i) + "," + std::to_string(j));
                near(t.d2arr[i][j], kApesPairs[q][0], 1e-6, "D2");
                near(t.hotparr[i][j], kApesPairs[q][1], 1e-4, "pair p");
            }
    }
    const Tmanovatests t4 = manovatests(d, 4);
    EXPECT_EQ(t4.p, 12);
    EXPECT_EQ(t4.raodf1, 60);
    near(t4.wilks, kApesWilks[0], 1e-6, "Wilks with 4 constraints");
}

// The road of the issue: the program's own Procrustes fit of the raw
// landmarks (Transform > Landmarks > Procrustes, default options), then
// MANOVA on the fitted coordinates, which span 13 dimensions. R's manova on
// the 13 principal component scores of these very coordinates
// (data/apes_procrustes_fit.txt, written from this fit once with
// ZORV_DUMP_APES_FIT set to that path; read by gen_manova_apes_reference.R):
// Wilks 0.0036786730068096686. Its 14th direction has a variance of 2e-17 of
// the largest. The fit stops at a change of its criterion of 1e-4, so it
// differs a little from procGPA's converged fit (0.0036852 above).
TEST(Manova, ThePrograms2DProcrustesFitIsTested) {
    Tdialogrecorder rec;
    Tprocrustesoptions o;
    const Tprocrustesresult fit = procrustesfit(selection(kApesRaw, kApesGroup), o);
    ASSERT_TRUE(fit.ok) << fit.message;
    Rows coords(static_cast<std::size_t>(fit.n), std::vector<double>(16));
    for (int i = 1; i <= fit.n; ++i)
        for (int j = 1; j <= 16; ++j)
            coords[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)] = fit.coords[i][j];
    if (const char *dump = std::getenv("ZORV_DUMP_APES_FIT")) {
        std::FILE *f = std::fopen(dump, "w");
        ASSERT_NE(f, nullptr);
        for (const auto &row : coords)
            for (std::size_t j = 0; j < row.size(); ++j)
                std::fprintf(f, "%.17g%c", row[j], j + 1 == row.size() ? '\n' : ' ');
        std::fclose(f);
    }
    Tmanovadata d;
    ASSERT_TRUE(manovaprepare(selection(coords, kApesGroup), d));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(d.rank, 13);
    const Tmanovatests t = manovatests(d, 0);
    near(t.wilks, kApesOwnFitWilks, 1e-9, "Wilks");
    EXPECT_NEAR(t.wilks, 0.003679, 5e-7); // as the R gave it, 4 digits
}

} // namespace
