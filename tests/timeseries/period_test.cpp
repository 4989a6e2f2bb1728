// The Lomb periodogram and the preparation of its series: powers, peak,
// p(random) and levels against SciPy's lombscargle (gen_period_reference.py,
// period_reference.inc), the levels at n = 10 and 100 against the published
// figures, the peak limit, the run hooks, and the points taken from one or
// two columns with their refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <random>
#include <vector>

#include "timeseries/period.h"
#include "support/runclocks.h"

namespace {

struct Tlombpower {
    int k;        // frequency index
    double f, p;  // frequency k / (8 xdif) and normalised power
};
struct Tlombreference {
    int jmax;
    double prob, sig001, sig005, pmax;
    std::vector<Tlombpower> powers;
};

#include "timeseries/period_reference.inc"

const std::vector<double> unevent = {0.0, 1.3, 2.1, 3.9, 4.4, 6.0, 7.2, 7.9, 9.5, 11.0};
const std::vector<double> uneveny = {2.1, 3.4, 1.9, 0.7, 2.8, 3.9, 1.2, 0.9, 3.1, 2.6};

// The same formulas as the generator's wave(n).
void wave(int n, std::vector<double> &t, std::vector<double> &y) {
    t.clear();
    y.clear();
    for (int i = 1; i <= n; ++i) {
        const double ti = i + 0.4 * std::sin(1.3 * i);
        t.push_back(ti);
        y.push_back(std::sin(2 * std::numbers::pi * 0.07 * ti) + 0.5 * std::cos(2 * std::numbers::pi * 0.31 * ti) +
                    0.8 * std::sin(7.7 * i));
    }
}

TarrayE vec1(const std::vector<double> &v) {
    TarrayE a(static_cast<int>(v.size()) + 1);
    for (std::size_t i = 0; i < v.size(); ++i)
        a[static_cast<int>(i) + 1] = v[i];
    return a;
}

// The series made ready and its periodogram with the window's parameters.
Tperiodogram lomb(const std::vector<double> &t, const std::vector<double> &y, Trunhooks hooks = {}) {
    TarrayE tt = vec1(t), yy = vec1(y);
    const int n = static_cast<int>(t.size());
    EXPECT_EQ(lombprepare(tt, yy, n), Tlomberror::none);
    return period(tt, yy, n, lombofac, lombhifac, hooks);
}

void expectreference(const Tperiodogram &r, const Tlombreference &ref, int n) {
    ASSERT_EQ(r.nout, 8 * n);
    ASSERT_EQ(r.px.length(), r.nout + 1);
    // Powers to 1e-9 of the peak power; frequencies to 1e-12 relative (ours
    // are summed step by step).
    for (const Tlombpower &p : ref.powers) {
        EXPECT_NEAR(r.px[p.k], p.f, 1e-12 * p.f) << "k = " << p.k;
        EXPECT_NEAR(r.py[p.k], p.p, 1e-9 * ref.pmax) << "k = " << p.k;
    }
    EXPECT_EQ(r.jmax, ref.jmax);
    EXPECT_NEAR(r.prob, ref.prob, 1e-9 * std::max(ref.prob, 1e-300) + 1e-300);
    EXPECT_NEAR(r.sig001, ref.sig001, 1e-12);
    EXPECT_NEAR(r.sig005, ref.sig005, 1e-12);
}

// scipy.signal.lombscargle on the ten uneven points: every frequency.
TEST(LombPeriodogram, TenUnevenPointsAgreeWithScipy) {
    const Tperiodogram r = lomb(unevent, uneveny);
    ASSERT_EQ(uneven10.powers.size(), 80u);
    expectreference(r, uneven10, 10);
    // A noisy short series: p(random) by the exact formula.
    EXPECT_GT(20 * std::exp(-r.py[r.jmax]), 0.01);
}

// 1000 points (8000 frequencies, the recurrence carried over all of them):
// every 61st frequency and the peak; a strong sinusoid gives the small-p
// branch, p(random) = effm exp(-Pmax).
TEST(LombPeriodogram, ThousandPointsAgreeWithScipy) {
    std::vector<double> t, y;
    wave(1000, t, y);
    const Tperiodogram r = lomb(t, y);
    expectreference(r, wave1000, 1000);
    EXPECT_NEAR(r.prob, 2000 * std::exp(-r.py[r.jmax]), 1e-12 * r.prob);
}

// The counts and levels of the window's fixed parameters, from the published
// figures: nout = 8n, effm = 2n, ln(effm / 0.01) and -ln(1 - 0.95^(1/effm)).
TEST(LombPeriodogram, CountsAndLevelsOfTheFixedParameters) {
    struct Tcase {
        int n;
        double sig001, sig005;
    };
    for (const Tcase c : {Tcase{10, 7.6009, 5.9672}, Tcase{100, 9.9035, 8.2686}}) {
        std::vector<double> t, y;
        wave(c.n, t, y);
        const Tperiodogram r = lomb(t, y);
        EXPECT_EQ(r.nout, 8 * c.n);
        EXPECT_NEAR(r.sig001, c.sig001, 5e-5) << c.n;
        EXPECT_NEAR(r.sig005, c.sig005, 5e-5) << c.n;
    }
}

// A sinusoid at 0.7 on irregular times lies above 0.49 n / xdif: it is the
// highest power of the periodogram but never the peak, which is the highest
// power at or below the limit.
TEST(LombPeriodogram, TheFastestFrequenciesAreNeverThePeak) {
    const int n = 60;
    std::vector<double> t, y;
    for (int i = 1; i <= n; ++i) {
        t.push_back(i + 0.45 * std::sin(2.3 * i * i));
        y.push_back(std::cos(2 * std::numbers::pi * 0.7 * t.back()) + 0.05 * std::sin(3.3 * i));
    }
    const Tperiodogram r = lomb(t, y);
    const double xdif = *std::max_element(t.begin(), t.end()) - *std::min_element(t.begin(), t.end());
    const double fpeak = 0.49 * n / xdif;
    int highest = 1, below = 0;
    for (int i = 1; i <= r.nout; ++i) {
        if (r.py[i] > r.py[highest])
            highest = i;
        if (r.px[i] <= fpeak && (below == 0 || r.py[i] >= r.py[below]))
            below = i;
    }
    ASSERT_GT(r.px[highest], fpeak);
    EXPECT_NEAR(r.px[highest], 0.7, 1.0 / (8 * xdif));
    EXPECT_EQ(r.jmax, below);
    EXPECT_LE(r.px[r.jmax], fpeak);
}

// The hooks hear the per cent done every 100 frequencies, rising to 100;
// when they say stop, the run ends there.
// Asked by time: with a clock that moves at every reading, before every
// frequency.
TEST(LombPeriodogram, ProgressByTimeAndStop) {
    std::vector<double> t, y;
    wave(50, t, y); // 400 frequencies
    std::vector<int> heard;
    Trunhooks hooks;
    hooks.progress = [&](int p) {
        heard.push_back(p);
        return true;
    };
    hooks.clock = steppingclock();
    EXPECT_FALSE(lomb(t, y, hooks).stopped);
    ASSERT_EQ(heard.size(), 400u);
    EXPECT_EQ(heard.front(), 0); // Trunc(100 i / 400) at i = 1
    EXPECT_EQ(heard[99], 25);
    EXPECT_EQ(heard.back(), 100);
    int calls = 0;
    hooks.progress = [&](int) { return ++calls < 2; };
    EXPECT_TRUE(lomb(t, y, hooks).stopped);
    EXPECT_EQ(calls, 2);
}

// The periodogram by its definition, frequency by frequency (n nout steps,
// the sines carried by the recurrence): the routine that computed every
// series before evenly spaced ones went to the transforms, kept as their
// reference. Powers only.
std::vector<double> directpowers(const TarrayE &x, const TarrayE &y, int n, double ofac, double hifac) {
    const int nout = static_cast<int>(ofac * 0.5 * hifac * n);
    double ave = 0, var = 0;
    for (int j = 1; j <= n; ++j)
        ave += y[j];
    ave /= n;
    for (int j = 1; j <= n; ++j)
        var += (y[j] - ave) * (y[j] - ave);
    var /= n - 1;
    const double xdif = x[n] - x[1], xave = 0.5 * (x[n] + x[1]);
    std::vector<double> wr(n + 1), wi(n + 1), wpr(n + 1), wpi(n + 1), p(nout + 1);
    for (int j = 1; j <= n; ++j) {
        const double arg = 2 * std::numbers::pi * (x[j] - xave) / (xdif * ofac);
        const double s = std::sin(0.5 * arg);
        wpr[j] = -2.0 * s * s;
        wpi[j] = std::sin(arg);
        wr[j] = std::cos(arg);
        wi[j] = wpi[j];
    }
    for (int i = 1; i <= nout; ++i) {
        double sumsh = 0, sumc = 0;
        for (int j = 1; j <= n; ++j) {
            sumsh += wi[j] * wr[j];
            sumc += (wr[j] - wi[j]) * (wr[j] + wi[j]);
        }
        const double wtau = 0.5 * std::atan2(2.0 * sumsh, sumc);
        const double swtau = std::sin(wtau), cwtau = std::cos(wtau);
        double sums = 0, sumc2 = 0, sumsy = 0, sumcy = 0;
        for (int j = 1; j <= n; ++j) {
            const double ss = wi[j] * cwtau - wr[j] * swtau;
            const double cc = wr[j] * cwtau + wi[j] * swtau;
            sums += ss * ss;
            sumc2 += cc * cc;
            sumsy += (y[j] - ave) * ss;
            sumcy += (y[j] - ave) * cc;
            const double wtemp = wr[j];
            wr[j] = wtemp * wpr[j] - wi[j] * wpi[j] + wr[j];
            wi[j] = wi[j] * wpr[j] + wtemp * wpi[j] + wi[j];
        }
        p[i] = 0.5 * (sumcy * sumcy / sumc2 + sumsy * sumsy / sums) / var;
    }
    return p;
}

// Evenly spaced series (a column's positions, with and without missing
// cells; time columns of decimal steps, far from 0, with a repeated time)
// go to the transforms: every power as the direct sums give it, to 1e-10
// of itself or 1e-12 of the highest; the frequencies and the peak the
// same. The multiples of the Nyquist frequency 1/(2 step) (frequency
// indexes 4K, 8K, K steps from first to last time) are left to the test
// below: there the direct sums give noise.
TEST(LombPeriodogram, EvenlySpacedSeriesAgreeWithTheDirectSums) {
    struct Tcase {
        const char *what;
        int n;
        double t0, step;
        int gapevery; // every gapevery-th point left out (0: none)
        bool repeat;  // the third time given twice
    };
    const Tcase cases[] = {
        {"four points", 4, 1, 1, 0, false},
        {"three points", 3, 1, 1, 0, false},
        {"positions 1..10", 10, 1, 1, 0, false},
        {"positions 1..257", 257, 1, 1, 0, false},
        {"positions with missing cells", 300, 1, 1, 7, false},
        {"decimal steps", 200, 0.1, 0.1, 0, false},
        {"years", 150, 1850, 0.25, 5, false},
        {"a repeated time", 120, 3, 2, 0, true},
        {"1000 positions", 1000, 1, 1, 0, false},
    };
    std::mt19937_64 rng(190);
    std::normal_distribution<double> noise;
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> t, y;
        for (int i = 0; i < c.n; ++i) {
            if (c.gapevery > 0 && i % c.gapevery == c.gapevery - 1)
                continue;
            t.push_back(c.t0 + i * c.step);
            y.push_back(std::sin(0.37 * i) + noise(rng));
            if (c.repeat && i == 2) {
                t.push_back(t.back());
                y.push_back(noise(rng));
            }
        }
        TarrayE tt = vec1(t), yy = vec1(y);
        const int n = static_cast<int>(t.size());
        ASSERT_EQ(lombprepare(tt, yy, n), Tlomberror::none);
        const Tperiodogram r = period(tt, yy, n, lombofac, lombhifac, {});
        const std::vector<double> want = directpowers(tt, yy, n, lombofac, lombhifac);
        ASSERT_EQ(r.nout, static_cast<int>(want.size()) - 1);
        const long K = std::lround((tt[n] - tt[1]) / c.step);
        double highest = 0;
        for (int i = 1; i <= r.nout; ++i)
            highest = std::max(highest, want[static_cast<std::size_t>(i)]);
        int wantpeak = 0;
        const double fpeak = 0.49 * (lombhifac * 0.5 * n / (tt[n] - tt[1]));
        for (int i = 1; i <= r.nout; ++i) {
            const double w = want[static_cast<std::size_t>(i)];
            EXPECT_DOUBLE_EQ(r.px[i], i == 1 ? r.px[1] : r.px[i - 1] + 1.0 / (lombofac * (tt[n] - tt[1]))) << i;
            if (i % (4 * K) == 0)
                continue;
            EXPECT_NEAR(r.py[i], w, std::max(1e-10 * w, 1e-12 * highest)) << "frequency " << i << " of " << r.nout;
            if (r.px[i] <= fpeak && (wantpeak == 0 || w >= want[static_cast<std::size_t>(wantpeak)]))
                wantpeak = i;
        }
        EXPECT_EQ(r.jmax, wantpeak);
    }
}

