// The computations of the multitaper window, the spectrogram, the Walsh
// transform and the smoothers, against SciPy/NumPy and R values written by
// gen_spectra_reference.py (spectra_reference.inc) and the worked cases of
// their definitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "numlib/multitaper.h"
#include "sheet/extraction.h"
#include "timeseries/mtspectrum.h"
#include "timeseries/smoothers.h"
#include "timeseries/spectrogram.h"
#include "timeseries/walsh.h"
#include "support/runclocks.h"

namespace {

#include "timeseries/spectra_reference.inc"

TarrayE vec1(const std::vector<double> &v) {
    TarrayE a(static_cast<int>(v.size()) + 1);
    for (std::size_t i = 0; i < v.size(); ++i)
        a[static_cast<int>(i) + 1] = v[i];
    return a;
}

// One column of values (MISSING for a gap).
Tcolumns onecolumn(const std::vector<double> &v) {
    Tcolumns c;
    auto col = std::make_unique<Tcolumn>();
    col->name = "x";
    col->datatype = "-";
    col->nall = static_cast<int>(v.size());
    col->vec = vec1(v);
    for (double x : v)
        col->n += isknown(x);
    for (std::size_t i = 0; i < v.size(); ++i)
        c.rownames.push_back("r" + std::to_string(i + 1));
    c.columnlist.push_back(std::move(col));
    c.numcolumns = 1;
    c.numrows = static_cast<int>(v.size());
    return c;
}

double largest(const std::vector<double> &v) {
    double m = 0;
    for (double x : v)
        m = std::max(m, std::fabs(x));
    return m;
}

// ---- multitaper window ----

TEST(MultitaperWindow, LengthsAndFrequencies) {
    struct Tcase {
        int n, pow2;
    } cases[] = {{2, 2}, {3, 4}, {7, 8}, {64, 64}, {65, 128}};
    for (const Tcase &c : cases)
        EXPECT_EQ(get_pow_2(c.n), c.pow2) << c.n;
    TarrayE v(65);
    for (int i = 1; i <= 64; ++i)
        v[i] = std::sin(0.3 * i);
    const Tmtresult r = multitapercompute(v, 64, 5);
    EXPECT_EQ(r.L, 128);
    EXPECT_EQ(r.m, 65);
    EXPECT_DOUBLE_EQ(r.freqvec[1], 0);
    EXPECT_DOUBLE_EQ(r.freqvec[65], 0.5);
}

// The taper weights of a series of 100 (5 points rise at each end) and of
// short series.
TEST(MultitaperWindow, CosineTaper) {
    const double w100[] = {0, 0.0955, 0.3455, 0.6545, 0.9045, 1};
    for (int k = 0; k <= 5; ++k) {
        EXPECT_NEAR(get_cos_taper(100, k, 0.05), w100[k], 5e-5) << k;
        EXPECT_NEAR(get_cos_taper(100, 99 - k, 0.05), w100[k], 5e-5) << k;
    }
    EXPECT_EQ(get_cos_taper(100, 50, 0.05), 1);
    EXPECT_EQ(get_cos_taper(100, -1, 0.05), 0);
    EXPECT_EQ(get_cos_taper(100, 101, 0.05), 0);
    // Below 22 points no point rises: only the ends are 0; two points give 1, 0.
    EXPECT_NEAR(get_cos_taper(21, 0, 0.05), 0, 1e-15);
    EXPECT_NEAR(get_cos_taper(21, 20, 0.05), 0, 1e-15);
    EXPECT_EQ(get_cos_taper(21, 1, 0.05), 1);
    EXPECT_NEAR(get_cos_taper(2, 0, 0.05), 1, 1e-15);
    EXPECT_NEAR(get_cos_taper(2, 1, 0.05), 0, 1e-15);
    TarrayE x(4);
    x[0] = 1;
    x[1] = 2;
    x[2] = 6;
    EXPECT_DOUBLE_EQ(remove_mean(x, 3), 3);
    EXPECT_DOUBLE_EQ(x[2], 3);
    EXPECT_EQ(remove_mean(x, 1), 0);
}

// The simple periodogram of a detrended series of 20 (L = 64) against R's
// spec.pgram on the tapered series (via NumPy's rfft, see the generator);
// the smoothed periodogram is the mean of its neighbours within h = 4 bins,
// frequency 0 and the Nyquist frequency left out.
TEST(MultitaperWindow, SimpleAndSmoothedPeriodogram) {
    TarrayE v;
    int n = 0;
    ASSERT_EQ(mtseries(onecolumn(mtseries20), v, n), Tmterror::none);
    ASSERT_EQ(n, 20);
    const Tmtresult r = multitapercompute(v, n, 5);
    ASSERT_EQ(r.m, 33);
    const double top = largest(mtsimple20);
    for (int i = 1; i <= 33; ++i)
        EXPECT_NEAR(r.naive_spec2[i], mtsimple20[static_cast<std::size_t>(i - 1)], 1e-12 * top) << i;
    auto mean = [&](int from, int to) {
        double s = 0;
        for (int j = from; j <= to; ++j)
            s += mtsimple20[static_cast<std::size_t>(j)];
        return s / (to - from + 1);
    };
    EXPECT_NEAR(r.smoothspec[1], mean(1, 4), 1e-12 * top);
    EXPECT_NEAR(r.smoothspec[11], mean(6, 14), 1e-12 * top);
    EXPECT_NEAR(r.smoothspec[33], mean(28, 31), 1e-12 * top);
}

// A sinusoid at a bin frequency stands out of the F statistic above the 99 %
// line; the degrees of freedom lie within 0..2K and nothing is NaN, down to
// the shortest series taken.
TEST(MultitaperWindow, FStatisticFindsALine) {
    const int n = 100;
    TarrayE v(n + 1);
    for (int i = 1; i <= n; ++i)
        v[i] = std::sin(2 * std::numbers::pi * 0.125 * i) + 0.3 * std::sin(1.3 * i * i);
    for (int K : {3, 4, 5}) {
        const Tmtresult r = multitapercompute(v, n, K);
        ASSERT_EQ(r.L, 256);
        // 0.125 = 32/256: element 33.
        EXPECT_GT(r.Fvalues[33], r.levels.p99) << K;
        for (int i = 1; i <= r.m; ++i)
            ASSERT_TRUE(std::isfinite(r.spec[i]) && std::isfinite(r.dof[i])) << K << " " << i;
    }
    const std::vector<double> seven = {1.2, 0.4, 2.2, 1.9, 0.3, 2.8, 1.1};
    for (int K : {3, 4, 5}) {
        TarrayE s;
        int m = 0;
        ASSERT_EQ(mtseries(onecolumn(seven), s, m), Tmterror::none);
        const Tmtresult r = multitapercompute(s, m, K);
        for (int i = 1; i <= r.m; ++i) {
            EXPECT_TRUE(std::isfinite(r.spec[i]) && !std::isnan(r.Fvalues[i]) && std::isfinite(r.dof[i]))
                << K << " " << i;
        }
    }
}

// qf(c(.95, .99), 2, 2K - 2) in R: 6.944272 18.000000, 5.143253 10.924767,
// 4.458970 8.649111; the constants keep the printed digits.
TEST(MultitaperWindow, FLevels) {
    struct Tcase {
        int K;
        double q95, q99;
    } cases[] = {{3, 6.944272, 18.0}, {4, 5.143253, 10.924767}, {5, 4.458970, 8.649111}};
    for (const Tcase &c : cases) {
        const Tflevels l = mtflevels(c.K);
        EXPECT_NEAR(l.p95, c.q95, 0.005) << c.K;
        EXPECT_NEAR(l.p99, c.q99, 0.005) << c.K;
    }
}

// The shortest series whose tapers of time-bandwidth 3 exist: SciPy's dpss(7,
// 3, 5) * sqrt(7), up to sign; six values are refused.
TEST(MultitaperWindow, ShortSeries) {
    TarrayE lambda(6), tapers(5 * 7 + 1), sums(6);
    dpsstapers(7, 5, lambda, mtbandwidth, tapers, sums);
    for (int k = 0; k < 5; ++k) {
        const double sign = tapers[k * 7] * dpss7[static_cast<std::size_t>(k * 7)] < 0 ? -1 : 1;
        for (int i = 0; i < 7; ++i)
            EXPECT_NEAR(sign * tapers[k * 7 + i], dpss7[static_cast<std::size_t>(k * 7 + i)], 1e-8) << k << " " << i;
    }
    struct Tcase {
        std::vector<double> values;
        Tmterror error;
    } cases[] = {
        {{1, 2, 3, 4, 5, 6}, Tmterror::tooshort},
        {{1, MISSING, 3, 4, 5, 6, 7}, Tmterror::tooshort},
        {{1, MISSING, MISSING}, Tmterror::toofew},
        {{1, 5, 2, 8, 3, 3, 9}, Tmterror::none},
    };
    for (const Tcase &c : cases) {
        TarrayE v;
        int n = 0;
        EXPECT_EQ(mtseries(onecolumn(c.values), v, n), c.error);
    }
    EXPECT_STREQ(mtmessage(Tmterror::tooshort), "At least 7 values must be given for the multitaper spectrum");
}

// ---- spectrogram ----

TEST(Spectrogram, WindowWeights) {
    struct Tcase {
        Tstftwindow kind;
        const std::vector<double> *ref;
    } cases[] = {{Tstftwindow::hanning, &hann16},
                 {Tstftwindow::hamming, &hamming16},
                 {Tstftwindow::blackmanharris, &blackmanharris16}};
    for (const Tcase &c : cases) {
        const TarrayE w = stftweights(c.kind, 16);
        for (int j = 1; j <= 16; ++j)
            EXPECT_NEAR(w[j], (*c.ref)[static_cast<std::size_t>(j - 1)], 1e-15) << j;
    }
    // Welch: 0 at the first sample, 1 at sample h + 1, symmetric about it.
    const TarrayE welch = stftweights(Tstftwindow::welch, 32);
    EXPECT_EQ(welch[1], 0);
    EXPECT_EQ(welch[17], 1);
    EXPECT_DOUBLE_EQ(welch[10], welch[24]);
    EXPECT_EQ(stftweights(Tstftwindow::rectangle, 32)[7], 1);
}

// The power at three positions (the first and last with zeros beyond the
// series) against NumPy's |fft(seg * hann, 4w)|^2 / (8w)^2.
TEST(Spectrogram, PowerAgainstNumPy) {
    TarrayE v;
    int N = 0;
    ASSERT_EQ(stftseries(onecolumn(stftseries40), v, N), Tstfterror::none);
    const Tspectrogram s = stftcompute(v, N, Tstftwindow::hanning, 32, {}, 1);
    ASSERT_FALSE(s.stopped);
    ASSERT_EQ(s.powmatrix.length(), 41);
    ASSERT_EQ(s.powmatrix.rowlength(), 65);
    for (auto [pos, ref] : {std::pair{1, &stftpower40_1}, {20, &stftpower40_20}, {40, &stftpower40_40}}) {
        const double top = largest(*ref);
        for (int k = 0; k < 64; ++k)
            EXPECT_NEAR(s.powmatrix[pos][k], (*ref)[static_cast<std::size_t>(k)], 1e-12 * top) << pos << " " << k;
    }
}

// Gaps are interpolated (leading ones take the first value); a straight line
// and a short column are refused.
TEST(Spectrogram, Series) {
    std::vector<double> x(32);
    for (int i = 0; i < 32; ++i)
        x[static_cast<std::size_t>(i)] = std::sin(0.7 * i) + 0.1 * i;
    std::vector<double> gaps = x;
    gaps[0] = MISSING;
    gaps[10] = MISSING;
    std::vector<double> filled = x;
    filled[0] = x[1];
    filled[10] = (x[9] + x[11]) / 2;
    TarrayE a, b;
    int N = 0;
    ASSERT_EQ(stftseries(onecolumn(gaps), a, N), Tstfterror::none);
    ASSERT_EQ(stftseries(onecolumn(filled), b, N), Tstfterror::none);
    for (int i = 1; i <= 32; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-13) << i;

    std::vector<double> line(40);
    for (int i = 0; i < 40; ++i)
        line[static_cast<std::size_t>(i)] = 3.5 + 0.25 * i;
    EXPECT_EQ(stftseries(onecolumn(line), a, N), Tstfterror::zerovariance);
    EXPECT_EQ(stftseries(onecolumn(std::vector<double>(40, 2.0)), a, N), Tstfterror::zerovariance);
    EXPECT_EQ(stftseries(onecolumn(std::vector<double>(31, 2.0)), a, N), Tstfterror::tooshort);
}

// Multitaper estimation leaves the top bin empty, which the picture shows at
// its floor of -8 octaves; the largest cell is at 0.
TEST(Spectrogram, MultitaperTopBinAndPicture) {
    TarrayE v;
    int N = 0;
    ASSERT_EQ(stftseries(onecolumn(stftseries40), v, N), Tstfterror::none);
    const Tspectrogram s = stftcompute(v, N, Tstftwindow::multitaper5, 32, {}, 1);
    double tmin = 0, tmax = 0;
    const TarrayDD m = stftimage(s, tmin, tmax);
    ASSERT_EQ(m.length(), 65);
    ASSERT_EQ(m.rowlength(), 41);
    for (int i = 1; i <= N; ++i) {
        EXPECT_EQ(s.powmatrix[i][63], 0);
        EXPECT_EQ(m[1][i], -8); // row 1: the top bin
        EXPECT_GT(s.powmatrix[i][0], 0);
    }
    EXPECT_EQ(tmin, -8);
    EXPECT_EQ(tmax, 0);
}

// Threads share the positions: any number gives the same matrix; the hooks
// hear every 200th position and can stop the run.
TEST(Spectrogram, ParallelEqualsSerialAndStops) {
    const int N = 1000;
    TarrayE v(N + 1);
    for (int i = 1; i <= N; ++i)
        v[i] = std::sin(0.0004 * i * i) + 0.2 * std::sin(2.1 * i);
    for (Tstftwindow kind : {Tstftwindow::hamming, Tstftwindow::multitaper3}) {
        const Tspectrogram one = stftcompute(v, N, kind, 64, {}, 1);
        const Tspectrogram four = stftcompute(v, N, kind, 64, {}, 4);
        for (int i = 1; i <= N; ++i)
            for (int k = 0; k < 128; ++k)
                ASSERT_EQ(one.powmatrix[i][k], four.powmatrix[i][k]) << i << " " << k;
    }
    // The hooks are asked by time: a clock that stands still has them asked
    // once, at the start; one that moves at every reading, before every
    // position (and once more when none is left), with the per cent done.
    std::vector<int> heard;
    Trunhooks hooks;
    hooks.progress = [&](int p) {
        heard.push_back(p);
        return true;
    };
    hooks.clock = stillclock();
    stftcompute(v, N, Tstftwindow::rectangle, 32, hooks, 1);
    EXPECT_EQ(heard, (std::vector<int>{0}));
    heard.clear();
    hooks.clock = steppingclock();
    stftcompute(v, N, Tstftwindow::rectangle, 32, hooks, 1);
    ASSERT_EQ(heard.size(), static_cast<std::size_t>(N) + 1);
    EXPECT_EQ(heard.front(), 0);
    EXPECT_EQ(heard[500], 50);
    EXPECT_EQ(heard.back(), 100);
    EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()));
    hooks.progress = [](int) { return false; };
    EXPECT_TRUE(stftcompute(v, N, Tstftwindow::rectangle, 32, hooks, 3).stopped);
}

