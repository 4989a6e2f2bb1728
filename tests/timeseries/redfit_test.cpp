// REDFIT without a window: the persistence search against SciPy's bounded
// minimiser and the segment's tau (gen_redfit_reference.py), tau of a long
// AR(1) series, the spectrum against SciPy's lombscargle, the sizes, window
// weights, bandwidth and degrees of freedom, the chi-square factors against
// R's qchisq, the areas, the Monte Carlo levels rebuilt from a stub source,
// the runs interval, the refusals, and the series from one or two columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/rtlrandom.h"
#include "timeseries/redfit.h"

namespace {

#include "timeseries/redfit_reference.inc"

using namespace redfit;

TarrayE vec(const std::vector<double> &v) {
    TarrayE a(static_cast<int>(v.size()) + 1);
    for (std::size_t i = 0; i < v.size(); ++i)
        a[static_cast<int>(i) + 1] = v[i];
    return a;
}

// Uniform deviates from the run-time generator's sequence at a fixed seed,
// counted.
struct Tstub {
    Trtlstream s;
    explicit Tstub(uint32_t seed) { s.state = seed; }
    Trunhooks hooks() {
        Trunhooks h;
        h.uniforms = [this](double *out, int32_t count) {
            for (int32_t i = 0; i < count; ++i)
                out[i] = s.next();
        };
        return h;
    }
};

// ---- persistence -------------------------------------------------------

// The three searches on the reference's scaled segment, whose only minimum
// lies above 1/e: the third search ends at its upper end, 1/e.
TEST(RedfitPersistence, BrentAgainstBoundedMinimiser) {
    const TarrayE t = vec(pertscal), x = vec(perxscal);
    const int n = static_cast<int>(pertscal.size());
    constexpr double a1 = 0.367879441;
    const double starts[3][3] = {{-2, a1, 2}, {a1, (a1 + 1) / 2, 2}, {-2, (a1 - 1) / 2, a1}};
    Tdialogrecorder rec;
    Tflags flags;
    for (int k = 0; k < 3; ++k) {
        double xmin = 0;
        const double f = brent(starts[k][0], starts[k][1], starts[k][2], 3e-8, xmin, t, x, n, flags);
        EXPECT_NEAR(xmin, perminima[k], 1e-6) << k;
        // At 1/e, the end of the third search, the sum still falls: its
        // value follows the abscissa's 1e-6 to about 1e-9 relative.
        EXPECT_NEAR(f, ls(perminima[k], t, x, n), 1e-8 * f) << k;
    }
    double amin = 0;
    int nmu = -1;
    minls(n, t, x, amin, nmu, flags);
    EXPECT_NEAR(amin, perminima[0], 1e-6);
    EXPECT_EQ(nmu, 0);
    EXPECT_EQ(flags.ierr, 0);
    EXPECT_TRUE(rec.shown().empty());
}

// The segment's tau, and the whole series' tau with one segment (bias
// correction and the mean spacing), from the raw points.
TEST(RedfitPersistence, TauOfOneSegment) {
    const TarrayE t = vec(pertimes), x = vec(pervalues);
    const int n = static_cast<int>(pertimes.size());
    Tdialogrecorder rec;
    Tflags flags;
    EXPECT_NEAR(gettau(t, x, n, 1, flags), pertau, 1e-6 * pertau);
    EXPECT_EQ(flags.ierr, 0);
    EXPECT_TRUE(rec.shown().empty());
}

// An AR(1) series with coefficient 0.5 per unit time at unit spacing:
// tau = 1 / ln 2.
TEST(RedfitPersistence, LongAr1Series) {
    const int np = 2000;
    Tstub stub(12345);
    const Trunhooks hooks = stub.hooks();
    Tgasdev cache;
    TarrayE t(np + 1), x(np + 1);
    for (int i = 1; i <= np; ++i) {
        t[i] = i;
        x[i] = (i > 1 ? 0.5 * x[i - 1] : 0.0) + gasdev(cache, hooks);
    }
    Tdialogrecorder rec;
    Tflags flags;
    const double tau = gettau(t, x, np, 1, flags);
    EXPECT_EQ(flags.ierr, 0);
    EXPECT_NEAR(tau, 1 / std::numbers::ln2, 0.25);
}

// Values alternating in sign: every segment's first coefficient is negative,
// replaced by 0.05 with one warning in the whole computation.
TEST(RedfitPersistence, NegativeLagOneWarnsOnce) {
    const int np = 60;
    TarrayE t(np + 1), x(np + 1);
    for (int i = 1; i <= np; ++i) {
        t[i] = i + 0.2 * std::sin(1.3 * i);
        x[i] = (i % 2 ? 1.0 : -1.0) * (1 + 0.3 * std::sin(0.7 * i));
    }
    Tdialogrecorder rec;
    Tflags flags;
    gettau(t, x, np, 3, flags);
    int warnings = 0;
    for (const auto &s : rec.shown())
        warnings += s.text == "Warning: rho estimation: < 0";
    EXPECT_EQ(warnings, 1);
    // The flag keeps every later estimation warning away.
    EXPECT_FALSE(flags.showerr);
    for (const auto &s : rec.shown())
        EXPECT_EQ(s.text.rfind("Estimation problem", 0), std::string::npos) << s.text;
}

// ---- spectrum ----------------------------------------------------------

TEST(RedfitSpectrum, OneSegmentAgainstLombScargle) {
    const TarrayE t = vec(spectimes), x = vec(specvalues);
    const int np = static_cast<int>(spectimes.size());
    const Ttables tb = buildtables(t, np, specofac, 1.0, 1, 0, 1);
    ASSERT_EQ(tb.sz.nfreq, specnfreq);
    TarrayE gxx(tb.sz.nfreq + 1);
    spectr(tb, x, gxx);
    const double top = *std::max_element(specgxx.begin(), specgxx.end());
    for (int i = 2; i <= specnfreq; ++i)
        EXPECT_NEAR(gxx[i], specgxx[static_cast<std::size_t>(i - 2)], 1e-9 * top) << i;
    // The zero frequency of detrended values with equal weights: 0.
    EXPECT_NEAR(gxx[1], 0, 1e-20 * top + 1e-12);
}

TEST(RedfitSpectrum, Sizes) {
    TarrayE t(101);
    for (int i = 1; i <= 100; ++i)
        t[i] = i;
    const Tredfitsizes s = redfitsizes(t, 100, 2, 1, 3);
    EXPECT_EQ(s.nseg, 50);
    EXPECT_NEAR(s.df, 0.01, 1e-15);
    EXPECT_EQ(s.nfreq, 51);
    EXPECT_EQ(redfitsizes(t, 100, 2, 1, 1).nseg, 100);
}

// The squares of a segment's weights sum to nseg for every window, on even
// and uneven times; the rectangle's are all 1.
TEST(RedfitSpectrum, WindowWeights) {
    for (bool uneven : {false, true}) {
        TarrayE t(38);
        for (int j = 1; j <= 37; ++j)
            t[j] = j + (uneven ? 0.4 * std::sin(2.1 * j) : 0.0);
        for (int iwin = 0; iwin < 5; ++iwin) {
            const TarrayE w = winwgt(t, iwin);
            double s = 0;
            for (int j = 1; j <= 37; ++j)
                s += w[j] * w[j];
            EXPECT_NEAR(s, 37, 1e-11) << iwin << uneven;
            if (iwin == 0) {
                for (int j = 1; j <= 37; ++j)
                    EXPECT_NEAR(w[j], 1, 1e-15);
            }
        }
    }
}

TEST(RedfitSpectrum, BandwidthAndDegreesOfFreedom) {
    EXPECT_NEAR(getdof(0, 1), 2, 1e-15);
    EXPECT_NEAR(getdof(0, 2), 3.2, 1e-15);
    EXPECT_NEAR(winbw(2, 0.01, 2), 0.04, 1e-15);
    EXPECT_EQ(winbw(5, 0.01, 2), 0);
}

// ---- the test ----------------------------------------------------------

// A series of np points at uneven times (or at 1, 2, ..) with a cycle and
// red noise from the stub.
void series(int np, TarrayE &t, TarrayE &x, uint32_t seed = 7, bool even = false) {
    Tstub stub(seed);
    const Trunhooks h = stub.hooks();
    Tgasdev cache;
    t = TarrayE(np + 1);
    x = TarrayE(np + 1);
    double mean = 0;
    for (int i = 1; i <= np; ++i) {
        t[i] = even ? i : i + 0.3 * std::sin(1.7 * i);
        x[i] = (i > 1 ? 0.6 * x[i - 1] : 0.0) + gasdev(cache, h) + std::sin(2 * std::numbers::pi * t[i] / 9);
        mean += x[i];
    }
    for (int i = 1; i <= np; ++i)
        x[i] -= mean / np;
}

// Factors against R 4.2: qchisq(1 - alpha, dof) / dof, alpha = 0.2, 0.1,
// 0.05, 0.01 and 1/nseg, dof from getdof.
TEST(RedfitTest, ChiSquareFactors) {
    struct Tcase {
        int np, n50, iwin;
        double dof, f[5];
    };
    const Tcase cases[] = {
        {60, 1, 0, 2, {1.609437912, 2.302585093, 2.995732274, 4.605170186, 4.094344562}},
        {60, 2, 0, 3.2, {1.536186475, 2.051364556, 2.549587267, 3.669960306, 3.036975681}},
        {60, 3, 2, 5.7848870468665838, {1.432585182, 1.788293044, 2.120812311, 2.843016249, 2.308122587}},
        {60, 2, 4, 3.9634726361849193, {1.498773375, 1.949063585, 2.378833133, 3.332583563, 2.795492072}},
    };
    Tdialogrecorder rec;
    for (const Tcase &c : cases) {
        TarrayE t, x;
        series(c.np, t, x);
        Tstub stub(99);
        Tredfitoptions o;
        o.n50 = c.n50;
        o.iwin = c.iwin;
        const Tredfitresult r = redfitcompute(t, x, c.np, o, stub.hooks());
        ASSERT_EQ(r.status, Tredfitstatus::ok) << c.n50 << " " << c.iwin;
        EXPECT_NEAR(r.dof, c.dof, 1e-12);
        const double got[5] = {r.fac80, r.fac90, r.fac95, r.fac99, r.faccrit};
        for (int k = 0; k < 5; ++k)
            EXPECT_NEAR(got[k], c.f[k], 1e-3 * c.f[k]) << c.n50 << " " << c.iwin << " " << k;
        EXPECT_NEAR(r.alphacrit, 1.0 / r.nseg, 1e-15);
    }
}

// The theoretical spectrum and the surrogates' average have the data's area;
// the corrected spectrum is gxx / corr.
TEST(RedfitTest, AreasEqualTheVariance) {
    TarrayE t, x;
    series(120, t, x);
    Tstub stub(5);
    Tredfitoptions o;
    o.n50 = 3;
    o.iwin = 1;
    Tdialogrecorder rec;
    const Tredfitresult r = redfitcompute(t, x, 120, o, stub.hooks());
    ASSERT_EQ(r.status, Tredfitstatus::ok);
    const double df = r.freq[2] - r.freq[1];
    double gxx = 0, th = 0, avg = 0;
    for (int i = 1; i <= r.nout; ++i) {
        gxx += r.gxx[i] * df;
        th += r.gredth[i] * df;
        avg += r.corr[i] * r.gredth[i] * df;
        EXPECT_NEAR(r.gxxc[i], r.gxx[i] / r.corr[i], 1e-12 * r.gxx[i]);
    }
    EXPECT_NEAR(r.varx, gxx, 1e-12 * gxx);
    EXPECT_NEAR(th, r.varx, 1e-12 * r.varx);
    EXPECT_NEAR(avg, r.varx, 1e-12 * r.varx);
}

// The Monte Carlo levels are ranks 800, 900, 950 and 990 of the 1000 scaled
// surrogate spectra over corr, the surrogates drawn from the stub in order;
// the same on one thread and on four.
TEST(RedfitTest, MonteCarloLevelsFromAStubSource) {
    const int np = 80;
    TarrayE t, x;
    series(np, t, x);
    Tredfitoptions o;
    o.n50 = 2;
    o.iwin = 2;
    o.mctest = true;
    Tdialogrecorder rec;
    o.threads = 1;
    Tstub one(2024);
    const Tredfitresult r = redfitcompute(t, x, np, o, one.hooks());
    ASSERT_EQ(r.status, Tredfitstatus::ok);
    o.threads = 4;
    Tstub four(2024);
    const Tredfitresult r4 = redfitcompute(t, x, np, o, four.hooks());
    EXPECT_EQ(r4.ci95, r.ci95);
    EXPECT_EQ(r4.ci99, r.ci99);
    EXPECT_EQ(r4.corr, r.corr);

    // The same surrogates, drawn from the stub one after the other.
    Tstub again(2024);
    const Trunhooks h = again.hooks();
    Tgasdev cache;
    const Ttables tb = buildtables(t, np, o.ofac, 1.0, o.n50, o.iwin, 1);
    const int nout = r.nout;
    const double df = r.freq[2] - r.freq[1];
    std::vector<std::vector<double>> byfreq(static_cast<std::size_t>(nout) + 1);
    TarrayE red(np + 1), work(nout + 1);
    for (int k = 1; k <= 1000; ++k) {
        makear1(t, np, r.tau, red, cache, h);
        spectr(tb, red, work);
        double s = 0;
        for (int i = 1; i <= nout; ++i)
            s += work[i];
        for (int i = 1; i <= nout; ++i)
            byfreq[static_cast<std::size_t>(i)].push_back(work[i] * r.varx / (df * s));
    }
    EXPECT_EQ(again.s.draws, one.s.draws);
    for (int i = 1; i <= nout; ++i) {
        std::vector<double> &v = byfreq[static_cast<std::size_t>(i)];
        std::sort(v.begin(), v.end());
        EXPECT_NEAR(r.ci80[i], v[799] / r.corr[i], 1e-12 * r.ci80[i]) << i;
        EXPECT_NEAR(r.ci90[i], v[899] / r.corr[i], 1e-12 * r.ci90[i]) << i;
        EXPECT_NEAR(r.ci95[i], v[949] / r.corr[i], 1e-12 * r.ci95[i]) << i;
        EXPECT_NEAR(r.ci99[i], v[989] / r.corr[i], 1e-12 * r.ci99[i]) << i;
    }
}

// Without Monte Carlo one surrogate series is still drawn, and the levels
// are 0.
TEST(RedfitTest, WithoutMonteCarloOneSurrogate) {
    const int np = 50;
    TarrayE t, x;
    series(np, t, x);
    Tstub stub(3);
    Tdialogrecorder rec;
    const Tredfitresult r = redfitcompute(t, x, np, Tredfitoptions{}, stub.hooks());
    ASSERT_EQ(r.status, Tredfitstatus::ok);
    // np normals from pairs of accepted uniform pairs: at least np draws.
    EXPECT_GE(stub.s.draws, np);
    EXPECT_LT(stub.s.draws, 4 * np);
    for (int i = 1; i <= r.nout; ++i)
        EXPECT_EQ(r.ci80[i] + r.ci90[i] + r.ci95[i] + r.ci99[i], 0);
}

// The runs interval for nout 51 and 101, shown only for the rectangle,
// oversampling 1, one segment and Monte Carlo; the false-alarm level
// 1 - 1/nseg. At unit spacing nout = trunc(ofac nseg / 2 + 1) holds
// exactly (at uneven times the quotient can fall just below the whole
// number and the truncation lose a frequency).
TEST(RedfitTest, RunsIntervalAndFalseAlarm) {
    struct Tcase {
        int np, n50, iwin;
        double ofac;
        bool mc;
        int nout, low, high;
        bool shown;
    };
    const Tcase cases[] = {
        {100, 1, 0, 1, true, 51, 18, 33, true},   {200, 1, 0, 1, true, 101, 41, 61, true},
        {100, 1, 0, 1, false, 51, 18, 33, false}, {100, 1, 1, 1, true, 51, 18, 33, false},
        {100, 1, 0, 2, true, 101, 41, 61, false}, {150, 2, 0, 1, true, 51, 18, 33, false},
    };
    Tdialogrecorder rec;
    for (const Tcase &c : cases) {
        TarrayE t, x;
        series(c.np, t, x, 7, true);
        Tstub stub(11);
        Tredfitoptions o;
        o.n50 = c.n50;
        o.iwin = c.iwin;
        o.ofac = c.ofac;
        o.mctest = c.mc;
        const Tredfitresult r = redfitcompute(t, x, c.np, o, stub.hooks());
        ASSERT_EQ(r.status, Tredfitstatus::ok);
        EXPECT_EQ(r.nout, c.nout);
        EXPECT_EQ(r.runslow, c.low);
        EXPECT_EQ(r.runshigh, c.high);
        EXPECT_EQ(r.runsshown, c.shown) << c.np << c.iwin << c.ofac << c.mc;
        EXPECT_GE(r.runs, 1);
        EXPECT_LE(r.runs, r.nout);
        if (c.np == 100 && c.n50 == 1) {
            EXPECT_NEAR((1 - r.alphacrit) * 100, 99, 1e-12);
        }
    }
}

// Progress asked by time: with a clock that moves at every reading, at the
// start, while the tables are made (their pages filled and their rows,
// each segment's frequencies: at 6000 points they took 9 to 18 s without a
// question, so Stop waited that long), before every block of 100 simulations (0, 10, ... 90) and between
// the frequencies of its spectra, the per cent rising. Hooks that say stop
// at their k-th question, at the start, in the tables, a block's start or
// inside its spectra, are asked k times and leave nothing valid.
TEST(RedfitTest, HooksHearProgressAndStop) {
    TarrayE t, x;
    series(40, t, x);
    Tstub stub(1);
    Trunhooks h = stub.hooks();
    h.clock = [now = 0.0]() mutable { return now += 1.0; };
    std::vector<int> heard;
    h.progress = [&](int p) {
        heard.push_back(p);
        return true;
    };
    Tredfitoptions o;
    o.mctest = true;
    o.n50 = 1;
    o.threads = 1;
    Tdialogrecorder rec;
    const Tredfitresult whole = redfitcompute(t, x, 40, o, h);
    EXPECT_EQ(whole.status, Tredfitstatus::ok);
    const int perblock = 1 + whole.nout;
    // The tables' two arrays of cosines and sines (a step each at 40
    // points), then their rows.
    const int tablerows = 2 + o.n50 * (whole.nout - 1);
    ASSERT_EQ(heard.size(), 1u + static_cast<std::size_t>(tablerows) + 10u * static_cast<std::size_t>(perblock));
    EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()));
    for (int b = 0; b < 10; ++b)
        EXPECT_EQ(heard[static_cast<std::size_t>(1 + tablerows + b * perblock)], 10 * b);
    EXPECT_EQ(heard.back(), 99);
    for (const int stopat : {1, 2, 3, 1 + tablerows, 2 + tablerows, 3 + tablerows, 2 + tablerows + perblock,
                             1 + tablerows + 10 * perblock}) {
        SCOPED_TRACE(stopat);
        int asked = 0;
        h.progress = [&asked, stopat](int) { return ++asked < stopat; };
        EXPECT_EQ(redfitcompute(t, x, 40, o, h).status, Tredfitstatus::stopped);
        EXPECT_EQ(asked, stopat);
    }
}