// At the Nyquist frequency of evenly spaced times, 1/(2 step), every time
// falls on a zero of the shifted sine: the sine has no part in the fit, and
// the power is the cosine's alone, sum((-1)^j yy_j)^2 / (2 n var) (the
// cosines are +-1 in turn); at twice that frequency every cosine is the
// same and the centred values sum to 0, so the power is 0. Not the
// quotient of two roundings.
TEST(LombPeriodogram, PowerAtMultiplesOfTheNyquistFrequency) {
    for (int n : {10, 11, 64, 301}) {
        SCOPED_TRACE(n);
        std::mt19937_64 rng(n);
        std::normal_distribution<double> noise;
        std::vector<double> t, y;
        for (int i = 1; i <= n; ++i) {
            t.push_back(i);
            y.push_back(noise(rng));
        }
        TarrayE tt = vec1(t), yy = vec1(y);
        ASSERT_EQ(lombprepare(tt, yy, n), Tlomberror::none);
        const Tperiodogram r = period(tt, yy, n, lombofac, lombhifac, {});
        double ave = 0, var = 0, alternating = 0;
        for (int j = 1; j <= n; ++j)
            ave += yy[j];
        ave /= n;
        for (int j = 1; j <= n; ++j) {
            var += (yy[j] - ave) * (yy[j] - ave);
            alternating += (j % 2 == 0 ? 1 : -1) * (yy[j] - ave);
        }
        var /= n - 1;
        const int K = n - 1;
        ASSERT_GE(r.nout, 8 * K);
        EXPECT_NEAR(r.px[4 * K], 0.5, 1e-12);
        const double nyquist = alternating * alternating / (2 * n * var);
        EXPECT_NEAR(r.py[4 * K], nyquist, 1e-12 * std::max(nyquist, 1.0));
        EXPECT_NEAR(r.py[8 * K], 0.0, 1e-12);
    }
}

