// The equiripple FIR design and the filter window's computations: designs of
// the four types at odd and even lengths against scipy.signal.remez, the
// default lowpass's grid and ripples, the response against numpy's fft, the
// filtering against numpy.convolve (gen_firfilter_reference.py,
// firfilter_reference.inc); the exchange's search on small hand-made error
// curves; the corrections of the settings and a sweep over them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "timeseries/firfilter.h"
#include "timeseries/remez.h"

namespace {

#include "timeseries/firfilter_reference.h"

const Tdesigncase &reference(const std::string &name, int N) {
    for (const Tdesigncase &c : kDesigns)
        if (c.name == name && c.N == N)
            return c;
    throw std::runtime_error("no reference design " + name);
}

Tfiltersettings settingsof(const Tdesigncase &c) {
    Tfiltersettings s;
    s.type = c.type;
    s.startfreq = c.f1;
    s.endfreq = c.f2;
    s.transition = c.t;
    s.tapn = c.N;
    return s;
}

// The series of the generator: x_i = sin(0.7 i) + 0.3 i, i = 1..n.
TarrayE series(int n) {
    TarrayE x(n + 1, 0.0);
    for (int i = 1; i <= n; ++i)
        x[i] = std::sin(0.7 * i) + 0.3 * i;
    return x;
}

// scipy.signal.remez(N, bands, desired, weight=w, fs=1, grid_density=16,
// maxiter=80) for lowpass, highpass, bandpass and bandstop at 5, 67 and 255
// taps and lowpass and bandpass also at 6, 66 and 254, through the window's
// settings (already consistent, so the corrections leave them). Where the
// first pass meets two non-alternating neighbours of nearly equal error,
// scipy's search may keep the other one than ours (which removes the smaller
// of those walked): the three-band cases are chosen where both take the same
// extremals; the rest agree to rounding.
TEST(FirDesign, AgreesWithScipyRemez) {
    for (const Tdesigncase &c : kDesigns) {
        SCOPED_TRACE(std::string(c.name) + " N=" + std::to_string(c.N));
        Tfiltersettings s = settingsof(c);
        correctfilter(s);
        ASSERT_NEAR(s.startfreq, c.f1, 1e-15);
        ASSERT_NEAR(s.endfreq, c.f2, 1e-15);
        ASSERT_EQ(s.tapn, c.N);
        const Tfirdesign d = designfilter(s);
        EXPECT_FALSE(d.filterfailed);
        ASSERT_EQ(d.h.size(), c.h.size());
        for (std::size_t n = 0; n < c.h.size(); ++n) {
            EXPECT_NEAR(d.h[n], c.h[n], 1e-9) << "n=" << n;
            EXPECT_EQ(d.h[n], d.h[c.h.size() - 1 - n]) << "symmetry at n=" << n;
        }
    }
}

// The default lowpass: r = 34, a grid of 109 + 413 points, convergence, and
// ripples of about 0.0709 in the pass band and 0.0142 (a fifth, by the
// weights) in the stop band, as scipy's design shows them.
TEST(FirDesign, DefaultLowpass) {
    const std::vector<double> bands = {0, 0.1, 0.12, 0.5}, des = {1, 0}, weight = {1, 5};
    const int r = 67 / 2 + 1;
    ASSERT_EQ(r, 34);
    const Tremezgrid g = CreateDenseGrid(r, 2, bands, des, weight);
    ASSERT_EQ(g.Grid.size(), 522u);
    EXPECT_EQ(std::count(g.D.begin(), g.D.end(), 1.0), 109);
    EXPECT_EQ(g.Grid[108], 0.1);
    EXPECT_EQ(g.Grid[109], 0.12);
    EXPECT_EQ(g.Grid[521], 0.5);

    std::vector<double> h;
    EXPECT_FALSE(remez(h, 67, 2, bands, des, weight));
    const TarrayE a = filterresponse(h);
    const int specN = a.length() - 1;
    double pass = 0, stop = 0;
    for (int i = 1; i <= specN; ++i) {
        const double f = (i - 1) * 0.5 / specN;
        if (f <= 0.1)
            pass = std::max(pass, std::fabs(a[i] - 1));
        if (f >= 0.12)
            stop = std::max(stop, a[i]);
    }
    EXPECT_NEAR(pass, kPassRipple, 1e-9);
    EXPECT_NEAR(stop, kStopRipple, 1e-9);
    EXPECT_NEAR(pass, 0.0709, 5e-5);
    EXPECT_NEAR(stop, 0.0142, 5e-5);
}

// The response: numpy.abs(numpy.fft.fft(h, L))[:L // 2] of scipy's
// coefficients, so that it checks the transform alone; 67 taps give 2048
// points, 5 taps 128, 255 taps 4096, 66 taps 2048.
TEST(FirDesign, ResponseAgreesWithNumpyFft) {
    for (const Tresponsecase &c : kResponses) {
        SCOPED_TRACE(std::string(c.name) + " N=" + std::to_string(c.N));
        EXPECT_EQ(responsepoints(c.N), c.specN);
        const TarrayE a = filterresponse(reference(c.name, c.N).h);
        ASSERT_EQ(a.length() - 1, c.specN);
        std::size_t j = 0;
        for (int k = 0; k < c.specN; k += c.step)
            EXPECT_NEAR(a[k + 1], c.gains[j++], 1e-12) << "k=" << k;
        EXPECT_NEAR(a[c.specN], c.gains.back(), 1e-12);
    }
    EXPECT_EQ(responsepoints(2), 32);
}

// numpy.convolve(x, h)[M:M + n] with scipy's coefficients: the centre tap on
// each sample and zeros beyond both ends; a 3-value series with 67 taps uses
// only the three central coefficients.
TEST(FirFilter, AgreesWithNumpyConvolve) {
    for (const Tfiltercase &c : kFiltered) {
        SCOPED_TRACE(std::string(c.name) + " N=" + std::to_string(c.N) + " n=" + std::to_string(c.n));
        const TarrayE y = filterseries(series(c.n), reference(c.name, c.N).h);
        ASSERT_EQ(y.length(), c.n + 1);
        for (int i = 1; i <= c.n; ++i)
            EXPECT_NEAR(y[i], c.y[static_cast<std::size_t>(i - 1)], 1e-12) << "i=" << i;
    }
}

// A design whose exchange does not settle in 80 passes keeps the last pass's
// coefficients and sets the flag. This bandpass cycles among extremal sets at
// 254 taps; at 255 a pass meets an infinite level (floored products that
// cancel), and the design goes back to the last set with a finite error
// instead of returning NaN. Both hold 0 outside and 1 inside roughly; the
// check is that they are usable numbers of the right shape.
TEST(FirDesign, NotConvergedKeepsFiniteCoefficients) {
    const std::vector<double> bands = {0, 0.07, 0.1, 0.2, 0.23, 0.5}, des = {0, 1, 0}, weight = {5, 1, 5};
    for (int N : {254, 255}) {
        SCOPED_TRACE(N);
        std::vector<double> h;
        EXPECT_TRUE(remez(h, N, 3, bands, des, weight));
        ASSERT_EQ(h.size(), static_cast<std::size_t>(N));
        for (std::size_t n = 0; n < h.size(); ++n) {
            ASSERT_TRUE(std::isfinite(h[n])) << "n=" << n;
            EXPECT_EQ(h[n], h[h.size() - 1 - n]);
        }
    }
}

// Search on hand-made error curves with r = 2 (three extremals).
TEST(FirSearch, ExtremalSets) {
    struct Tcase {
        const char *what;
        std::vector<double> E;
        std::vector<int> Ext;
    };
    const std::vector<Tcase> cases = {
        // three alternating extrema: taken as they are
        {"alternating", {1, 0.5, -1, -0.5, 1}, {0, 2, 4}},
        // one extremum only (a rising curve): the missing entries are 0
        {"fewer than r+1", {-1, -0.5, 0, 0.5, 1}, {0, 4, 0}},
        // r + 2 alternating with equal ends: the first goes
        {"equal ends", {1, 0, -1, 0, 1, 0, -1}, {2, 4, 6}},
        // r + 2 alternating, the last smaller: the last goes
        {"smaller last", {1, 0, -1, 0, 1, 0, -0.5}, {0, 2, 4}},
        // two positive neighbours: the smaller of the walked goes
        {"no alternation", {1, 0, 0.5, 0, -1, 0, 1}, {0, 4, 6}},
        // eight extrema, room for 2r + 1 = 5: the last three never count
        // (the walk drops the two smallest of the first five)
        {"more than 2r+1", {1, -0.2, 0.3, -1, 1, -5, 5, -5, 5}, {0, 3, 4}},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> Ext(3, -1);
        Search(2, Ext, c.E);
        EXPECT_EQ(Ext, c.Ext);
    }
}

TEST(FirSearch, Convergence) {
    const std::vector<int> Ext = {0, 1, 2};
    EXPECT_TRUE(ExtremaConverged(2, Ext, {0.1, -0.10000001, 0.1}));
    EXPECT_FALSE(ExtremaConverged(2, Ext, {0.1, -0.1001, 0.1}));
    EXPECT_FALSE(ExtremaConverged(2, Ext, {0, 0, 0})); // 0/0 is not convergence
}

// A band narrower than half a grid step keeps one point; without it, its
// edge would land on the previous band's last point.
TEST(FirDesign, NarrowBandKeepsAGridPoint) {
    const int r = 3; // 5 or 6 taps: a grid step of 0.5/48
    EXPECT_EQ(bandgridpoints(r, 0.002), 1);
    const std::vector<double> bands = {0, 0.1, 0.15, 0.152, 0.2, 0.5};
    const Tremezgrid g = CreateDenseGrid(r, 3, bands, {0, 1, 0}, {5, 1, 5});
    ASSERT_EQ(g.Grid.size(), static_cast<std::size_t>(10 + 1 + 29));
    EXPECT_EQ(g.Grid[9], 0.1);
    EXPECT_EQ(g.Grid[10], 0.152);
    EXPECT_EQ(g.D[10], 1.0);
    EXPECT_EQ(g.Grid[11], 0.2);
}

// The window's corrections, in the order of the table of settings.
TEST(FirSettings, Corrections) {
    using T = Tfiltertype;
    struct Tcase {
        T type;
        double f1, f2, t;
        int N;
        double wantf1, wantf2;
        int wantN;
    };
    const std::vector<Tcase> cases = {
        {T::lowpass, 0.2, 0.5, 0.02, 67, 0, 0.478, 67},     // To 0.5 -> 0.498 - t
        {T::lowpass, 0, 0, 0.02, 66, 0, 0.01, 66},          // To 0 -> 0.01; even kept
        {T::highpass, 0, 0.1, 0.02, 67, 0.01, 0.5, 67},     // From 0 -> 0.01, To 0.5
        {T::highpass, 0.49, 0.1, 0.1, 67, 0.398, 0.5, 67},  // From -> 0.498 - t
        {T::bandpass, 0.01, 0.2, 0.02, 67, 0.022, 0.2, 67}, // From -> t + 0.002
        {T::bandpass, 0.3, 0.2, 0.02, 67, 0.3, 0.31, 67},   // From >= To: To = From + 0.01
        {T::bandstop, 0.3, 0.2, 0.02, 67, 0.3, 0.302, 67},  // bandstop: + 0.002
        {T::bandpass, 0.1, 0.49, 0.02, 67, 0.1, 0.478, 67}, // To + t > 0.498
        // raising To would leave the upper band reversed: both move down
        {T::bandpass, 0.45, 0.1, 0.1, 67, 0.388, 0.398, 67},
        {T::bandstop, 0.45, 0.1, 0.1, 67, 0.396, 0.398, 67},
        // gain 1 at 0.5 needs an odd length
        {T::highpass, 0.2, 0.5, 0.02, 66, 0.2, 0.5, 67},
        {T::bandstop, 0.1, 0.2, 0.02, 254, 0.1, 0.2, 255},
        {T::highpass, 0.2, 0.5, 0.02, 256, 0.2, 0.5, 255},
        {T::bandpass, 0.1, 0.2, 0.02, 66, 0.1, 0.2, 66},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " " + std::to_string(c.f1) + " " +
                     std::to_string(c.f2));
        Tfiltersettings s{c.type, c.f1, c.f2, c.t, c.N};
        correctfilter(s);
        EXPECT_NEAR(s.startfreq, c.wantf1, 1e-12);
        EXPECT_NEAR(s.endfreq, c.wantf2, 1e-12);
        EXPECT_EQ(s.tapn, c.wantN);
        EXPECT_EQ(s.transition, c.t);
    }
}