// ---- Walsh transform ----

// Y = H X / L with the Hadamard rows in sequency order (SciPy); the fast
// transform against the Walsh functions summed directly.
TEST(WalshTransform, AgainstHadamard) {
    const Twalshresult r = walshcompute(vec1(walshbits13), 13);
    ASSERT_EQ(r.L, 16);
    ASSERT_EQ(r.sequency.length(), 10);
    for (int p = 1; p <= 9; ++p)
        EXPECT_DOUBLE_EQ(r.sequency[p], walshpower13[static_cast<std::size_t>(p - 1)]) << p;
    DynArray<std::int64_t> x(65), y;
    for (int j = 1; j <= 64; ++j)
        x[j] = (j * 37) % 11 - 5;
    WT(x, y);
    for (int i = 0; i < 64; ++i) {
        std::int64_t direct = 0;
        for (int j = 0; j < 64; ++j)
            direct += walsh(static_cast<std::uint32_t>(i), j / 64.0) ? x[j + 1] : -x[j + 1];
        EXPECT_EQ(y[i + 1], direct) << i;
    }
}

TEST(WalshTransform, WorkedCases) {
    struct Tcase {
        std::vector<double> values;
        std::vector<double> power;
        double peakseq, peakpower;
    } cases[] = {
        {{1, 0, 1, 0}, {0, 0, 1}, 0.5, 1},
        {{1, 1, 0, 0}, {0, 1, 0}, 0.25, 1},
        {{1, 1, 1, 1}, {1, 0, 0}, 0.25, 0},
        // Padding counts 0, a 0 in the data -1: X = 1 1 1 1 1 0 0 0 (powers
        // from SciPy's hadamard(8) in sequency order, as in the generator).
        {{1, 1, 1, 1, 1}, {0.390625, 0.15625, 0.03125, 0.03125, 0.015625}, 0.125, 0.15625},
        {{1, 1, 1, 1, 0}, {0.140625, 0.40625, 0.03125, 0.03125, 0.015625}, 0.125, 0.40625},
    };
    for (const Tcase &c : cases) {
        const Twalshresult r = walshcompute(vec1(c.values), static_cast<int>(c.values.size()));
        ASSERT_EQ(r.sequency.length(), static_cast<int>(c.power.size()) + 1);
        for (std::size_t p = 0; p < c.power.size(); ++p)
            EXPECT_DOUBLE_EQ(r.sequency[static_cast<int>(p) + 1], c.power[p]) << c.values.size() << " " << p;
        EXPECT_DOUBLE_EQ((r.peak - 1.0) / r.L, c.peakseq);
        EXPECT_DOUBLE_EQ(r.sequency[r.peak], c.peakpower);
    }
}

