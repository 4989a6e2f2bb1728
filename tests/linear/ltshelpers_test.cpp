// The building blocks of the FAST-LTS line fit: subset enumeration and
// counting, random subsets and the grouped subsample, median and selection,
// the robust standardisation, the small solvers, and the univariate LTS
// location with its tie rule and windowed search. Expected values are worked
// by hand (or are identities: a permutation, a sorted list, a known mean).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "linear/ltshelpers.h"
#include "ltstestsupport.h"

namespace {

Trunhooks streamhooks(uint32_t seed) { return Tstreamhooks(seed).hooks; }

struct Tncombcase {
    int k, n, want;
};
class Ncomb : public ::testing::TestWithParam<Tncombcase> {};
TEST_P(Ncomb, CountsSubsets) {
    const auto c = GetParam();
    EXPECT_EQ(ncomb(c.k, c.n), c.want);
}
// The numbers of starts of a fit that enumerates every subset.
INSTANTIATE_TEST_SUITE_P(Lts, Ncomb,
                         ::testing::Values(Tncombcase{2, 50, 1225}, Tncombcase{1, 500, 500}, Tncombcase{2, 5, 10},
                                           Tncombcase{3, 10, 120}));

TEST(Genpn, EnumeratesPairsInLexicographicOrder) {
    TarrayI index(3);
    index[1] = 1;
    index[2] = 1;
    const std::vector<std::pair<int, int>> want{{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};
    for (const auto &w : want) {
        genpn(4, 2, index);
        EXPECT_EQ(index[1], w.first);
        EXPECT_EQ(index[2], w.second);
    }
}

TEST(Genpn, SinglesRunThroughEveryPoint) {
    TarrayI index(2);
    index[1] = 0;
    for (int i = 1; i <= 7; ++i) {
        genpn(7, 1, index);
        EXPECT_EQ(index[1], i);
    }
}

TEST(Rangen, FullDrawIsAPermutation) {
    const Trunhooks hooks = streamhooks(12345);
    for (int n : {1, 2, 7, 40}) {
        TarrayI index(n + 1);
        rangen(n, n, index, hooks);
        std::vector<int> got(&index[1], &index[1] + n);
        std::sort(got.begin(), got.end());
        std::vector<int> want(static_cast<std::size_t>(n));
        std::iota(want.begin(), want.end(), 1);
        EXPECT_EQ(got, want) << "n = " << n;
    }
}

TEST(Rdraw, AllRowsComeOnceInAscendingOrderWithTheirGroups) {
    const Trunhooks hooks = streamhooks(777);
    const std::vector<int> sizes{3, 4, 5};
    TarrayI rows, groups;
    rdraw(12, sizes, rows, groups, hooks);
    std::vector<int> count(4, 0);
    for (int i = 1; i <= 12; ++i) {
        EXPECT_EQ(rows[i], i);
        ASSERT_GE(groups[i], 1);
        ASSERT_LE(groups[i], 3);
        ++count[static_cast<std::size_t>(groups[i])];
    }
    EXPECT_EQ(count[1], 3);
    EXPECT_EQ(count[2], 4);
    EXPECT_EQ(count[3], 5);
}

TEST(Rdraw, SubsampleIsSortedAndDistinct) {
    const Trunhooks hooks = streamhooks(4242);
    TarrayI rows, groups;
    rdraw(2000, {300, 300, 300, 300, 300}, rows, groups, hooks);
    ASSERT_EQ(rows.length(), 1501);
    for (int i = 2; i <= 1500; ++i)
        EXPECT_LT(rows[i - 1], rows[i]);
    EXPECT_GE(rows[1], 1);
    EXPECT_LE(rows[1500], 2000);
}

struct Tmediancase {
    std::vector<double> v;
    double want;
};
class Amdan : public ::testing::TestWithParam<Tmediancase> {};
TEST_P(Amdan, IsTheMedian) {
    const auto c = GetParam();
    TarrayE a = ltsvec(c.v);
    EXPECT_EQ(amdan(a, static_cast<int>(c.v.size())), c.want);
}
INSTANTIATE_TEST_SUITE_P(Lts, Amdan,
                         ::testing::Values(Tmediancase{{3, 1, 2}, 2.0}, Tmediancase{{4, 1, 3, 2}, 2.5},
                                           Tmediancase{{5}, 5.0}, Tmediancase{{2, 2, 2, 9, 1}, 2.0}));

TEST(Findq, ExtremesAndPartitionWithOriginalPositions) {
    const std::vector<double> v{5, -1, 9, 3, 3, 0, 7};
    const int n = 7;
    struct Tcase {
        int k;
        double want;
    };
    for (const Tcase c : {Tcase{1, -1}, Tcase{7, 9}, Tcase{4, 3}, Tcase{2, 0}}) {
        TarrayE a = ltsvec(v);
        TarrayI index(n + 1);
        EXPECT_EQ(findq(a, n, c.k, index), c.want) << "k = " << c.k;
        for (int i = 1; i <= n; ++i) {
            EXPECT_EQ(a[i], v[static_cast<std::size_t>(index[i] - 1)]);
            if (i < c.k) {
                EXPECT_LE(a[i], c.want);
            } else if (i > c.k) {
                EXPECT_GE(a[i], c.want);
            }
        }
    }
}

TEST(Statis, StandardisesByMedianAndMad) {
    // x: median 3, |x - 3| = (2, 1, 0, 1, 7): MAD 1; y: median 20, MAD 10.
    TarrayE x = ltsvec({1, 2, 3, 4, 10}), y = ltsvec({10, 30, 20, 0, 50});
    Tltsscale s;
    ASSERT_TRUE(statis(x, y, 5, false, s));
    EXPECT_EQ(s.cx, 3.0);
    EXPECT_DOUBLE_EQ(s.sx, 1.4826);
    EXPECT_EQ(s.cy, 20.0);
    EXPECT_DOUBLE_EQ(s.sy, 14.826);
    EXPECT_DOUBLE_EQ(x[5], 7 / 1.4826);
    EXPECT_DOUBLE_EQ(y[4], -20 / 14.826);
}

TEST(Statis, MostlyEqualColumnFallsBackToMeanDeviation) {
    // x has four of seven values equal: MAD 0, mean |x - 2| = 10/7.
    TarrayE x = ltsvec({2, 2, 2, 2, 5, 6, -1}), y = ltsvec({1, 2, 3, 4, 5, 6, 7});
    Tltsscale s;
    ASSERT_TRUE(statis(x, y, 7, false, s));
    EXPECT_EQ(s.cx, 2.0);
    EXPECT_DOUBLE_EQ(s.sx, 1.2533 * 10.0 / 7.0);
}

TEST(Statis, ThroughTheOriginScalesAboutZero) {
    // |x| = (1, 2, 4): median 2; |y| = (3, 3, 6): median 3.
    TarrayE x = ltsvec({-1, 2, 4}), y = ltsvec({3, -3, 6});
    Tltsscale s;
    ASSERT_TRUE(statis(x, y, 3, true, s));
    EXPECT_EQ(s.cx, 0.0);
    EXPECT_DOUBLE_EQ(s.sx, 2 * 1.4826);
    EXPECT_DOUBLE_EQ(s.sy, 3 * 1.4826);
    EXPECT_DOUBLE_EQ(x[1], -1 / (2 * 1.4826));
}

TEST(Statis, ColumnWithoutSpreadStops) {
    // With an intercept a constant column has no spread; through the origin
    // only a column of zeros (the spread is taken about 0).
    struct Tcase {
        bool origin;
        double c;
    };
    for (const Tcase k : {Tcase{false, 5.0}, Tcase{true, 0.0}}) {
        Tltsscale s;
        TarrayE x = ltsvec({1, 2, 3, 4}), y = ltsvec({k.c, k.c, k.c, k.c});
        EXPECT_FALSE(statis(x, y, 4, k.origin, s)) << "constant y, origin " << k.origin;
        TarrayE x2 = ltsvec({k.c, k.c, k.c, k.c}), y2 = ltsvec({1, 2, 3, 4});
        EXPECT_FALSE(statis(x2, y2, 4, k.origin, s)) << "constant x, origin " << k.origin;
    }
    // A constant but non-zero column through the origin is usable.
    Tltsscale s;
    TarrayE x = ltsvec({1, 2, 3, 4}), y = ltsvec({5, 5, 5, 5});
    EXPECT_TRUE(statis(x, y, 4, true, s));
}

TEST(Equat, SolvesTheLineThroughTwoPoints) {
    // Points (1, 3) and (3, 7): slope 2, constant 1.
    TarrayDD A(3, 4);
    A[1][1] = 1, A[1][2] = 1, A[1][3] = 3;
    A[2][1] = 3, A[2][2] = 1, A[2][3] = 7;
    double b[3] = {};
    ASSERT_EQ(equat(A, 2, b), 0);
    EXPECT_DOUBLE_EQ(b[1], 2.0);
    EXPECT_DOUBLE_EQ(b[2], 1.0);
}

TEST(Equat, EqualXIsSingular) {
    TarrayDD A(3, 4);
    A[1][1] = 0.75, A[1][2] = 1, A[1][3] = 3;
    A[2][1] = 0.75, A[2][2] = 1, A[2][3] = -2;
    double b[3] = {9, 9, 9};
    EXPECT_EQ(equat(A, 2, b), -1);
}

TEST(Lsreg, FitsTheLeastSquaresLineOverTheRows) {
    // Rows 1, 3, 4 of the data: (0, 1), (1, 2), (2, 6): slope 2.5, constant 0.5
    // (by hand: Sxx = 2, Sxy = 5, means 1 and 3).
    const TarrayE x = ltsvec({0, 99, 1, 2}), y = ltsvec({1, -99, 2, 6});
    TarrayI rows(4);
    rows[1] = 1, rows[2] = 3, rows[3] = 4;
    double b[3] = {};
    ASSERT_TRUE(lsreg(x, y, rows, 3, 2, b));
    EXPECT_NEAR(b[1], 2.5, 1e-14);
    EXPECT_NEAR(b[2], 0.5, 1e-14);
    // Through the origin: sum xy / sum xx = 14/5.
    ASSERT_TRUE(lsreg(x, y, rows, 3, 1, b));
    EXPECT_NEAR(b[1], 2.8, 1e-14);
}

TEST(Lsreg, SingularSystemKeepsTheCoefficients) {
    const TarrayE x = ltsvec({1, 1, 1}), y = ltsvec({1, 2, 3});
    TarrayI rows(4);
    rows[1] = 1, rows[2] = 2, rows[3] = 3;
    double b[3] = {0, 7, 8};
    EXPECT_FALSE(lsreg(x, y, rows, 3, 2, b));
    EXPECT_EQ(b[1], 7.0);
    EXPECT_EQ(b[2], 8.0);
}

TEST(Rtran, BackToTheDataUnits) {
    Tltsscale s;
    s.cx = 3, s.sx = 2, s.cy = 10, s.sy = 4;
    // Standardised y' = 0.5 x' + 0.25 is y = x + 8 in the data's units.
    double b[3] = {0, 0.5, 0.25};
    rtran(b, s, 2);
    EXPECT_DOUBLE_EQ(b[1], 1.0);
    EXPECT_DOUBLE_EQ(b[2], 8.0);
    double c[2] = {0, 0.5};
    rtran(c, s, 1);
    EXPECT_DOUBLE_EQ(c[1], 1.0);
}

struct Tmcducase {
    const char *what;
    std::vector<double> w;
    int hs;
    double location;
    int window;
};
class Mcduni : public ::testing::TestWithParam<Tmcducase> {};
TEST_P(Mcduni, ChoosesTheTightestWindow) {
    const auto c = GetParam();
    const TarrayE w = ltsvec(c.w);
    const Tltswindow got = mcduni(&w[0], static_cast<int>(c.w.size()), c.hs);
    EXPECT_DOUBLE_EQ(got.location, c.location) << c.what;
    EXPECT_EQ(got.window, c.window) << c.what;
}
INSTANTIATE_TEST_SUITE_P(
    Lts, Mcduni,
    ::testing::Values(Tmcducase{"hs = N: the mean", {1, 2, 4, 9}, 4, 4.0, 1},
                      Tmcducase{"all equal", {3.5, 3.5, 3.5, 3.5, 3.5}, 3, 3.5, 2},
                      Tmcducase{"two tied windows: the first", {0, 1, 2}, 2, 0.5, 1},
                      Tmcducase{"three tied windows: the second", {0, 1, 2, 3}, 2, 1.5, 2},
                      Tmcducase{"one tight cluster", {-10, 0, 5, 5.1, 5.2, 40}, 3, 5.1, 3}));

// Sorted residuals whose gaps widen upward, with a tight cluster of hs values
// at positions 301..350, far below the block nearest zero: the search must
// walk down to it in steps of 100 starts.
std::vector<double> walkdata(double &clustermean) {
    const int N = 1100, hs = 50;
    std::vector<double> v(N);
    double t = 0;
    for (int i = 1; i <= N; ++i) {
        t += (i >= 302 && i <= 350) ? 0.001 : 1.0 + 0.01 * i;
        v[static_cast<std::size_t>(i - 1)] = t;
    }
    const double shift = v[899]; // zero at position 900
    clustermean = 0;
    for (auto &x : v)
        x -= shift;
    for (int i = 301; i <= 300 + hs; ++i)
        clustermean += v[static_cast<std::size_t>(i - 1)];
    clustermean /= hs;
    return v;
}

TEST(Ltslocation, WindowedSearchWalksDownToTheBestWindow) {
    double want = 0;
    std::vector<double> v = walkdata(want);
    std::reverse(v.begin(), v.end()); // the location sorts its own copy
    const TarrayE r = ltsvec(v);
    Tltslocationwork work;
    EXPECT_NEAR(ltslocation(r, 1100, 50, true, work), want, 1e-9);
    EXPECT_NEAR(ltslocation(r, 1100, 50, false, work), want, 1e-9);
}

TEST(Ltslocation, WindowedSearchWalksUpToTheBestWindow) {
    double want = 0;
    std::vector<double> v = walkdata(want);
    for (auto &x : v)
        x = -x;
    const TarrayE r = ltsvec(v);
    Tltslocationwork work;
    EXPECT_NEAR(ltslocation(r, 1100, 50, true, work), -want, 1e-9);
}

TEST(Ltslocation, WindowedSearchStopsWhereTheRangeEnds) {
    // Gaps widening upward everywhere: every range's best window is its
    // lowest, until the range would start before the first value. The block
    // nearest zero starts at 575, so the last range starts at 75 (B = 500).
    const int N = 800, hs = 50;
    std::vector<double> v(N);
    double t = 0;
    for (int i = 1; i <= N; ++i) {
        t += 1.0 + 0.01 * i;
        v[static_cast<std::size_t>(i - 1)] = t;
    }
    const double shift = v[599];
    for (auto &x : v)
        x -= shift;
    double want = 0;
    for (int i = 75; i < 75 + hs; ++i)
        want += v[static_cast<std::size_t>(i - 1)];
    want /= hs;
    const TarrayE r = ltsvec(v);
    Tltslocationwork work;
    EXPECT_NEAR(ltslocation(r, N, hs, true, work), want, 1e-9);
    // The full scan finds the lowest window of all.
    double lowest = 0;
    for (int i = 1; i <= hs; ++i)
        lowest += v[static_cast<std::size_t>(i - 1)];
    EXPECT_NEAR(ltslocation(r, N, hs, false, work), lowest / hs, 1e-9);
}

} // namespace
