// LOWESS against R's lowess(x, y, f, iter = 2, delta = 0) and the residual
// bootstrap against boot.ci(type = "basic") (gen_loess_reference.R), also
// with x and y multiplied by powers of two up to 2^900 and 2^-900, the two
// places where the smoother departs from R as hand cases, the window's
// edge cases (spans under three points, ties, a single pair), and the
// bootstrap's draws, thread independence and refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fitting/loess.h"
#include "numlib/random.h"

namespace {

#include "loess_reference.inc"

struct Tsmoothed {
    TarrayE ys, res;
};

Tsmoothed smoothed(const std::vector<double> &x, const std::vector<double> &y, double f) {
    const int n = static_cast<int>(x.size());
    Tsmoothed s{TarrayE(n + 1), TarrayE(n + 1)};
    TarrayE rw(n + 1);
    lowess(onebased(x), onebased(y), n, f, loesssteps, 0.0, s.ys, rw, s.res);
    return s;
}

struct TRcase {
    const char *what;
    const std::vector<double> *x, *y;
    double f;
    const std::vector<double> *expected;
};

class LowessAgainstR : public ::testing::TestWithParam<TRcase> {};

TEST_P(LowessAgainstR, SmoothedValuesAndResiduals) {
    const TRcase &c = GetParam();
    const Tsmoothed s = smoothed(*c.x, *c.y, c.f);
    for (std::size_t i = 0; i < c.x->size(); ++i) {
        const int j = static_cast<int>(i) + 1;
        const double want = (*c.expected)[i];
        EXPECT_NEAR(s.ys[j], want, 1e-12 * std::max(1.0, std::abs(want))) << c.what << " point " << j;
        EXPECT_NEAR(s.res[j], (*c.y)[i] - want, 1e-12 * std::max(1.0, std::abs(want))) << c.what << " point " << j;
    }
}

const TRcase kRcases[] = {
    {"30 points with an outlier, f = 0.25", &kXA, &kYA, 0.25, &kA025},
    {"30 points, f = 0.67", &kXA, &kYA, 0.67, &kA067},
    {"f above 1 takes all points", &kXA, &kYA, 1.5, &kA150},
    {"40 points on whole x (ties)", &kXB, &kYB, 0.3, &kB030},
    {"100 points, f = 0.2", &kXC, &kYC, 0.2, &kC020},
    // 0.29 * 100 = 28.999999999999996: 28 points here, as R takes at
    // f = 0.28 (R's own 0.29 takes 29).
    {"f n just below a whole number truncates", &kXC, &kYC, 0.29, &kC028},
};

INSTANTIATE_TEST_SUITE_P(Cases, LowessAgainstR, ::testing::ValuesIn(kRcases),
                         [](const auto &info) { return "case" + std::to_string(info.index); });

// x and y in other units, by powers of two far apart: every smoothed value
// and residual is R's in y's units, and so are the bootstrap limits.
struct Tunits {
    int kx, ky;
};

class LowessInOtherUnits : public ::testing::TestWithParam<Tunits> {};

std::vector<double> times2to(std::vector<double> v, int k) {
    for (double &t : v)
        t = std::ldexp(t, k);
    return v;
}

TEST_P(LowessInOtherUnits, GiveRsValuesInTheseUnits) {
    const Tunits u = GetParam();
    for (const TRcase &c : kRcases) {
        const std::vector<double> y = times2to(*c.y, u.ky);
        const Tsmoothed s = smoothed(times2to(*c.x, u.kx), y, c.f);
        for (std::size_t i = 0; i < c.x->size(); ++i) {
            const int j = static_cast<int>(i) + 1;
            const double want = (*c.expected)[i];
            const double tol = std::ldexp(1e-12 * std::max(1.0, std::abs(want)), u.ky);
            EXPECT_NEAR(s.ys[j], std::ldexp(want, u.ky), tol) << c.what << " point " << j;
            EXPECT_NEAR(s.res[j], y[i] - std::ldexp(want, u.ky), tol) << c.what << " point " << j;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, LowessInOtherUnits,
                         ::testing::Values(Tunits{600, 600}, Tunits{-600, -600}, Tunits{600, -600},
                                           Tunits{-600, 600}, Tunits{900, -900}, Tunits{-900, 900}),
                         [](const auto &info) {
                             auto name = [](int k) { return (k < 0 ? "m" : "p") + std::to_string(std::abs(k)); };
                             return "x" + name(info.param.kx) + "_y" + name(info.param.ky);
                         });

TEST(Lowess, TruncatedSpanDiffersFromRoundedOne) {
    // The case above is a real difference, not one R would share.
    const Tsmoothed s = smoothed(kXC, kYC, 0.29);
    double most = 0;
    for (std::size_t i = 0; i < kXC.size(); ++i)
        most = std::max(most, std::abs(s.ys[static_cast<int>(i) + 1] - kC029R[i]));
    EXPECT_GT(most, 1e-6);
}

TEST(Lowess, MostlyZeroResidualsGiveWeightsOneAndZero) {
    // Spans of 4 of 20 points over y = 0 with a spike at the left end:
    // round 1 moves only the spike and its neighbour off zero, so the median
    // absolute residual is 0 and both get robustness weight 0. Both rounds
    // run (R stops here): round 2 fits them from the zero points beside them
    // (0), leaving the spike alone off its fit, and round 3, weighting the
    // spike 0 and every other point 1, smooths every point to exactly 0.
    std::vector<double> x, y;
    for (int i = 1; i <= 20; ++i) {
        x.push_back(i);
        y.push_back(i == 1 ? 5 : 0);
    }
    const Tsmoothed s = smoothed(x, y, 0.2);
    for (int j = 1; j <= 20; ++j) {
        EXPECT_EQ(s.ys[j], 0.0) << j;
        EXPECT_EQ(s.res[j], y[static_cast<std::size_t>(j - 1)]) << j;
    }
}

TEST(Lowess, AConstantYIsSmoothedToExactlyThatConstant) {
    // Every local line through points of one height is that height: the
    // smoothing and the residuals must be exact, not rounding noise that a
    // graph's y axis would then spread across its frame. Unevenly spaced x
    // and a value with no short binary form make the noise show.
    for (const double level : {0.1, -123.456, 3.3e-7, 7e12}) {
        std::vector<double> x, y;
        for (int i = 1; i <= 25; ++i) {
            x.push_back(i * i * 0.37 + (i % 3) * 0.011);
            y.push_back(level);
        }
        for (const double f : {0.2, 0.5, 1.0}) {
            const Tsmoothed s = smoothed(x, y, f);
            for (int j = 1; j <= 25; ++j) {
                EXPECT_EQ(s.ys[j], level) << level << " f " << f << " point " << j;
                EXPECT_EQ(s.res[j], 0.0) << level << " f " << f << " point " << j;
            }
        }
    }
}

struct Thandcase {
    const char *what;
    std::vector<double> x, y;
    double f;
    std::vector<double> ys;
};

class LowessEdges : public ::testing::TestWithParam<Thandcase> {};

TEST_P(LowessEdges, GiveTheKnownValues) {
    const Thandcase &c = GetParam();
    const Tsmoothed s = smoothed(c.x, c.y, c.f);
    for (std::size_t i = 0; i < c.x.size(); ++i) {
        const int j = static_cast<int>(i) + 1;
        EXPECT_NEAR(s.ys[j], c.ys[i], 1e-13) << c.what << " point " << j;
        EXPECT_NEAR(s.res[j], c.y[i] - c.ys[i], 1e-13) << c.what << " point " << j;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LowessEdges,
    ::testing::Values(
        // f n < 3: two points a span, the other at its edge with weight 0;
        // tied x share the mean of their y (|residuals| 1 and 2 keep their
        // robustness weights equal within each tie).
        Thandcase{"span of two", {1, 1, 2, 2, 3}, {1, 3, 2, 6, 5}, 0.5, {2, 2, 4, 4, 5}},
        Thandcase{"two points", {1, 4}, {3, -1}, 0.2, {3, -1}},
        Thandcase{"a single pair", {2}, {7}, 0.2, {7}},
        // All points in every span reproduce a straight line.
        Thandcase{"a line, f = 1", {0, 1, 3, 4, 7}, {1, 3, 7, 9, 15}, 1.0, {1, 3, 7, 9, 15}}),
    [](const auto &info) { return "case" + std::to_string(info.index); });

TEST(Lowess, EqualXGetEqualValues) {
    const Tsmoothed s = smoothed(kXB, kYB, 0.3);
    for (std::size_t i = 1; i < kXB.size(); ++i)
        if (kXB[i] == kXB[i - 1]) {
            EXPECT_EQ(s.ys[static_cast<int>(i) + 1], s.ys[static_cast<int>(i)]) << i;
        }
}

// A stub of the uniform source: replicate b's deviate j puts the index
// ((b 7919 + j 104729) mod n) + 1 (as the generator script does) in the
// middle of its interval.
Trunhooks stubhooks(int n, int &calls) {
    Trunhooks h;
    h.uniforms = [n, &calls](double *out, int32_t count) {
        EXPECT_EQ(count, n);
        const long long b = ++calls;
        for (int j = 1; j <= count; ++j)
            out[j - 1] = (static_cast<double>((b * 7919 + j * 104729LL) % n) + 0.5) / n;
    };
    return h;
}

Tloessfit fitof(const std::vector<double> &x, const std::vector<double> &y, double f) {
    Tloessdata d;
    d.nomiss = static_cast<int>(x.size());
    d.vec1 = onebased(x);
    d.vec2 = onebased(y);
    Tloessfit r;
    loessfit(d, f, r);
    return r;
}

TEST(LoessBootstrap, BasicLimitsMatchBootCi) {
    const Tloessfit fit = fitof(kXA, kYA, 0.25);
    for (int threads : {1, 3}) {
        int calls = 0;
        const Tloessboot b =
            loessbootstrap(onebased(kXA), onebased(kYA), 30, 0.25, fit, stubhooks(30, calls), threads);
        ASSERT_TRUE(b.ok);
        EXPECT_EQ(calls, loessreplicates);
        for (int j = 1; j <= 30; ++j) {
            const double lo = kBootLo[static_cast<std::size_t>(j - 1)], hi = kBootHi[static_cast<std::size_t>(j - 1)];
            EXPECT_NEAR(b.bootlo[j], lo, 1e-12 * std::max(1.0, std::abs(lo))) << threads << " point " << j;
            EXPECT_NEAR(b.boothi[j], hi, 1e-12 * std::max(1.0, std::abs(hi))) << threads << " point " << j;
        }
    }
}

TEST_P(LowessInOtherUnits, BootstrapLimitsAreBootCisInTheseUnits) {
    const Tunits u = GetParam();
    const std::vector<double> x = times2to(kXA, u.kx), y = times2to(kYA, u.ky);
    Tloessdata d;
    d.nomiss = 30;
    d.vec1 = onebased(x);
    d.vec2 = onebased(y);
    Tloessfit fit;
    loessfit(d, 0.25, fit);
    int calls = 0;
    const Tloessboot b = loessbootstrap(d.vec1, d.vec2, 30, 0.25, fit, stubhooks(30, calls), 2);
    ASSERT_TRUE(b.ok);
    for (int j = 1; j <= 30; ++j) {
        const double lo = kBootLo[static_cast<std::size_t>(j - 1)], hi = kBootHi[static_cast<std::size_t>(j - 1)];
        EXPECT_NEAR(b.bootlo[j], std::ldexp(lo, u.ky), std::ldexp(1e-12 * std::max(1.0, std::abs(lo)), u.ky)) << j;
        EXPECT_NEAR(b.boothi[j], std::ldexp(hi, u.ky), std::ldexp(1e-12 * std::max(1.0, std::abs(hi)), u.ky)) << j;
    }
}

TEST(LoessBootstrap, ThreadsChangeNothingAndLeaveTheGeneratorAlike) {
    const Tloessfit fit = fitof(kXC, kYC, 0.2);
    std::vector<Tloessboot> runs;
    std::vector<double> next;
    for (int threads : {1, 4}) {
        setrandomseed(-17);
        runs.push_back(loessbootstrap(onebased(kXC), onebased(kYC), 100, 0.2, fit, {}, threads, true));
        next.push_back(uniformrandom());
    }
    ASSERT_TRUE(runs[0].ok && runs[1].ok);
    EXPECT_TRUE(runs[0].bootlo == runs[1].bootlo);
    EXPECT_TRUE(runs[0].boothi == runs[1].boothi);
    EXPECT_TRUE(runs[0].replicates == runs[1].replicates);
    EXPECT_EQ(next[0], next[1]);
    // The limits are the reflected 25th and 975th of each point's replicates.
    std::vector<double> v;
    for (int b = 1; b <= loessreplicates; ++b)
        v.push_back(runs[0].replicates[b][50]);
    std::sort(v.begin(), v.end());
    EXPECT_EQ(runs[0].bootlo[50], 2 * fit.ys[50] - v[974]);
    EXPECT_EQ(runs[0].boothi[50], 2 * fit.ys[50] - v[24]);
    EXPECT_LT(runs[0].bootlo[50], fit.ys[50]);
    EXPECT_GT(runs[0].boothi[50], fit.ys[50]);
}

// The smoothing of many points hears a stop: with 3000 points at span 0.5
// (1500 points weighed per fit) it is asked every 699 fits, told the per
// cent done of the fits of all rounds, and stops at once when told.
TEST(Lowess, StopsWhenTold) {
    const int n = 3000;
    TarrayE x(n + 1), y(n + 1), ys(n + 1), rw(n + 1), res(n + 1);
    for (int i = 1; i <= n; ++i) {
        x[i] = i;
        y[i] = std::sin(i * 0.01) + (i % 7) * 0.1;
    }
    std::vector<int> told;
    Trunhooks hooks;
    hooks.progress = [&told](int percent) {
        told.push_back(percent);
        return told.size() < 2;
    };
    EXPECT_FALSE(lowess(x, y, n, 0.5, loesssteps, 0.0, ys, rw, res, hooks));
    EXPECT_EQ(told, (std::vector<int>{100 * 699 / ((loesssteps + 1) * n), 100 * 1398 / ((loesssteps + 1) * n)}));
    EXPECT_TRUE(lowess(x, y, n, 0.5, loesssteps, 0.0, ys, rw, res, {}));
}

TEST(LoessBootstrap, StopsWhenToldAndRefusesWhatMemoryCannotHold) {
    const Tloessfit fit = fitof(kXA, kYA, 0.25);
    Trunhooks stop;
    stop.progress = [](int) { return false; };
    const Tloessboot stopped = loessbootstrap(onebased(kXA), onebased(kYA), 30, 0.25, fit, stop, 1);
    EXPECT_FALSE(stopped.ok);
    EXPECT_EQ(stopped.message, "");

    const int most = loessmaxbootpoints();
    const Tloessboot big = loessbootstrap(onebased(kXA), onebased(kYA), most + 1, 0.25, fit, {}, 1);
    EXPECT_FALSE(big.ok);
    EXPECT_EQ(big.message, "The bootstrap takes at most " + std::to_string(most) +
                               " value pairs: its replicates would exceed the memory budget of 4 GB");
}

} // namespace
