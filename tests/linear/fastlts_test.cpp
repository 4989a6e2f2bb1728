// The FAST-LTS line against robustbase::ltsReg (gen_fastlts_reference.R
// writes fastlts_reference.inc): the raw coefficients of the exact fits (all
// elementary subsets) to 1e-9, the objective against the same quantity
// recomputed in R from its coefficients, and R's $crit (in the same
// standardised units up to R's own scale constant, so to 1e-6); on large
// sets with random starts, an objective at least as small as R's. Then the
// driver's own cases: the size limits and their message, failures without
// spread, exact lines, independence of the generator for enumerated
// starts, the grouping, a large run and a cancelled one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "linear/fastlts.h"
#include "ltstestsupport.h"

namespace {

#include "fastlts_reference.inc"

double rel(double got, double want) { return std::fabs(got - want) / std::max(1.0, std::fabs(want)); }

class Exactfits : public ::testing::TestWithParam<Tltsref> {};
TEST_P(Exactfits, AgreeWithLtsReg) {
    const Tltsref &c = GetParam();
    const int n = static_cast<int>(c.x.size());
    Tstreamhooks h(1);
    const Tfastltsresult r = fastlts(ltsvec(c.x), ltsvec(c.y), n, c.origin, h.hooks);
    ASSERT_FALSE(r.error) << c.name;
    EXPECT_LT(rel(r.slope, c.slope), 1e-9) << c.name << ": " << r.slope << " vs " << c.slope;
    EXPECT_LT(rel(r.intercept, c.intercept), 1e-9) << c.name << ": " << r.intercept << " vs " << c.intercept;
    EXPECT_LT(rel(r.objective, c.objective), 1e-9) << c.name;
    EXPECT_LT(std::fabs(r.objective / c.crit - 1), 1e-6) << c.name;
    // Enumerated starts never touch the generator.
    EXPECT_EQ(h.stream->draws, 0) << c.name;
}
INSTANTIATE_TEST_SUITE_P(Lts, Exactfits, ::testing::ValuesIn(kExact));

// The large sets, made as gen_fastlts_reference.R makes them.
void bigset(int n, double fraction, TarrayE &x, TarrayE &y) {
    x.setlength(n + 1);
    y.setlength(n + 1);
    for (int i = 1; i <= n; ++i) {
        x[i] = (i * 37) % 101 + static_cast<double>(i) / n;
        y[i] = 2 + 0.5 * x[i] + 0.3 * std::sin(i * 1.7);
        if ((i % 100) < fraction * 100)
            y[i] = 40 + x[i] + 5 * std::cos(static_cast<double>(i));
    }
}

// Random starts find one of a few local minima close together, as ltsReg's
// do (it too lands on the next best ones for some seeds): with three fixed
// seeds the best of them reaches R's objective, and none is far above it.
class Largefits : public ::testing::TestWithParam<Tltsbig> {};
TEST_P(Largefits, FindAnObjectiveAsSmallAsLtsReg) {
    const Tltsbig &c = GetParam();
    TarrayE x, y;
    bigset(c.n, c.fraction, x, y);
    double best = INFINITY;
    for (uint32_t seed : {1u, 2u, 3u}) {
        Tstreamhooks h(seed);
        const Tfastltsresult r = fastlts(x, y, c.n, c.origin, h.hooks);
        ASSERT_FALSE(r.error);
        EXPECT_GT(h.stream->draws, 0);
        EXPECT_LE(r.objective, c.crit * 1.005) << "n = " << c.n << ", seed " << seed;
        best = std::min(best, r.objective);
        // The clean line is 2 + 0.5 x.
        if (!c.origin) {
            EXPECT_NEAR(r.slope, 0.5, 0.02);
            EXPECT_NEAR(r.intercept, 2.0, 0.5);
        }
    }
    EXPECT_LE(best, c.crit * (1 + 1e-6)) << "n = " << c.n;
    EXPECT_LE(best, c.objective * (1 + 1e-6)) << "n = " << c.n;
}
INSTANTIATE_TEST_SUITE_P(Lts, Largefits, ::testing::ValuesIn(kLarge));

struct Tsizecase {
    int n;
    bool origin;
    bool accepted;
};
class Sizes : public ::testing::TestWithParam<Tsizecase> {};
TEST_P(Sizes, TooFewPointsAreRefusedWithTheMessage) {
    const auto c = GetParam();
    std::vector<double> xs, ys;
    for (int i = 1; i <= c.n; ++i) {
        xs.push_back(i);
        ys.push_back(i * i % 7 + 0.5 * i);
    }
    const Tfastltsresult r = fastlts(ltsvec(xs), ltsvec(ys), c.n, c.origin, Tstreamhooks(3).hooks);
    EXPECT_EQ(r.error, !c.accepted) << c.n;
    if (c.accepted) {
        EXPECT_TRUE(std::isfinite(r.slope));
        EXPECT_TRUE(r.message.empty());
    } else {
        // The same words through the origin, where 3 points suffice.
        EXPECT_EQ(r.message, "The number of rows must be at least 5");
        EXPECT_EQ(r.slope, MISSING);
    }
}
INSTANTIATE_TEST_SUITE_P(Lts, Sizes,
                         ::testing::Values(Tsizecase{5, false, true}, Tsizecase{4, false, false},
                                           Tsizecase{0, false, false}, Tsizecase{3, true, true},
                                           Tsizecase{2, true, false}));

TEST(Fastlts, NoSpreadFailsWithoutAMessage) {
    struct Tcase {
        std::vector<double> x, y;
        bool origin;
    };
    for (const Tcase &c : {Tcase{{1, 2, 3, 4, 5, 6}, {2, 2, 2, 2, 2, 2}, false},
                           Tcase{{4, 4, 4, 4, 4, 4}, {1, 5, 2, 8, 3, 3}, false},
                           Tcase{{0, 0, 0, 0}, {1, 5, 2, 8}, true}}) {
        const Tfastltsresult r = fastlts(ltsvec(c.x), ltsvec(c.y), static_cast<int>(c.x.size()), c.origin,
                                         Tstreamhooks(5).hooks);
        EXPECT_TRUE(r.error);
        EXPECT_TRUE(r.message.empty());
    }
}

TEST(Fastlts, CollinearPointsGiveTheirLine) {
    // Unpartitioned, enumerated and random starts, partitioned; and through
    // the origin, where the intercept is 0.
    for (int n : {7, 80, 700}) {
        std::vector<double> xs, ys;
        for (int i = 1; i <= n; ++i) {
            xs.push_back((i * 13) % 31 - 7.5);
            ys.push_back(3 * xs.back() - 2);
        }
        const Tfastltsresult r = fastlts(ltsvec(xs), ltsvec(ys), n, false, Tstreamhooks(9).hooks);
        ASSERT_FALSE(r.error) << n;
        EXPECT_NEAR(r.slope, 3.0, 1e-9) << n;
        EXPECT_NEAR(r.intercept, -2.0, 1e-9) << n;
        EXPECT_NEAR(r.objective, 0.0, 1e-18) << n;
        for (auto &y : ys)
            y += 2;
        const Tfastltsresult o = fastlts(ltsvec(xs), ltsvec(ys), n, true, Tstreamhooks(9).hooks);
        ASSERT_FALSE(o.error) << n;
        EXPECT_NEAR(o.slope, 3.0, 1e-9) << n;
        EXPECT_EQ(o.intercept, 0.0) << n;
    }
}

TEST(Fastlts, FiftyPointsAreEnumeratedAndFiftyOneDrawn) {
    for (int n : {50, 51}) {
        std::vector<double> xs, ys;
        for (int i = 1; i <= n; ++i) {
            xs.push_back(std::sin(i * 0.9) * 10);
            ys.push_back(1 + xs.back() + ((i % 4 == 0) ? 30.0 : std::cos(i * 2.3)));
        }
        Tstreamhooks a(1), b(987654);
        const Tfastltsresult ra = fastlts(ltsvec(xs), ltsvec(ys), n, false, a.hooks);
        const Tfastltsresult rb = fastlts(ltsvec(xs), ltsvec(ys), n, false, b.hooks);
        ASSERT_FALSE(ra.error);
        if (n == 50) {
            EXPECT_EQ(a.stream->draws, 0);
            EXPECT_EQ(ra.slope, rb.slope);
            EXPECT_EQ(ra.intercept, rb.intercept);
        } else {
            EXPECT_GE(a.stream->draws, 1000); // 500 pairs
        }
    }
}

struct Tgroupcase {
    int n;
    std::vector<int> sizes;
};
class Groups : public ::testing::TestWithParam<Tgroupcase> {};
TEST_P(Groups, SizesFollowTheTable) {
    const auto c = GetParam();
    EXPECT_EQ(ltsgroupsizes(c.n), c.sizes) << c.n;
}
INSTANTIATE_TEST_SUITE_P(
    Lts, Groups,
    ::testing::Values(Tgroupcase{599, {}}, Tgroupcase{600, {300, 300}}, Tgroupcase{899, {449, 450}},
                      Tgroupcase{900, {300, 300, 300}}, Tgroupcase{901, {300, 301, 300}},
                      Tgroupcase{902, {300, 301, 301}}, Tgroupcase{1199, {399, 400, 400}},
                      Tgroupcase{1200, {300, 300, 300, 300}}, Tgroupcase{1201, {300, 301, 300, 300}},
                      Tgroupcase{1202, {300, 301, 301, 300}}, Tgroupcase{1203, {300, 301, 301, 301}},
                      Tgroupcase{1499, {374, 375, 375, 375}}, Tgroupcase{1500, {300, 300, 300, 300, 300}},
                      Tgroupcase{60000, {300, 300, 300, 300, 300}}));

TEST(Fastlts, FixedSeedReproducesTheLine) {
    // Exactly, whichever thread refined which start.
    TarrayE x, y;
    bigset(1400, 0.25, x, y);
    const Tfastltsresult a = fastlts(x, y, 1400, false, Tstreamhooks(99).hooks);
    const Tfastltsresult b = fastlts(x, y, 1400, false, Tstreamhooks(99).hooks);
    ASSERT_FALSE(a.error);
    EXPECT_EQ(a.slope, b.slope);
    EXPECT_EQ(a.intercept, b.intercept);
    EXPECT_EQ(a.objective, b.objective);
}

// Every thread count gives the one-thread line bit for bit: enumerated starts
// (ltsReg's "50 points, 20 leverage outliers"), random starts with and
// without an intercept, and the grouped stages from 600 points, each with
// outliers. The starts are refined on forced threads even where the work
// alone would keep one.
struct Tthreadcase {
    const char *name;
    int n; // 0: the enumerated reference set
    double fraction;
    bool origin;
};
class Threads : public ::testing::TestWithParam<Tthreadcase> {};
TEST_P(Threads, GiveTheSerialLineBitForBit) {
    const Tthreadcase &c = GetParam();
    TarrayE x, y;
    int n = c.n;
    if (n == 0) {
        const Tltsref &ref = kExact[3];
        ASSERT_EQ(std::string(ref.name), "50 points, 20 leverage outliers");
        n = static_cast<int>(ref.x.size());
        x = ltsvec(ref.x);
        y = ltsvec(ref.y);
    } else {
        bigset(n, c.fraction, x, y);
    }
    const Tfastltsresult serial = fastlts(x, y, n, c.origin, Tstreamhooks(5).hooks, 1);
    ASSERT_FALSE(serial.error) << c.name;
    for (int threads : {2, 3, 0}) {
        const Tfastltsresult r = fastlts(x, y, n, c.origin, Tstreamhooks(5).hooks, threads);
        ASSERT_FALSE(r.error) << c.name << ", " << threads << " threads";
        EXPECT_EQ(r.slope, serial.slope) << c.name << ", " << threads << " threads";
        EXPECT_EQ(r.intercept, serial.intercept) << c.name << ", " << threads << " threads";
        EXPECT_EQ(r.objective, serial.objective) << c.name << ", " << threads << " threads";
    }
}
INSTANTIATE_TEST_SUITE_P(Lts, Threads,
                         ::testing::Values(Tthreadcase{"enumerated", 0, 0, false},
                                           Tthreadcase{"random starts", 400, 0.3, false},
                                           Tthreadcase{"random starts, origin", 550, 0.2, true},
                                           Tthreadcase{"two groups", 700, 0.25, false},
                                           Tthreadcase{"five groups", 1600, 0.4, false}));

TEST(Fastlts, SixtyThousandPointsRun) {
    // Beyond the 50,000 points the working storage was once fixed at.
    TarrayE x, y;
    bigset(60000, 0.2, x, y);
    const Tfastltsresult r = fastlts(x, y, 60000, false, Tstreamhooks(11).hooks);
    ASSERT_FALSE(r.error);
    EXPECT_NEAR(r.slope, 0.5, 0.01);
    EXPECT_NEAR(r.intercept, 2.0, 0.3);
}

TEST(Fastlts, GroupWithoutAnyRegularPairEnds) {
    // 595 of 600 points share x = 0: a group of 300 may hold no pair with
    // two different x values, which must not keep the draws going forever.
    std::vector<double> xs(600, 0.0), ys(600);
    for (int i = 0; i < 600; ++i)
        ys[static_cast<std::size_t>(i)] = std::sin(i * 0.7);
    for (int i = 0; i < 5; ++i)
        xs[static_cast<std::size_t>(i * 100)] = i + 1;
    const Tfastltsresult r = fastlts(ltsvec(xs), ltsvec(ys), 600, false, Tstreamhooks(13).hooks);
    if (!r.error) {
        EXPECT_TRUE(std::isfinite(r.slope));
        EXPECT_TRUE(std::isfinite(r.intercept));
    }
    EXPECT_TRUE(r.message.empty());
}

TEST(Fastlts, CancelledRunFailsQuietly) {
    TarrayE x, y;
    bigset(1000, 0.2, x, y);
    Tstreamhooks h(17);
    h.hooks.progress = [](int) { return false; };
    const Tfastltsresult r = fastlts(x, y, 1000, false, h.hooks);
    EXPECT_TRUE(r.error);
    EXPECT_TRUE(r.message.empty());
    EXPECT_EQ(r.slope, MISSING);
}

} // namespace