// Columns as the sheet gives them: cells from the column's first filled one,
// nullopt for a missing cell.
using Tcells = std::vector<std::optional<double>>;
Tcolumns columns(const std::vector<Tcells> &cols) {
    Tcolumns c;
    for (const Tcells &cells : cols) {
        auto col = std::make_unique<Tcolumn>();
        col->name = "c" + std::to_string(c.columnlist.size() + 1);
        col->nall = static_cast<int>(cells.size());
        col->vec = TarrayE(col->nall + 1);
        for (int i = 1; i <= col->nall; ++i)
            col->vec[i] = cells[static_cast<std::size_t>(i - 1)].value_or(MISSING);
        c.columnlist.push_back(std::move(col));
    }
    c.numcolumns = static_cast<int>(cols.size());
    return c;
}

TEST(LombSeries, PointsOfOneOrTwoColumns) {
    const auto none = std::nullopt;
    struct Tcase {
        const char *what;
        std::vector<Tcells> cols;
        std::vector<double> t, y;
    };
    const Tcase cases[] = {
        {"one column: positions count the missing cell", {{5, none, 7, 6}}, {1, 3, 4}, {5, 7, 6}},
        {"two columns: a pair with a missing cell is left out",
         {{0.5, 1.5, none, 4.0, 5.0}, {2, 3, 4, none, 6}},
         {0.5, 1.5, 5.0},
         {2, 3, 6}},
    };
    for (const Tcase &c : cases) {
        TarrayE t, y;
        int n = 0;
        ASSERT_EQ(lombpoints(columns(c.cols), t, y, n), Tlomberror::none) << c.what;
        ASSERT_EQ(n, static_cast<int>(c.t.size())) << c.what;
        for (int i = 1; i <= n; ++i) {
            EXPECT_EQ(t[i], c.t[static_cast<std::size_t>(i - 1)]) << c.what;
            EXPECT_EQ(y[i], c.y[static_cast<std::size_t>(i - 1)]) << c.what;
        }
    }
}