// 40,000 values need L = 65,536 (past a 16-bit sequency index): the powers
// add up to the mean square of the padded series (Parseval). A value that
// is not a finite number is refused by row; a huge one is coded in the
// series' own units.
TEST(WalshTransform, LongSeriesAndLimits) {
    std::vector<double> v(40000);
    double squares = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        v[i] = (i * 7919 % 13) < 6 ? 1 : 0;
        squares += 1;
    }
    const Twalshinput in = walshseries(onecolumn(v));
    ASSERT_EQ(in.error, Twalsherror::none);
    const Twalshresult r = walshcompute(in.vec, in.n);
    ASSERT_EQ(r.L, 65536);
    double total = 0;
    for (int p = 1; p < r.sequency.length(); ++p)
        total += r.sequency[p];
    // The two terms of sequency 0 and 1/2 are single; the others pairs.
    EXPECT_NEAR(total, squares / 65536, 1e-12);

    const double inf = std::numeric_limits<double>::infinity();
    const Twalshinput big = walshseries(onecolumn({1, 0, inf, 1, 0}));
    EXPECT_EQ(big.error, Twalsherror::toolarge);
    EXPECT_EQ(big.message, "Value too large for the Walsh transform (row r3)");
    EXPECT_EQ(walshseries(onecolumn({1, 0, 1e17, 1, 0})).error, Twalsherror::none);
    EXPECT_EQ(walshseries(onecolumn({1, 0, 1e300, 1, 0})).error, Twalsherror::none);
    EXPECT_EQ(walshseries(onecolumn({1, MISSING, 0, 1})).message, "At least four values must be given");
}

