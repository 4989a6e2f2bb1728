// Sum of sinusoids: fits in the three phase modes against
// numpy.linalg.lstsq(X, y, rcond=1e-5) on the same basis, R^2 and F about
// the fitted offset, p = scipy.stats.f.sf(F, ma - 1, n - ma) (R's
// pf(F, ma - 1, n - ma, lower.tail = FALSE)), and the period search against
// a brute-force scan of the same 2000 candidates per partial; all from
// gen_sinusoidal_reference.py, whose data formulas the test repeats.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <utility>
#include <vector>

#include "fitting/sinusoidal.h"
#include "support/near.h"
#include "numlib/svd.h"

namespace {

constexpr double pi = 3.141592653589793;

struct Tdata {
    int n = 0;
    TarrayE x, y;
};

Tdata data(char kind, int n) {
    Tdata d{n, TarrayE(n + 1), TarrayE(n + 1)};
    for (int i = 1; i <= n; ++i) {
        double xi = 0, yi = 0;
        switch (kind) {
        case 'A':
            xi = ((i * 7) % n) + 0.25 * std::sin(i);
            yi = 3 + 2 * std::cos(2 * pi * xi / 6.5) - 0.7 * std::sin(2 * pi * xi / 2.9) + 0.3 * std::sin(5.1 * i);
            break;
        case 'B':
            xi = i + 0.3 * std::sin(1.7 * i);
            yi = std::cos(2 * pi * xi / (1.4 * n)) + 0.05 * std::sin(3.3 * i);
            break;
        case 'C':
            xi = i + 0.45 * std::sin(2.3 * i * i);
            yi = std::cos(2 * pi * xi / 1.889) + 0.02 * std::sin(3.3 * i);
            break;
        default: // 'Z'
            xi = i + 0.3 * std::sin(1.7 * i);
            yi = 0;
        }
        d.x[i] = xi;
        d.y[i] = yi;
    }
    return d;
}

Tsinperiods periodsof(const std::vector<double> &p) {
    Tsinperiods out{};
    for (std::size_t j = 0; j < p.size(); ++j)
        out[j + 1] = p[j];
    return out;
}

struct Tfitcase {
    Tphasemode mode;
    std::vector<double> periods;
    std::vector<double> a;
    double chisq, r2, p, aic;
};

const Tfitcase kFits[] = {
    {Tphasemode::free, {6.5, 2.9},
     {3.001756045451198, 1.9809947760403075, -0.3591481196969525, -0.2127925531456784, -0.6727944733418053},
     0.6905952198088158, 0.9761026887811127, 4.583111728209735e-08, 12.690595219808817},
    {Tphasemode::cosines, {6.5, 2.9}, {2.942125604544186, 1.915690495115882, -0.046557706941008414},
     3.5892631352007953, 0.8769335955183276, 3.474058076798212e-06, 8.589263135200795},
    {Tphasemode::sines, {6.5, 2.9}, {3.156074497761585, -0.21468537339149796, -0.45926025559150546},
     27.29432032185904, 0.04908504409006498, 0.7393499843083617, 32.29432032185904},
    // Two partials of one period: the minimum-norm solution shares them.
    {Tphasemode::free, {6.5, 6.5},
     {2.954499257713717, 0.9659987133930314, -0.14081931254212493, 0.9659987133930316, -0.14081931254212493},
     2.980789090357668, 0.897571329265959, 6.187432038222601e-05, 14.980789090357668},
    // The default periods R/1, R/2, R/3.
    {Tphasemode::free, {14.06475239666714, 7.03237619833357, 4.6882507988890465},
     {3.069220112106309, 0.23054902246724895, -0.08460158364935273, 1.506439442788852, -1.1244434761828797,
      -0.27026499171830276, 0.23743244265694227},
     3.434060847006201, 0.8804513066028307, 0.0025070131831537077, 25.9340608470062},
};

class SinusoidFit : public ::testing::TestWithParam<Tfitcase> {};

TEST_P(SinusoidFit, MatchesLstsqAboutTheFittedOffset) {
    const Tfitcase &c = GetParam();
    const Tdata d = data('A', 15);
    Tsinusoidoptions o;
    o.mode = c.mode;
    o.partials = static_cast<int>(c.periods.size());
    o.periods = periodsof(c.periods);
    const Tsinusoidresult r = sinusoidalcompute(d.x, d.y, d.n, o);
    ASSERT_EQ(r.err, 0);
    ASSERT_EQ(r.ma, static_cast<int>(c.a.size()));
    EXPECT_EQ(r.mode, c.mode);
    for (int j = 1; j <= r.ma; ++j)
        EXPECT_TRUE(near(r.a[j], c.a[static_cast<std::size_t>(j - 1)], 0, 1e-10)) << "a" << j;
    EXPECT_TRUE(near(r.chisq, c.chisq, 1e-10, 1e-12));
    EXPECT_TRUE(near(r.r2, c.r2, 1e-10, 1e-12));
    EXPECT_TRUE(near(r.p, c.p, 1e-6, 1e-12));
    EXPECT_TRUE(near(r.aic, c.aic, 1e-10, 1e-12));
}

INSTANTIATE_TEST_SUITE_P(PhaseModes, SinusoidFit, ::testing::ValuesIn(kFits));

// The same fits with x times 2^kx and y times 2^ky (periods in x units):
// the offset and amplitudes come back in y units, R^2 and p unchanged, and
// chisq, in y units squared, is not a number a double could hold.
TEST_P(SinusoidFit, HugeAndTinyValuesGiveTheSameFit) {
    const Tfitcase &c = GetParam();
    const Tdata d = data('A', 15);
    for (auto [kx, ky] : {std::pair{600, 600}, {-600, -600}, {600, -600}, {-600, 600}}) {
        TarrayE x(d.n + 1), y(d.n + 1);
        for (int i = 1; i <= d.n; ++i) {
            x[i] = std::ldexp(d.x[i], kx);
            y[i] = std::ldexp(d.y[i], ky);
        }
        Tsinusoidoptions o;
        o.mode = c.mode;
        o.partials = static_cast<int>(c.periods.size());
        for (std::size_t j = 0; j < c.periods.size(); ++j)
            o.periods[j + 1] = std::ldexp(c.periods[j], kx);
        const Tsinusoidresult r = sinusoidalcompute(x, y, d.n, o);
        SCOPED_TRACE(testing::Message() << "x times 2^" << kx << ", y times 2^" << ky);
        ASSERT_EQ(r.err, 0);
        for (int j = 1; j <= r.ma; ++j)
            EXPECT_TRUE(near(r.a[j], std::ldexp(c.a[static_cast<std::size_t>(j - 1)], ky), 1e-9, 0)) << "a" << j;
        for (int j = 1; j <= o.partials; ++j)
            EXPECT_EQ(r.periods[static_cast<std::size_t>(j)], o.periods[static_cast<std::size_t>(j)]);
        EXPECT_TRUE(near(r.r2, c.r2, 1e-10, 1e-12));
        EXPECT_TRUE(near(r.p, c.p, 1e-6, 1e-12));
        // 2^1200 or 2^-1200 times the plain one: no double holds it, and it
        // is not the 0 that would read as a value.
        EXPECT_FALSE(std::isfinite(r.chisq)) << r.chisq;
        // An amplitude is in y's units, held at both scales.
        for (int j = 1; j <= o.partials; ++j) {
            TarrayE plain(static_cast<int>(c.a.size()) + 1);
            for (std::size_t q = 0; q < c.a.size(); ++q)
                plain[static_cast<int>(q) + 1] = c.a[q];
            EXPECT_TRUE(near(sinusoidamplitude(r.a, r.mode, j),
                             std::ldexp(sinusoidamplitude(plain, r.mode, j), ky), 1e-9, 0)) << j;
        }
    }
}

TEST(SinusoidFit, AmplitudeAndPhaseOfAFreePair) {
    TarrayE a(6);
    a[1] = 1, a[2] = 3, a[3] = -4, a[4] = 0, a[5] = 2;
    EXPECT_DOUBLE_EQ(sinusoidamplitude(a, Tphasemode::free, 1), 5);
    EXPECT_DOUBLE_EQ(sinusoidphase(a, Tphasemode::free, 1), std::atan2(-4.0, 3.0));
    EXPECT_DOUBLE_EQ(sinusoidphase(a, Tphasemode::free, 2), pi / 2);
}

// Cosines and Sines: the label keeps the coefficient's sign (the only phase
// these modes have), the spectrum draws its size; Free has no sign to keep.
TEST(SinusoidFit, SignedAmplitudeForTheLabelsAndItsSizeForTheSpectrum) {
    TarrayE a(4);
    a[1] = 1, a[2] = 2.5, a[3] = -4;
    for (Tphasemode mode : {Tphasemode::cosines, Tphasemode::sines}) {
        EXPECT_EQ(sinusoidsignedamplitude(a, mode, 1), 2.5);
        EXPECT_EQ(sinusoidsignedamplitude(a, mode, 2), -4);
        EXPECT_EQ(sinusoidamplitude(a, mode, 2), 4);
        EXPECT_EQ(sinusoidphase(a, mode, 2), 0);
    }
    TarrayE f(4);
    f[1] = 1, f[2] = -3, f[3] = -4;
    EXPECT_DOUBLE_EQ(sinusoidsignedamplitude(f, Tphasemode::free, 1), 5);
}

// n = ma: no residual degrees of freedom, so p and (with n - k - 1 <= 0)
// the Akaike criterion have no value; with all y zero SST = 0 and R^2 none.
TEST(SinusoidFit, FiguresWithoutValueAreNaN) {
    const Tdata d = data('A', 15);
    TarrayE x(4), y(4);
    for (int i = 1; i <= 3; ++i)
        x[i] = d.x[i], y[i] = d.y[i];
    Tsinusoidoptions o;
    o.periods = periodsof({5.0});
    const Tsinusoidresult exact = sinusoidalcompute(x, y, 3, o);
    EXPECT_TRUE(std::isnan(exact.p));
    EXPECT_TRUE(std::isnan(exact.aic));
    EXPECT_EQ(exact.F, 0);

    const Tdata z = data('Z', 12);
    const Tsinusoidresult flat = sinusoidalcompute(z.x, z.y, z.n, o);
    EXPECT_TRUE(std::isnan(flat.r2));
    EXPECT_TRUE(std::isnan(flat.p));
    EXPECT_EQ(flat.chisq, 0);
}

// An exact fit of data that vary: R^2 1 and p 0.
TEST(SinusoidFit, ExactFitHasPZero) {
    const int n = 10;
    TarrayE x(n + 1), y(n + 1);
    for (int i = 1; i <= n; ++i) {
        x[i] = i;
        y[i] = 2 + std::cos(2 * pi * (i - 1) / 4.0);
    }
    Tsinusoidoptions o;
    o.mode = Tphasemode::cosines;
    o.periods = periodsof({4.0});
    const Tsinusoidresult r = sinusoidalcompute(x, y, n, o);
    EXPECT_NEAR(r.r2, 1, 1e-12);
    EXPECT_LT(r.p, 1e-12);
}

struct Tsearchcase {
    char kind;
    int n;
    Tphasemode mode;
    std::vector<double> found; // partial by partial
};

const Tsearchcase kSearches[] = {
    {'B', 30, Tphasemode::free, {29.327999072901818, 29.32716069312249}}, // best coarse k = 0
    {'C', 40, Tphasemode::cosines, {1.8656504962456142}},                 // best coarse k = 999
    {'B', 2001, Tphasemode::cosines, {2799.8359517092345}},               // k = 0 with c = 1000
    {'Z', 12, Tphasemode::free, {11.00243842690706, 11.00243842690706}},  // all ties: P* = R
};

class SinusoidSearch : public ::testing::TestWithParam<Tsearchcase> {};

// The options of a case's search: its mode, as many partials as it finds.
Tsinusoidoptions searchoptions(const Tsearchcase &c) {
    Tsinusoidoptions o;
    o.mode = c.mode;
    o.partials = static_cast<int>(c.found.size());
    o.fitperiods = true;
    return o;
}

TEST_P(SinusoidSearch, FindsTheBruteForcePeriods) {
    const Tsearchcase &c = GetParam();
    const Tdata d = data(c.kind, c.n);
    const Tsinusoidoptions o = searchoptions(c);
    for (int threads : {1, 3}) {
        const Tsinusoidresult r = sinusoidalcompute(d.x, d.y, d.n, o, {}, threads);
        ASSERT_EQ(r.err, 0);
        for (int h = 1; h <= o.partials; ++h)
            EXPECT_TRUE(near(r.periods[static_cast<std::size_t>(h)], c.found[static_cast<std::size_t>(h - 1)],
                             1e-12, 0))
                << "partial " << h << " on " << threads << " threads";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SinusoidSearch, ::testing::ValuesIn(kSearches));

// The search on x times 2^kx and y times 2^ky finds the plain periods
// times 2^kx.
TEST_P(SinusoidSearch, HugeAndTinyValuesFindTheSamePeriods) {
    const Tsearchcase &c = GetParam();
    const Tdata d = data(c.kind, c.n);
    const Tsinusoidoptions o = searchoptions(c);
    for (auto [kx, ky] : {std::pair{600, 600}, {-600, -600}, {600, -600}}) {
        TarrayE x(d.n + 1), y(d.n + 1);
        for (int i = 1; i <= d.n; ++i) {
            x[i] = std::ldexp(d.x[i], kx);
            y[i] = std::ldexp(d.y[i], ky);
        }
        const Tsinusoidresult r = sinusoidalcompute(x, y, d.n, o, {}, 2);
        ASSERT_EQ(r.err, 0);
        for (int h = 1; h <= o.partials; ++h)
            EXPECT_TRUE(near(r.periods[static_cast<std::size_t>(h)],
                             std::ldexp(c.found[static_cast<std::size_t>(h - 1)], kx), 1e-12, 0))
                << "partial " << h << ", x times 2^" << kx << ", y times 2^" << ky;
    }
}

TEST(SinusoidSearch, RefinementIntervalOfTheFirstStep) {
    double lo = 0, hi = 0;
    sinusoidinterval(10, 500, 0, lo, hi);
    EXPECT_DOUBLE_EQ(lo, 10 / 1.5);
    EXPECT_DOUBLE_EQ(hi, 20); // R/(1 - c/1000)
    sinusoidinterval(10, 1000, 0, lo, hi);
    EXPECT_DOUBLE_EQ(hi, 20); // 2R where 1 - c/1000 <= 0
    sinusoidinterval(10, 1500, 0, lo, hi);
    EXPECT_DOUBLE_EQ(hi, 20);
    EXPECT_DOUBLE_EQ(lo, 10 / 2.5);
}

// Progress asked by time (a clock that moves at every reading: every
// question is put) before every block of 200 candidates and every
// candidate, rising over the two partials' searches; a stop at the k-th
// question, at a block or inside one, ends the search there.
TEST(SinusoidSearch, ReportsProgressAndStops) {
    const Tdata d = data('B', 30);
    Tsinusoidoptions o;
    o.partials = 2;
    o.fitperiods = true;
    std::vector<int> seen;
    Trunhooks hooks;
    hooks.clock = [t = 0.0]() mutable { return t += 1.0; };
    hooks.progress = [&](int p) {
        seen.push_back(p);
        return true;
    };
    sinusoidalcompute(d.x, d.y, d.n, o, hooks);
    const std::size_t perpartial = 2 * (sinscansteps + sinscansteps / 200);
    ASSERT_EQ(seen.size(), 2 * perpartial);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen[perpartial], 50);
    EXPECT_EQ(seen.back(), 99);
    for (const int stopat : {3, 150, static_cast<int>(perpartial) + 1}) {
        SCOPED_TRACE(stopat);
        int calls = 0;
        hooks.progress = [&calls, stopat](int) { return ++calls < stopat; };
        const Tsinusoidresult r = sinusoidalcompute(d.x, d.y, d.n, o, hooks);
        EXPECT_TRUE(r.stopped);
        EXPECT_EQ(calls, stopat);
    }
}

} // namespace

namespace {

// Fewer points than coefficients: the search still ends with a period.
TEST(SinusoidSearch, FewerPointsThanCoefficients) {
    TarrayE x(4), y(4);
    for (int i = 1; i <= 3; ++i)
        x[i] = i, y[i] = i % 2;
    Tsinusoidoptions o;
    o.partials = 2;
    o.fitperiods = true;
    const Tsinusoidresult r = sinusoidalcompute(x, y, 3, o);
    EXPECT_EQ(r.err, 0);
    EXPECT_GT(r.periods[2], 0);
    EXPECT_TRUE(std::isnan(r.p));
}

} // namespace