TEST(LombSeries, Refusals) {
    const auto none = std::nullopt;
    struct Tcase {
        std::vector<Tcells> cols;
        Tlomberror e;
        const char *message;
    };
    const Tcase cases[] = {
        {{}, Tlomberror::nocolumns, "No data selected"},
        {{{1, 2}, {3, 4}, {5, 6}}, Tlomberror::toomanycolumns, "One or two columns must be selected"},
        {{{1, 2, 3}, {3, 4}}, Tlomberror::unequal, "Equal number of values in the two columns required"},
        {{{none, 4, none}}, Tlomberror::toofew, "More than one value pair must be given"},
        {{{1, none, 3}, {none, 4, 5}}, Tlomberror::toofew, "More than one value pair must be given"},
        {{{2, 2, 2}, {1, 5, 3}}, Tlomberror::equaltimes, "All time values are equal"},
        // Values on a line leave nothing after the trend; constant ones too.
        {{{1, 2, 3, 4}, {3, 5, 7, 9}}, Tlomberror::zerovariance,
         "The series has zero variance after removing the trend"},
        {{{0.1, 0.2, 0.3}, {0.3, 0.5, 0.7}}, Tlomberror::zerovariance,
         "The series has zero variance after removing the trend"},
        {{{4, 4, 4}}, Tlomberror::zerovariance, "The series has zero variance after removing the trend"},
        {{{-1e308, 0, 1e308}, {1, 5, 2}}, Tlomberror::toolarge, "The time values are too large"},
    };
    for (const Tcase &c : cases) {
        TarrayE t, y;
        int n = 0;
        const Tlomberror e = lombseries(columns(c.cols), t, y, n);
        EXPECT_EQ(e, c.e) << c.message;
        EXPECT_STREQ(lombmessage(e), c.message);
    }
}