// A binary series in other units (0 and 2^k) is the binary series: the
// powers of the SciPy reference at every scale, with the same peak. Any
// series times 2^k gives the powers of the plain one, and the same refusal.
TEST(WalshTransform, EveryScaleGivesThePlainPowers) {
    const std::vector<double> mixed = {3, 0, 1.5, 2, 0.5, 3.75, 1, 2.5, 0, 3.25};
    const Twalshresult plain = walshcompute(vec1(mixed), 10);
    for (int k : {1, -1, 600, -600, 1000, -1070}) {
        std::vector<double> bits = walshbits13, values = mixed;
        for (double &x : bits)
            x = std::ldexp(x, k);
        for (double &x : values)
            x = std::ldexp(x, k);
        const Twalshinput in = walshseries(onecolumn(bits));
        ASSERT_EQ(in.error, Twalsherror::none) << k;
        const Twalshresult r = walshcompute(in.vec, in.n);
        ASSERT_EQ(r.sequency.length(), 10) << k;
        for (int p = 1; p <= 9; ++p)
            EXPECT_DOUBLE_EQ(r.sequency[p], walshpower13[static_cast<std::size_t>(p - 1)]) << k << " " << p;
        const Twalshresult m = walshcompute(vec1(values), 10);
        ASSERT_EQ(m.sequency.length(), plain.sequency.length());
        for (int p = 1; p < m.sequency.length(); ++p)
            EXPECT_EQ(m.sequency[p], plain.sequency[p]) << k << " " << p;
        EXPECT_EQ(m.peak, plain.peak) << k;
        values[2] = std::numeric_limits<double>::infinity();
        EXPECT_EQ(walshseries(onecolumn(values)).message, "Value too large for the Walsh transform (row r3)") << k;
    }
}

