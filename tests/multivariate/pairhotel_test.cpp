// Paired Hotelling's T^2 against base R (T2 <- n * t(db) %*% solve(cov(D))
// %*% db, F, pf(F, p, n - p, lower.tail = FALSE)) and the exact p against
// an enumeration of the 2^n sign patterns in R with the same tolerance
// (tests/multivariate/gen_mvtests_reference.R). Tolerances: 1e-10 relative
// for T2 and F, 2e-6 for p (incompletebeta); exact counts exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "multivariate/pairhotel.h"
#include "mvtestsdata.h"
#include "platform/dialogs.h"

namespace {

// n pairs: group 1 holds the differences d[r] = ((5r) mod 7 - 2.5,
// (3r) mod 5 - 1.5 + r/10), group 2 zeros, the groups interleaved.
Tmyarray generated(int n) {
    Rows x;
    std::vector<int> g;
    for (int r = 1; r <= n; ++r) {
        x.push_back({(5 * r) % 7 - 2.5, (3 * r) % 5 - 1.5 + r / 10.0});
        g.push_back(1);
        x.push_back({0, 0});
        g.push_back(2);
    }
    return selection(x, g);
}

TEST(PairedHotelling, SixPairsMatchR) {
    Tdialogrecorder rec;
    // Group 2 first and a row without a group in between: pairing follows
    // the row order within each group.
    const Tmyarray a = selection({{4.6, 3.0}, {4.9, 2.5}, {5.1, 3.2}, {99, 99}, {4.8, 2.9}, {5.2, 3.1}, {5.6, 2.6},
                                  {6.0, 3.8}, {5.5, 3.0}, {4.1, 3.4}, {4.9, 3.5}, {5.7, 3.3}, {5.0, 2.7}},
                                 {2, 2, 1, 0, 1, 2, 2, 1, 1, 2, 1, 1, 2});
    ASSERT_TRUE(pairhotelcheck(a));
    Tpairhotelresult r;
    ASSERT_TRUE(pairhotel(a, r));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_EQ(r.n, 6);
    EXPECT_EQ(r.p, 2);
    EXPECT_NEAR(r.T2, 23.03278688524593, 1e-10 * 23.03);
    EXPECT_NEAR(r.F, 9.2131147540983722, 1e-10 * 9.2);
    EXPECT_NEAR(r.pvalue, 0.031813207482644164, 2e-6 * 0.0318);
    ASSERT_TRUE(r.exact);
    EXPECT_FALSE(r.exactfailed);
    EXPECT_EQ(r.count, 6);
    EXPECT_DOUBLE_EQ(r.exactp, 7.0 / 65);
}

// T^2 does not depend on the variables' units: one variable in units 2^30
// times the other's gives R's T^2 for the data as given, rather than its
// covariance matrix being taken for a singular one.
TEST(PairedHotelling, VariablesOfVeryDifferentSpread) {
    Tdialogrecorder rec;
    Rows x = {{4.6, 3.0}, {4.9, 2.5}, {5.1, 3.2}, {4.8, 2.9}, {5.2, 3.1}, {5.6, 2.6},
              {6.0, 3.8}, {5.5, 3.0}, {4.1, 3.4}, {4.9, 3.5}, {5.7, 3.3}, {5.0, 2.7}};
    for (auto &row : x)
        row[0] = std::ldexp(row[0], 30);
    const Tmyarray a = selection(x, {2, 2, 1, 1, 2, 2, 1, 1, 2, 1, 1, 2});
    Tpairhotelresult r;
    ASSERT_TRUE(pairhotel(a, r)) << rec.lasttext();
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
    EXPECT_NEAR(r.T2, 23.03278688524593, 1e-10 * 23.03);
    EXPECT_FALSE(r.exactfailed);
    EXPECT_EQ(r.count, 6);
}

// n = 16 has the exact test (65,536 patterns; R counts 538), n = 17 not.
TEST(PairedHotelling, ExactTestUpToSixteenPairs) {
    Tdialogrecorder rec;
    Tpairhotelresult r;
    ASSERT_TRUE(pairhotel(generated(16), r));
    EXPECT_NEAR(r.T2, 16.071231969009634, 1e-10 * 16.07);
    EXPECT_NEAR(r.pvalue, 0.0061112422610372016, 2e-6 * 0.0061);
    ASSERT_TRUE(r.exact);
    EXPECT_EQ(r.count, 538);
    EXPECT_DOUBLE_EQ(r.exactp, 539.0 / 65537);
    ASSERT_TRUE(pairhotel(generated(17), r));
    EXPECT_NEAR(r.T2, 17.137055065409186, 1e-10 * 17.14);
    EXPECT_NEAR(r.pvalue, 0.0042515329467268685, 2e-6 * 0.0043);
    EXPECT_FALSE(r.exact);
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

// Differences far from zero: only pattern 0 and its complement reach the
// observed T^2, so p is the smallest possible, 3/(2^n + 1).
TEST(PairedHotelling, ExactPNeverBelowThreeOverPatterns) {
    Tdialogrecorder rec;
    Rows x;
    std::vector<int> g;
    const double d[5][2] = {{10, 20.5}, {11, 19}, {10.5, 21}, {9.8, 20.2}, {10.2, 19.6}};
    for (const auto &row : d) {
        x.push_back({row[0], row[1]});
        g.push_back(1);
    }
    for (int r = 0; r < 5; ++r) {
        x.push_back({0, 0});
        g.push_back(2);
    }
    Tpairhotelresult r;
    ASSERT_TRUE(pairhotel(selection(x, g), r));
    EXPECT_EQ(r.count, 2);
    EXPECT_DOUBLE_EQ(r.exactp, 3.0 / 33);
}

// Differences (1,0), (0,1), (1,-2): S is regular, but reversing the third
// pair puts the three points on the line x + y = 1, so S of that pattern
// (number 4) is exactly singular. The exact test ends there, flagged, while
// the observed T^2 stands.
TEST(PairedHotelling, SingularPatternEndsTheExactTest) {
    const Tmyarray a = selection({{1, 0}, {0, 1}, {1, -2}, {0, 0}, {0, 0}, {0, 0}}, {1, 1, 1, 2, 2, 2});
    Tpairhotelresult r;
    ASSERT_TRUE(pairhotel(a, r));
    EXPECT_TRUE(r.exactfailed);
}

// A singular S of the data: the test's own message, last, and no result.
TEST(PairedHotelling, SingularDifferencesAreRefused) {
    Tdialogrecorder rec;
    const Tmyarray a = selection({{1, 2}, {2, 4}, {3, 6}, {0, 0}, {0, 0}, {0, 0}}, {1, 1, 1, 2, 2, 2});
    Tpairhotelresult r;
    r.T2 = -7;
    EXPECT_FALSE(pairhotel(a, r));
    EXPECT_EQ(r.T2, -7);
    ASSERT_FALSE(rec.errors().empty());
    EXPECT_EQ(rec.errors().back(), "Singular covariance matrix - the variables may be collinear or constant");
}

class PairhotelRefusal : public ::testing::TestWithParam<Trefusal> {};

TEST_P(PairhotelRefusal, ShowsItsMessage) {
    expectrefused(GetParam(), [](const Tmyarray &a, bool) { return pairhotelcheck(a); });
}

const Trefusal kPairhotelRefusals[] = {
    {"three rows", {{1, 2}, {2, 3}, {3, 1}}, {1, 2, 2}, "At least 4 rows and 2 columns required"},
    {"one group", {{1, 2}, {2, 3}, {3, 1}, {4, 4}}, {1, 1, 1, 1}, "Two groups not properly marked"},
    {"a third group",
     {{1, 2}, {2, 3}, {3, 1}, {4, 4}, {5, 5}, {6, 1}, {2, 2}},
     {1, 1, 1, 2, 2, 2, 3},
     "Two groups not properly marked"},
    {"unequal groups",
     {{1, 2}, {2, 3}, {3, 1}, {4, 4}, {5, 5}, {6, 1}, {2, 2}},
     {1, 1, 1, 2, 2, 2, 2},
     "The two groups have unequal number of rows"},
    {"two pairs of two variables", {{1, 2}, {2, 3}, {3, 1}, {4, 4}}, {1, 1, 2, 2}, "Need more cases than variables"},
    {"a missing cell",
     {{1, 2}, {2, 3}, {3, 1}, {4, MISSING}, {5, 5}, {6, 1}},
     {1, 1, 1, 2, 2, 2},
     "Missing values not allowed (row r4)"},
};

INSTANTIATE_TEST_SUITE_P(InOrder, PairhotelRefusal, ::testing::ValuesIn(kPairhotelRefusals));

// A row without a group takes no part, its missing cells included.
TEST(PairedHotelling, UngroupedRowWithMissingCellIsLeftOut) {
    Tdialogrecorder rec;
    EXPECT_TRUE(pairhotelcheck(selection({{1, 2}, {2, 3}, {3, 1}, {MISSING, 1}, {4, 4}, {5, 5}, {6, 1}},
                                         {1, 1, 1, 0, 2, 2, 2})));
    EXPECT_TRUE(rec.shown().empty()) << rec.lasttext();
}

} // namespace