// Short segments and tables beyond the memory budget are refused before
// anything is allocated.
TEST(RedfitTest, Refusals) {
    TarrayE t(6001);
    for (int i = 1; i <= 6000; ++i)
        t[i] = i;
    Tredfitoptions o;
    o.n50 = 10;
    EXPECT_EQ(redfitrefusal(t, 9, o), "At least 5 points per segment required; use fewer segments");
    EXPECT_EQ(redfitrefusal(t, 30, o), ""); // nseg = 5
    o.n50 = 1;
    o.ofac = 64;
    const std::string big = redfitrefusal(t, 6000, o);
    EXPECT_EQ(big.rfind("This computation needs ", 0), 0u) << big;
    EXPECT_NE(big.find(" MB, more than the limit of 4096 MB"), std::string::npos) << big;
    // About 37 GB: 2 (nseg + 1)(nfreq + 1)(n50 + 1) doubles, nfreq about 192,000.
    EXPECT_GT(redfitbytes(t, 6000, o), 36'000'000'000LL);
    EXPECT_LT(redfitbytes(t, 6000, o), 38'000'000'000LL);
    o.ofac = 1;
    EXPECT_EQ(redfitrefusal(t, 6000, o), "");
    // Times whose span overflows give no frequency step.
    TarrayE wide = vec({-1e308, -5e307, 0, 6e307, 1e308, 1.5e308});
    EXPECT_EQ(redfitrefusal(wide, 6, o), "The time values are too large");
    Tdialogrecorder rec;
    o.ofac = 64;
    EXPECT_EQ(redfitcompute(t, t, 6000, o, Trunhooks{}).status, Tredfitstatus::refused);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{big});
}

// A minimum of the least-squares sum outside (0, 1) gives no persistence:
// the computation ends with "Error in GETTAU" after the warning, and a later
// one on good data succeeds.
TEST(RedfitTest, GettauFailureThenSuccess) {
    const int np = 40;
    TarrayE t(np + 1), x(np + 1);
    for (int i = 1; i <= np; ++i) {
        t[i] = i;
        x[i] = i % 2 ? 1.0 : -1.0;
    }
    Tdialogrecorder rec;
    Tstub stub(4);
    Tredfitoptions o;
    o.n50 = 1;
    const Tredfitresult bad = redfitcompute(t, x, np, o, stub.hooks());
    EXPECT_EQ(bad.status, Tredfitstatus::gettaufailed);
    ASSERT_FALSE(rec.errors().empty());
    EXPECT_EQ(rec.errors().back(), "Error in GETTAU");
    EXPECT_EQ(rec.shown().front().text, "Warning: rho estimation: < 0");
    rec.clear();
    TarrayE t2, x2;
    series(np, t2, x2);
    EXPECT_EQ(redfitcompute(t2, x2, np, o, stub.hooks()).status, Tredfitstatus::ok);
    EXPECT_TRUE(rec.errors().empty());
}

// ---- the series --------------------------------------------------------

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

TEST(RedfitSeries, PointsAndRefusals) {
    const auto none = std::nullopt;
    struct Tcase {
        const char *what;
        std::vector<Tcells> cols;
        Tredfiterror e;
        std::vector<double> t, x;
    };
    Tcells many(6001), ts(6001), xs(6001);
    for (int i = 0; i < 6001; ++i) {
        many[static_cast<std::size_t>(i)] = i * 0.5;
        ts[static_cast<std::size_t>(i)] = i;
        xs[static_cast<std::size_t>(i)] = std::sin(i);
    }
    Tcells most(many.begin(), many.end() - 1);
    const Tcase cases[] = {
        {"one column, centred on 4", {{3, none, 5, 4}}, Tredfiterror::none, {1, 3, 4}, {-1, 1, 0}},
        {"two columns sorted by time", {{3, 1, 2}, {1, 2, 6}}, Tredfiterror::none, {1, 2, 3}, {-1, 3, -2}},
        {"no columns", {}, Tredfiterror::nocolumns, {}, {}},
        {"three columns", {{1, 2}, {1, 2}, {1, 2}}, Tredfiterror::toomanycolumns, {}, {}},
        {"unequal", {{1, 2, 3}, {1, 2}}, Tredfiterror::unequal, {}, {}},
        {"one pair", {{1, none}, {1, 2}}, Tredfiterror::toofew, {}, {}},
        {"6001 values", {many}, Tredfiterror::toolong, {}, {}},
        {"6001 pairs", {ts, xs}, Tredfiterror::toolong, {}, {}},
        {"equal times after sorting", {{5, 1, 3, 1}, {1, 2, 3, 4}}, Tredfiterror::duplicates, {}, {}},
    };
    for (const Tcase &c : cases) {
        TarrayE t, x;
        int np = -1;
        const Tredfiterror e = redfitseries(columns(c.cols), t, x, np);
        EXPECT_EQ(e, c.e) << c.what;
        if (e != Tredfiterror::none || c.e != Tredfiterror::none)
            continue;
        ASSERT_EQ(np, static_cast<int>(c.t.size())) << c.what;
        for (int i = 1; i <= np; ++i) {
            EXPECT_EQ(t[i], c.t[static_cast<std::size_t>(i - 1)]) << c.what;
            EXPECT_NEAR(x[i], c.x[static_cast<std::size_t>(i - 1)], 1e-15) << c.what;
        }
    }
    TarrayE t, x;
    int np = 0;
    EXPECT_EQ(redfitseries(columns({most}), t, x, np), Tredfiterror::none);
    EXPECT_EQ(np, 6000);
    const std::pair<Tredfiterror, const char *> texts[] = {
        {Tredfiterror::nocolumns, "No data selected"},
        {Tredfiterror::toomanycolumns, "One or two columns must be selected"},
        {Tredfiterror::unequal, "Equal number of values in the two columns required"},
        {Tredfiterror::toolong, "Max N=6000 for REDFIT"},
        {Tredfiterror::toofew, "More than one value pair must be given"},
        {Tredfiterror::duplicates, "Duplicate time values not supported"},
    };
    for (auto [e, text] : texts)
        EXPECT_STREQ(redfitmessage(e), text);
}

} // namespace