// ---- smoothers ----

std::vector<double> smoothed(Tsmoother kind, int points, double alpha = 0.5, double lambda = 1) {
    Tsmoothoptions o;
    o.kind = kind;
    o.points = points;
    o.alpha = alpha;
    o.lambda = lambda;
    const TarrayE y = smoothseries(vec1(smoothx), static_cast<int>(smoothx.size()), o);
    return {y.begin() + 1, y.end()};
}

// The series of 12 with its fifth value missing: zoo::rollapply (partial
// windows, centred) for the moving average and median, scripts of the
// definitions for the others; the missing position stays missing.
TEST(Smoothers, AgainstReferences) {
    struct Tcase {
        Tsmoother kind;
        int points;
        double lambda;
        const std::vector<double> *ref;
    } cases[] = {
        {Tsmoother::movingaverage, 3, 1, &smoothmean3},   {Tsmoother::movingaverage, 5, 1, &smoothmean5},
        {Tsmoother::movingaverage, 4, 1, &smoothmean5},   {Tsmoother::movingmedian, 3, 1, &smoothmedian3},
        {Tsmoother::movingmedian, 5, 1, &smoothmedian5},  {Tsmoother::gaussian, 7, 1, &smoothgauss7},
        {Tsmoother::savgol2, 7, 1, &smoothsg7_2},         {Tsmoother::savgol4, 3, 1, &smoothsg5_4},
        {Tsmoother::nonlocalmeans, 3, 0.72, &smoothnlm3}, {Tsmoother::nonlocalmeans, 5, -1.5, &smoothnlm5},
    };
    for (const Tcase &c : cases) {
        const std::vector<double> y = smoothed(c.kind, c.points, 0.5, c.lambda);
        ASSERT_EQ(y.size(), c.ref->size());
        for (std::size_t i = 0; i < y.size(); ++i)
            EXPECT_NEAR(y[i], (*c.ref)[i], 1e-12 * std::fabs((*c.ref)[i]))
                << smoothernames()[static_cast<std::size_t>(c.kind)] << " " << c.points << " at " << i + 1;
    }
}