// Over the settings the window allows (edges 0..0.5, transitions
// 0.004..0.2, orders 5..255): the edges come out ascending within 0..0.5,
// every band holds a grid point of its own, and the design is finite.
TEST(FirSettings, SweepGivesValidBandsAndFiniteDesigns) {
    const std::vector<double> edges = {0, 0.002, 0.1, 0.3, 0.45, 0.49, 0.498, 0.5};
    const std::vector<double> transitions = {0.004, 0.01, 0.05, 0.1, 0.2};
    const std::vector<int> orders = {5, 6, 7, 8, 34, 67, 254, 255};
    const std::vector<int> designed = {5, 6, 8};
    int designs = 0;
    for (Tfiltertype type : {Tfiltertype::lowpass, Tfiltertype::highpass, Tfiltertype::bandpass, Tfiltertype::bandstop})
        for (double f1 : edges)
            for (double f2 : edges)
                for (double t : transitions)
                    for (int N : orders) {
                        Tfiltersettings s{type, f1, f2, t, N};
                        correctfilter(s);
                        const Tfilterbands b = filterbands(s);
                        SCOPED_TRACE(std::to_string(static_cast<int>(type)) + " f1=" + std::to_string(f1) +
                                     " f2=" + std::to_string(f2) + " t=" + std::to_string(t) +
                                     " N=" + std::to_string(N));
                        ASSERT_GE(s.tapn, 5);
                        ASSERT_LE(s.tapn, 255);
                        ASSERT_EQ(b.bands.front(), 0.0);
                        ASSERT_EQ(b.bands.back(), 0.5);
                        for (int k = 0; k < b.numband(); ++k)
                            ASSERT_LT(b.bands[2 * k], b.bands[2 * k + 1]) << "band " << k;
                        for (std::size_t k = 1; k + 1 < b.bands.size(); k += 2)
                            ASSERT_LE(b.bands[k], b.bands[k + 1]);
                        const int r = s.tapn / 2 + s.tapn % 2;
                        const Tremezgrid g = CreateDenseGrid(r, b.numband(), b.bands, b.des, b.weight);
                        // each band's last point is its upper edge, and no
                        // later band has overwritten it
                        for (int k = 0; k < b.numband(); ++k)
                            ASSERT_NE(std::find(g.Grid.begin(), g.Grid.end(), b.bands[2 * k + 1]), g.Grid.end());
                        if (std::find(designed.begin(), designed.end(), N) == designed.end())
                            continue;
                        const Tfirdesign d = designfilter(s);
                        ++designs;
                        ASSERT_EQ(d.h.size(), static_cast<std::size_t>(s.tapn));
                        for (double v : d.h)
                            ASSERT_TRUE(std::isfinite(v));
                    }
    EXPECT_GT(designs, 500);
}

} // namespace
