// The count-ratio intervals: the replicate formulas and redraws with stub
// deviates, the positions of the limits, the degenerate ratio 0, and the
// coverage of seeded runs.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "anova/countratio.h"
#include "numlib/random.h"
#include "support/runclocks.h"

namespace {

TEST(CountRatio, LimitPositionsAmongTheSortedReplicates) {
    // trunc((B + 1) 0.025) and trunc((B + 1) 0.975), kept within 1..B.
    const struct {
        int B, lower, upper;
    } cases[] = {{99999, 2500, 97500}, {9999, 250, 9750}, {999, 25, 975}, {39, 1, 39}, {3, 1, 3}, {1, 1, 1}};
    for (const auto &c : cases) {
        EXPECT_EQ(lowerposition(c.B), c.lower) << c.B;
        EXPECT_EQ(upperposition(c.B), c.upper) << c.B;
    }
}

// Deviates handed out in order; the calls of the binomial are recorded.
struct Tstubdraws {
    std::vector<double> normals;
    std::vector<int64_t> binomials;
    std::vector<std::pair<int64_t, double>> binomialcalls;
    std::size_t nexttnormal = 0, nextbinomial = 0;

    Tcountratiodraws draws() {
        return {[this] { return normals.at(nexttnormal++); },
                [this](int64_t n, double p) {
                    binomialcalls.emplace_back(n, p);
                    return binomials.at(nextbinomial++);
                }};
    }
};

TEST(CountRatio, ReplicateFormulasWithStubDeviates) {
    // a = 1, b = 1, c = 2: N = 4, r = 1; on the arcsine scale ta = pi/6,
    // tc = pi/4 and the step s = sqrt(1/16) = 1/4.
    const double pi = std::numbers::pi;
    Tstubdraws stub;
    // Replicate 1: z1 = pi/3 moves ta to pi/4 (pa = 1/2) and z2 = -pi/3
    // moves tc to pi/6 (pc = 1/4): (1/2 + 1/4) / (1/2) = 1.5. Replicate 2:
    // no move, the ratio itself, 1. Replicate 3: z2 = pi moves tc to pi/2
    // (pc = 1) with pa = 1/4: (5/4) / (3/4) = 5/3.
    stub.normals = {pi / 3, -pi / 3, 0, 0, 0, pi};
    // Bootstrap: (xa, xb) = (4, 0) leaves xc = 0 and is drawn again as
    // (1, 1), xc = 2: 3/3 = 1; then (0, 2), xc = 2: 2/4; then (3, 0), xc = 1:
    // 4/1.
    stub.binomials = {4, 0, 1, 1, 0, 2, 3, 0};
    const Tcountratio r = countratio(1, 1, 2, 3, {}, stub.draws());
    EXPECT_EQ(r.N, 4);
    EXPECT_DOUBLE_EQ(r.r, 1.0);
    // B = 3: the limits are the smallest and the largest replicate.
    EXPECT_NEAR(r.parametriclower, 1.0, 1e-12);
    EXPECT_NEAR(r.parametricupper, 5.0 / 3, 1e-12);
    EXPECT_DOUBLE_EQ(r.percentilelower, 0.5);
    EXPECT_DOUBLE_EQ(r.percentileupper, 4.0);
    // Simple: 2r - 4 to 2r - 0.5.
    EXPECT_DOUBLE_EQ(r.simplelower, -2.0);
    EXPECT_DOUBLE_EQ(r.simpleupper, 1.5);
    EXPECT_EQ(stub.nexttnormal, 6u);
    // Each multinomial draw: xa of N with a/N, then xb of the rest with
    // (b/N) / (1 - a/N) = 1/3.
    const std::vector<std::pair<int64_t, double>> calls{{4, 0.25}, {0, 1.0 / 3}, {4, 0.25}, {3, 1.0 / 3},
                                                        {4, 0.25}, {4, 1.0 / 3}, {4, 0.25}, {1, 1.0 / 3}};
    ASSERT_EQ(stub.binomialcalls.size(), calls.size());
    for (std::size_t k = 0; k < calls.size(); ++k) {
        EXPECT_EQ(stub.binomialcalls[k].first, calls[k].first) << k;
        EXPECT_NEAR(stub.binomialcalls[k].second, calls[k].second, 1e-15) << k;
    }
}

TEST(CountRatio, NoDeviationGivesTheRatioItself) {
    // Normals of 0 leave the proportions at a/N and c/N, so every
    // parametric replicate is (a + c)/(b + c) = 40/50; the multinomial
    // draw (10, 20, 30) gives the same.
    const int B = 99;
    Tstubdraws stub;
    stub.normals.assign(2 * B, 0.0);
    stub.binomials.clear();
    for (int i = 0; i < B; ++i) {
        stub.binomials.push_back(10);
        stub.binomials.push_back(20);
    }
    const Tcountratio r = countratio(10, 20, 30, B, {}, stub.draws());
    EXPECT_NEAR(r.parametriclower, 0.8, 1e-12);
    EXPECT_NEAR(r.parametricupper, 0.8, 1e-12);
    EXPECT_DOUBLE_EQ(r.percentilelower, 0.8);
    EXPECT_DOUBLE_EQ(r.simpleupper, 0.8);
}

TEST(CountRatio, NoAOrCGivesZeroBootstrapIntervals) {
    setrandomseed(-7);
    const Tcountratio r = countratio(0, 25, 0, 999, {});
    EXPECT_EQ(r.r, 0.0);
    EXPECT_EQ(r.percentilelower, 0.0);
    EXPECT_EQ(r.percentileupper, 0.0);
    EXPECT_EQ(r.simplelower, 0.0);
    EXPECT_EQ(r.simpleupper, 0.0);
}

TEST(CountRatio, NoBWithCIsAcceptedAndRedrawn) {
    // b = 0: a draw with xb = xc = 0 is repeated, so every replicate is
    // finite.
    setrandomseed(-11);
    const Tcountratio r = countratio(8, 0, 2, 999, {});
    EXPECT_DOUBLE_EQ(r.r, 5.0);
    EXPECT_TRUE(std::isfinite(r.percentileupper));
    EXPECT_LE(r.percentilelower, r.percentileupper);
}

TEST(CountRatio, ProgressCanStopTheRun) {
    int calls = 0;
    Trunhooks hooks;
    hooks.progress = [&](int) { return ++calls < 3; };
    hooks.clock = steppingclock(); // asked by time: at every question
    const Tcountratio r = countratio(50, 50, 50, 9999, hooks);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(calls, 3);
}

TEST(CountRatio, DefaultsContainOne) {
    setrandomseed(-2);
    const Tcountratio r = countratio(50, 50, 50, 99999, {});
    EXPECT_DOUBLE_EQ(r.r, 1.0);
    EXPECT_EQ(r.N, 150);
    for (auto [lo, hi] : {std::pair{r.parametriclower, r.parametricupper}, {r.simplelower, r.simpleupper},
                          {r.percentilelower, r.percentileupper}}) {
        EXPECT_LT(lo, 1.0);
        EXPECT_GT(hi, 1.0);
    }
}

TEST(CountRatio, SeededCoverageOfTheTrueRatio) {
    // 400 tables of N = 150 drawn from the proportions 1/3, 1/3, 1/3 (counts
    // near 50), true ratio (pa + pc)/(pb + pc) = 1; each interval of 9,999
    // replicates should cover it in 95 % of the tables, within 4 binomial
    // standard errors (sqrt(0.95 0.05 / 400) = 0.0109).
    setrandomseed(-12345);
    const int tables = 400;
    int covered[3] = {0, 0, 0};
    for (int t = 0; t < tables; ++t) {
        const int64_t a = binomialrandom(150, 1.0 / 3);
        const int64_t b = binomialrandom(150 - a, 0.5);
        const int64_t c = 150 - a - b;
        const Tcountratio r = countratio(a, b, c, 9999, {});
        covered[0] += r.parametriclower <= 1 && 1 <= r.parametricupper;
        covered[1] += r.simplelower <= 1 && 1 <= r.simpleupper;
        covered[2] += r.percentilelower <= 1 && 1 <= r.percentileupper;
    }
    const double se = std::sqrt(0.95 * 0.05 / tables);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(covered[k] / double(tables), 0.95, 4 * se) << "interval " << k;
}

} // namespace