// The moving median as it was first written, each window gathered and its
// median taken afresh: the known inputs at i - h .. i + h, sorted, the middle
// one or 0.5 (a + b) of the middle two. The sliding halves must give the same
// bits.
std::vector<double> windowmedians(const std::vector<double> &x, int points) {
    const int n = static_cast<int>(x.size());
    const int h = smoothpoints(points) / 2;
    std::vector<double> y = x;
    for (int i = 0; i < n; ++i) {
        if (!isknown(x[i]))
            continue;
        std::vector<double> v;
        for (int j = std::max(i - h, 0); j <= std::min(i + h, n - 1); ++j)
            if (isknown(x[j]))
                v.push_back(x[j]);
        std::sort(v.begin(), v.end());
        const std::size_t m = v.size();
        y[i] = m % 2 == 1 ? v[m / 2] : 0.5 * (v[m / 2 - 1] + v[m / 2]);
    }
    return y;
}

// Series that test the halves: ties (few distinct values, so removals meet
// equal values in both halves), runs of missing cells (windows of even
// counts, windows of one), infinities, series shorter than the window and a
// window of every width from the box's minimum to its maximum.
TEST(Smoothers, MovingMedianSlidesAsEachWindowAnew) {
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> ties, gaps, wide;
    for (int i = 0; i < 400; ++i) {
        ties.push_back((i * 7919) % 3);
        gaps.push_back(i % 11 < 4 ? MISSING : std::sin(0.37 * i) * 1e3 + (i % 5));
        wide.push_back(((i * 104729) % 1009) * 0.25 - 100);
    }
    struct Tcase {
        const char *what;
        std::vector<double> x;
        std::vector<int> points;
    } cases[] = {
        {"ties", ties, {3, 4, 5, 6, 11, 50, 201}},
        {"gaps", gaps, {3, 4, 5, 8, 9, 31, 200}},
        {"wide", wide, {3, 101, 500, 501}},
        {"infinities", {1, inf, -inf, 2, inf, 3, MISSING, -inf, 4, 4, inf}, {3, 4, 5, 7}},
        {"shorter than the window", {5, MISSING, 1, 2}, {3, 5, 9, 500}},
        {"one value", {7}, {3, 5}},
        {"all missing but one", {MISSING, MISSING, 2.5, MISSING}, {3, 5}},
    };
    for (const Tcase &c : cases)
        for (int points : c.points) {
            Tsmoothoptions o;
            o.kind = Tsmoother::movingmedian;
            o.points = points;
            const int n = static_cast<int>(c.x.size());
            const TarrayE y = smoothseries(vec1(c.x), n, o);
            const std::vector<double> want = windowmedians(c.x, points);
            for (int i = 0; i < n; ++i) {
                // Bit for bit; NaN (inf and -inf in the middle two) as NaN.
                const double expected = want[static_cast<std::size_t>(i)];
                if (std::isnan(expected))
                    EXPECT_TRUE(std::isnan(y[i + 1])) << c.what << " w " << points << " at " << i + 1;
                else
                    EXPECT_EQ(y[i + 1], expected) << c.what << " w " << points << " at " << i + 1;
            }
        }
}