// The normalised power does not depend on the unit of the values: values
// near the largest double give the powers of ordinary ones.
TEST(LombSeries, HugeValuesGiveThePowersOfOrdinaryOnes) {
    std::vector<double> huge;
    for (double v : uneveny)
        huge.push_back(v * 4e307);
    const Tperiodogram a = lomb(unevent, uneveny), h = lomb(unevent, huge);
    for (int i = 1; i <= a.nout; ++i)
        EXPECT_NEAR(h.py[i], a.py[i], 1e-12 * a.py[a.jmax]) << i;
    EXPECT_EQ(h.jmax, a.jmax);
}

// Times in descending order give the same periodogram as ascending ones.
TEST(LombSeries, DescendingTimesGiveTheAscendingResult) {
    std::vector<double> rt(unevent.rbegin(), unevent.rend()), ry(uneveny.rbegin(), uneveny.rend());
    const Tperiodogram a = lomb(unevent, uneveny), d = lomb(rt, ry);
    ASSERT_EQ(a.nout, d.nout);
    // The mean is summed in the other order: equal to rounding.
    for (int i = 1; i <= a.nout; ++i)
        EXPECT_NEAR(a.py[i], d.py[i], 1e-12 * a.py[a.jmax]) << i;
    EXPECT_EQ(a.jmax, d.jmax);
    EXPECT_NEAR(a.prob, d.prob, 1e-12);
}

} // namespace
