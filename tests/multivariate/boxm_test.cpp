// Box's M against its formulas written out in R (M, c1, c2, df1, df2,
// F and pf(F, df1, df2, lower.tail = FALSE);
// tests/multivariate/gen_mvtests_reference.R), the Monte Carlo count with a
// stub source of random indices, and the refusals. Tolerances: 1e-10
// relative for M, the constants and F, 2e-6 for p (incompletebeta).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "multivariate/boxm.h"
#include "mvtestsdata.h"
#include "numlib/random.h"
#include "platform/dialogs.h"

namespace {

const Rows kBoxmX = {{2.1, 3.4, 1.0}, {3.3, 5.2, 2.2}, {4.0, 4.1, 4.5}, {3.1, 6.3, 2.0}, {5.2, 5.0, 3.1},
                     {2.7, 4.4, 2.9}, {6.1, 7.7, 3.0}, {5.0, 9.1, 5.2}, {7.3, 8.0, 4.1}, {6.2, 6.4, 6.6},
                     {8.0, 9.9, 4.3}, {6.6, 7.1, 5.5}, {7.7, 8.8, 3.6}, {4.4, 2.0, 8.1}, {5.1, 3.6, 7.0},
                     {3.0, 4.2, 9.3}, {6.5, 2.2, 8.4}, {4.9, 3.9, 6.2}};
const std::vector<int> kBoxmG = {1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3};

bool run(const Tmyarray &a, const Trunhooks &hooks, Tboxmresult &r) {
    return boxm(a.arr, a.numrows, a.numcolumns, a.group1nums, a.numgroups1, hooks, r);
}

Trunhooks libraryhooks() {
    Trunhooks h;
    h.randomindex = [](int32_t k) { return static_cast<int32_t>(uniformrandom() * k); };
    return h;
}

// The data also times 2^k: huge and tiny values give the same statistics.
class BoxMAtScale : public ::testing::TestWithParam<int> {};

TEST_P(BoxMAtScale, MatchesTheFormulasInR) {
    Tdialogrecorder rec;
    const Tmyarray a = selection(scaledrows(kBoxmX, GetParam()), kBoxmG);
    ASSERT_TRUE(boxmcheck(a));
    Tboxmresult r;
    ASSERT_TRUE(run(a, libraryhooks(), r)) << rec.lasttext();
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_NEAR(r.M, 8.5158234655453526, 1e-10 * 8.5);
    EXPECT_NEAR(r.c1, 0.29791666666666666, 1e-12);
    EXPECT_NEAR(r.c2, 0.10486111111111111, 1e-12);
    EXPECT_EQ(r.df1, 12);
    EXPECT_NEAR(r.df2, 869.19967663702471, 1e-10 * 869);
    EXPECT_NEAR(r.F, 0.48843749489616822, 1e-10);
    EXPECT_NEAR(r.pF, 0.92224593639343078, 2e-6);
    EXPECT_FALSE(r.mcfailed);
    EXPECT_DOUBLE_EQ(r.pMC, (r.count + 1) / 2000.0);
}

INSTANTIATE_TEST_SUITE_P(Scales, BoxMAtScale, ::testing::Values(0, 600, -600, 900, -900));

// The Monte Carlo p from the library generator seeded as at start-up lies
// within 4 binomial standard errors of R's estimate from 20000 permutations
// (0.97835, gen_mvtests_reference.R), and the same seed gives the same p.
TEST(BoxM, SeededMonteCarloPAgreesWithRAndRepeats) {
    Tdialogrecorder rec;
    const Tmyarray a = selection(kBoxmX, kBoxmG);
    Tboxmresult r, again;
    setrandomseed(-2);
    ASSERT_TRUE(run(a, libraryhooks(), r));
    const double pR = 0.97835108244587765;
    EXPECT_NEAR(r.pMC, pR, 4 * std::sqrt(pR * (1 - pR) / 1999));
    setrandomseed(-2);
    ASSERT_TRUE(run(a, libraryhooks(), again));
    EXPECT_EQ(again.count, r.count);
}

// A stub source that never changes the labels (k - 1: each row swapped
// with itself) reproduces the observed M in every permutation: c = 1999,
// p = (c + 1)/2000 = 1; progress is heard after every permutation.
TEST(BoxM, MonteCarloPFromAStubSource) {
    Tdialogrecorder rec;
    const Tmyarray a = selection(kBoxmX, kBoxmG);
    Trunhooks same;
    same.randomindex = [](int32_t k) { return k - 1; };
    int progress = 0, last = -1;
    same.progress = [&](int percent) {
        ++progress;
        last = percent;
        return true;
    };
    Tboxmresult r;
    ASSERT_TRUE(run(a, same, r));
    EXPECT_EQ(r.count, 1999);
    EXPECT_DOUBLE_EQ(r.pMC, 1.0);
    EXPECT_EQ(progress, 1999);
    EXPECT_EQ(last, 100);
}

// Groups whose rows differ by a constant shift have equal covariance
// matrices: M = 0 up to rounding, p_F = 1.
TEST(BoxM, ShiftedGroupsGiveMZero) {
    Tdialogrecorder rec;
    Rows x;
    std::vector<int> g;
    const double base[6][2] = {{1, 2}, {2, 1.5}, {3, 4}, {4, 3.5}, {2.5, 2}, {1.5, 3}};
    for (int grp = 1; grp <= 2; ++grp)
        for (const auto &row : base) {
            x.push_back({row[0] + 10 * grp, row[1] - 3 * grp});
            g.push_back(grp);
        }
    Tboxmresult r;
    ASSERT_TRUE(run(selection(x, g), libraryhooks(), r));
    EXPECT_NEAR(r.M, 0, 1e-9);
    EXPECT_NEAR(r.pF, 1, 1e-9);
}

// Spreads a thousand times apart: no shuffle comes near the observed M, so
// c = 0 and p is the smallest possible, 1/2000.
TEST(BoxM, StronglyUnequalSpreadsGiveTheSmallestMonteCarloP) {
    Tdialogrecorder rec;
    setrandomseed(-2);
    Rows x;
    std::vector<int> g;
    for (int i = 0; i < 20; ++i) {
        const double u = i % 5 - 2, v = (i * 3) % 7 - 3;
        x.push_back({u * 0.01, v * 0.01 + u * 0.002});
        g.push_back(1);
        x.push_back({u * 10 + v, v * 10 - u});
        g.push_back(2);
    }
    Tboxmresult r;
    ASSERT_TRUE(run(selection(x, g), libraryhooks(), r));
    EXPECT_EQ(r.count, 0);
    EXPECT_DOUBLE_EQ(r.pMC, 0.0005);
    EXPECT_LT(r.pF, 1e-6);
}

// A one-row group: its covariance matrix is zero, "Singular covariance
// matrix" and no result.
TEST(BoxM, OneRowGroupIsSingular) {
    Tdialogrecorder rec;
    const Tmyarray a = selection({{1, 2}, {2, 3.5}, {3, 1}, {4, 4}, {5, 1.5}}, {1, 1, 1, 1, 2});
    ASSERT_TRUE(boxmcheck(a));
    Tboxmresult r;
    EXPECT_FALSE(run(a, libraryhooks(), r));
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Singular covariance matrix"});
}

// A variable that is constant within a group only after shuffling: the
// observed statistic exists, a permutation meets a singular group matrix
// ("Singular covariance matrix"), and the Monte Carlo test fails.
TEST(BoxM, SingularPermutationFailsTheMonteCarloTest) {
    Tdialogrecorder rec;
    // Column 2 is 0 in rows 1, 2, 3 and 8 and 1 in the others; the observed
    // groups (rows 1-4, 5-8) mix them. Drawing index 0 for every i swaps
    // labels 1 and i from i = 8 down: the first permutation gives group 1
    // the rows 1, 2, 3 and 8, whose column 2 is constant.
    const Tmyarray a = selection({{1, 0}, {2, 0}, {3, 0}, {5, 1}, {2, 1}, {4, 1}, {1, 1}, {3, 0}},
                                 {1, 1, 1, 1, 2, 2, 2, 2});
    Tboxmresult observed;
    Trunhooks h;
    h.randomindex = [](int32_t) { return 0; };
    ASSERT_TRUE(run(a, h, observed));
    EXPECT_TRUE(observed.mcfailed);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Singular covariance matrix"});
}

class BoxmRefusal : public ::testing::TestWithParam<Trefusal> {};

TEST_P(BoxmRefusal, ShowsItsMessage) {
    expectrefused(GetParam(), [](const Tmyarray &a, bool) { return boxmcheck(a); });
}

const Trefusal kBoxmRefusals[] = {
    {"three rows", {{1, 2}, {2, 3}, {3, 1}}, {1, 2, 2}, "At least 4 rows and 2 columns required"},
    {"one variable", {{1}, {2}, {3}, {4}}, {1, 1, 2, 2}, "At least 4 rows and 2 columns required"},
    {"no group column", {{1, 2}, {2, 3}, {3, 1}, {4, 4}}, {}, "At least two groups required"},
    // Counted in N with its label shuffled, such a row would change M.
    {"a row without group",
     {{1, 2}, {2, 3}, {3, 1}, {4, 4}, {5, 1}},
     {1, 1, 2, 2, 0},
     "Group column can not contain unknown values"},
    {"a missing cell", {{1, 2}, {2, 3}, {MISSING, 1}, {4, 4}}, {1, 1, 2, 2}, "Missing values not allowed (row r3)"},
};

INSTANTIATE_TEST_SUITE_P(InOrder, BoxmRefusal, ::testing::ValuesIn(kBoxmRefusals));

} // namespace