// NaN has no place in an order: a window holding one gives NaN, the windows
// clear of it their medians, and the missing position stays missing.
TEST(Smoothers, MovingMedianOfAWindowWithNaNIsNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Tsmoothoptions o;
    o.kind = Tsmoother::movingmedian;
    o.points = 3;
    const TarrayE y = smoothseries(vec1({1, 5, 2, nan, 8, 3, 9, MISSING, 4}), 9, o);
    EXPECT_EQ(y[1], 3);
    EXPECT_EQ(y[2], 2);
    for (int i : {3, 4, 5})
        EXPECT_TRUE(std::isnan(y[i])) << i;
    EXPECT_EQ(y[6], 8);
    EXPECT_EQ(y[7], 6);
    EXPECT_EQ(y[8], MISSING);
    EXPECT_EQ(y[9], 4);
}

// The sliding smoothers and non-local means ask the hooks as they go: with a
// clock that moves a second at every reading each step asks; the per cents
// climb from 0 towards 100, and a stop on the third question ends the run
// there (the smoother is asked no more).
TEST(Smoothers, HearTheHooksByTime) {
    for (Tsmoother kind : {Tsmoother::movingaverage, Tsmoother::gaussian, Tsmoother::movingmedian,
                           Tsmoother::savgol2, Tsmoother::savgol4, Tsmoother::nonlocalmeans}) {
        for (int stopat : {0, 3}) {
            std::vector<int> asked;
            double now = 0;
            Trunhooks hooks;
            hooks.clock = [&now] { return now += 1; };
            hooks.progress = [&](int percent) {
                asked.push_back(percent);
                return stopat == 0 || static_cast<int>(asked.size()) < stopat;
            };
            Tsmoothoptions o;
            o.kind = kind;
            o.points = 3;
            smoothseries(vec1(smoothx), static_cast<int>(smoothx.size()), o, hooks);
            const auto name = smoothernames()[static_cast<std::size_t>(kind)];
            if (stopat > 0) {
                EXPECT_EQ(asked.size(), static_cast<std::size_t>(stopat)) << name;
                continue;
            }
            ASSERT_GE(asked.size(), 6u) << name;
            EXPECT_TRUE(std::is_sorted(asked.begin(), asked.end())) << name;
            EXPECT_LE(asked.front(), 10) << name;
            EXPECT_GE(asked.back(), 80) << name;
            EXPECT_LE(asked.back(), 100) << name;
        }
    }
}

// AR1 skips the gap without restarting: R's recursive filter on the known
// values; alpha 0 returns the input, 0.99 after a step from 0 to 1 gives
// 0.01, 0.0199, ...
TEST(Smoothers, AR1) {
    const std::vector<double> y = smoothed(Tsmoother::ar1, 3, 0.7);
    std::vector<double> known;
    for (std::size_t i = 0; i < y.size(); ++i)
        if (i != 4)
            known.push_back(y[i]);
    EXPECT_EQ(y[4], MISSING);
    for (std::size_t i = 0; i < known.size(); ++i)
        EXPECT_NEAR(known[i], smoothar1[i], 1e-12 * smoothar1[i]) << i;
    EXPECT_EQ(smoothed(Tsmoother::ar1, 3, 0.0), smoothx);
    Tsmoothoptions o;
    o.kind = Tsmoother::ar1;
    o.alpha = 0.99;
    const TarrayE s = smoothseries(vec1({0, 0, 1, 1, 1}), 5, o);
    EXPECT_NEAR(s[3], 0.01, 1e-15);
    EXPECT_NEAR(s[4], 0.0199, 1e-15);
}

// Interior Savitzky-Golay weights against scipy.signal.savgol_coeffs (the
// wrap-around order of savgol: k = 0 first, then -1, -2, .., then .., 2, 1).
TEST(Smoothers, SavitzkyGolayCoefficients) {
    struct Tcase {
        int np, M;
        const std::vector<double> *ref;
    } cases[] = {{5, 2, &savgol5_2}, {7, 2, &savgol7_2}, {7, 4, &savgol7_4}, {9, 4, &savgol9_4}};
    for (const Tcase &c : cases) {
        TarrayE coef(c.np + 1);
        savgol(coef, c.np, c.np / 2, c.np / 2, 0, c.M);
        for (int k = -c.np / 2; k <= c.np / 2; ++k)
            EXPECT_NEAR(coef[((c.np - k) % c.np) + 1], (*c.ref)[static_cast<std::size_t>(k + c.np / 2)], 1e-12)
                << c.np << " " << c.M << " " << k;
    }
}

TEST(Smoothers, EdgeCases) {
    EXPECT_EQ(smoothmaxpoints(2000), 500);
    EXPECT_EQ(smoothmaxpoints(1000), 500);
    EXPECT_EQ(smoothmaxpoints(999), 499);
    EXPECT_EQ(smoothmaxpoints(4), 3);
    EXPECT_EQ(smoothpoints(4), 5);
    EXPECT_EQ(smoothpoints(1), 3);
    EXPECT_EQ(smoothpoints(7), 7);
    EXPECT_FALSE(smoothlambdavalid(0));
    EXPECT_FALSE(smoothlambdavalid(1e-200));
    EXPECT_FALSE(smoothlambdavalid(std::nan("")));
    EXPECT_TRUE(smoothlambdavalid(-2));
    // Non-local means with 3 points leaves positions 1, 2 and n as they are.
    const std::vector<double> y = smoothed(Tsmoother::nonlocalmeans, 3, 0.5, 0.72);
    EXPECT_EQ(y[0], smoothx[0]);
    EXPECT_EQ(y[1], smoothx[1]);
    EXPECT_EQ(y[11], smoothx[11]);
    EXPECT_NE(y[2], smoothx[2]);
    // Every smoother keeps the gap.
    for (std::size_t k = 0; k < smoothernames().size(); ++k)
        EXPECT_EQ(smoothed(static_cast<Tsmoother>(k), 5, 0.5, 1)[4], MISSING) << k;
}

} // namespace
