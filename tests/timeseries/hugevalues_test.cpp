// Correlograms and the multitaper spectrum of series multiplied by 2^k give
// the correlations, F values and degrees of freedom of the plain series, and
// a series that is constant or a straight line is refused as the Lomb
// periodogram refuses it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "timeseries/correlograms.h"
#include "timeseries/mtspectrum.h"
#include "timeseries/period.h"

namespace {

#include "timeseries/spectra_reference.inc"

const std::vector<double> Y = {3.1, 4.5, 2.2, 5.9, 6.1, 4.0, 7.3, 6.6, 8.2, 5.4, 9.0, 7.7};

TarrayE series(const std::vector<double> &v, int k) {
    TarrayE a(static_cast<int>(v.size()) + 1);
    for (std::size_t i = 0; i < v.size(); ++i)
        a[static_cast<int>(i) + 1] = std::ldexp(v[i], k);
    return a;
}

Tcolumns hugevaluesonecolumn(const TarrayE &v) {
    Tcolumns c;
    auto col = std::make_unique<Tcolumn>();
    col->name = "x";
    col->datatype = "-";
    col->nall = v.length() - 1;
    col->vec = v;
    col->n = col->nall;
    for (int i = 1; i <= col->nall; ++i)
        c.rownames.push_back("r" + std::to_string(i));
    c.columnlist.push_back(std::move(col));
    c.numcolumns = 1;
    c.numrows = v.length() - 1;
    return c;
}

// A detrended series of 64 with a cycle of period 16 and some noise-like
// wiggle; its plain multitaper spectrum is checked against the reference
// implementation in spectra_test.cpp.
TarrayE wiggle(int k) {
    TarrayE v(65);
    for (int i = 1; i <= 64; ++i)
        v[i] = std::ldexp(std::sin(0.3927 * i) + 0.3 * std::cos(2.1 * i * i), k);
    return v;
}

class Hugevalues : public ::testing::TestWithParam<int> {};

TEST_P(Hugevalues, AutocorrelationAndCrossCorrelation) {
    const int k = GetParam();
    // n <- 12; sapply(0:4, function(k) cor(y[1:(n - k)], y[(1 + k):n])) in R 4.x
    const double want[] = {1.0, 0.28649879743810608, 0.57072337728120570, 0.49850931167266044,
                           0.52261660376559060};
    const std::vector<double> r = autocorr(series(Y, k), 12, 5);
    ASSERT_EQ(r.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(r[i], want[i], 1e-12) << "lag " << i;
    const Tcrosscorr c = crosscorr(series(Y, k), series(Y, -k), 12, 12, 3);
    const Tcrosscorr plain = crosscorr(series(Y, 0), series(Y, 0), 12, 12, 3);
    ASSERT_EQ(c.r.size(), plain.r.size());
    for (std::size_t i = 0; i < c.r.size(); ++i) {
        EXPECT_EQ(c.r[i], plain.r[i]) << i;
        EXPECT_EQ(c.p[i], plain.p[i]) << i;
    }
}

// What a power of the plain series becomes at scale 2^k in squared units:
// the product where a double holds it as a normal number (a zero stays 0),
// else missing.
double heldpower(double plainpower, int k) {
    const double v = std::ldexp(plainpower, 2 * k);
    return plainpower == 0 || (std::isfinite(v) && std::fabs(v) >= std::numeric_limits<double>::min()) ? v : MISSING;
}

TEST_P(Hugevalues, MultitaperFAndDegreesOfFreedom) {
    const int k = GetParam();
    const Tmtresult r = multitapercompute(wiggle(k), 64, 5), plain = multitapercompute(wiggle(0), 64, 5);
    for (int i = 1; i <= r.m; ++i) {
        EXPECT_EQ(r.Fvalues[i], plain.Fvalues[i]) << i;
        EXPECT_EQ(r.dof[i], plain.dof[i]) << i;
    }
    // Power in squared units: the plain power times 2^2k, missing (shown as
    // "NA") where a double cannot hold that, never infinite or a lost zero.
    for (int i = 1; i <= r.m; ++i) {
        ASSERT_TRUE(isknown(plain.spec[i]) && isknown(plain.naive_spec2[i]) && isknown(plain.smoothspec[i])) << i;
        EXPECT_EQ(r.spec[i], heldpower(plain.spec[i], k)) << i;
        EXPECT_EQ(r.naive_spec2[i], heldpower(plain.naive_spec2[i], k)) << i;
        EXPECT_EQ(r.smoothspec[i], heldpower(plain.smoothspec[i], k)) << i;
    }
    // The series as the window takes it: detrended without overflow.
    TarrayE v;
    int n = 0;
    ASSERT_EQ(mtseries(hugevaluesonecolumn(series(Y, k)), v, n), Tmterror::none);
    TarrayE vp;
    ASSERT_EQ(mtseries(hugevaluesonecolumn(series(Y, 0)), vp, n), Tmterror::none);
    for (int i = 1; i <= n; ++i)
        EXPECT_EQ(v[i], std::ldexp(vp[i], k)) << i;
}

// The spectra a plot draws when the powers are not held: those of the
// series divided by a power of two, the same at every scale, which times
// 2^powerexponent are the powers. The simple periodogram of the series of 20
// checked so against the reference of spectra_test.cpp (NumPy's rfft of the
// tapered series, see gen_spectra_reference.py).
TEST_P(Hugevalues, MultitaperScaledSpectraAreThePlainOnes) {
    const int k = GetParam();
    const Tmtresult r = multitapercompute(wiggle(k), 64, 5), plain = multitapercompute(wiggle(0), 64, 5);
    EXPECT_TRUE(plain.held);
    EXPECT_EQ(r.held, std::abs(k) < 500);
    EXPECT_EQ(r.powerexponent, plain.powerexponent + 2 * k);
    for (int i = 1; i <= r.m; ++i) {
        EXPECT_EQ(r.scaledspec[i], plain.scaledspec[i]) << i;
        EXPECT_EQ(r.scalednaive[i], plain.scalednaive[i]) << i;
        EXPECT_EQ(r.scaledsmooth[i], plain.scaledsmooth[i]) << i;
        EXPECT_EQ(std::ldexp(plain.scaledspec[i], plain.powerexponent), plain.spec[i]) << i;
    }
    TarrayE v;
    int n = 0;
    ASSERT_EQ(mtseries(hugevaluesonecolumn(series(mtseries20, k)), v, n), Tmterror::none);
    const Tmtresult t = multitapercompute(v, n, 5);
    ASSERT_EQ(t.m, 33);
    double top = 0;
    for (double x : mtsimple20)
        top = std::max(top, x);
    for (int i = 1; i <= 33; ++i)
        EXPECT_NEAR(std::ldexp(t.scalednaive[i], t.powerexponent - 2 * k), mtsimple20[static_cast<std::size_t>(i - 1)],
                    1e-12 * top)
            << i;
}

TEST_P(Hugevalues, ConstantAndStraightSeriesAreRefused) {
    const int k = GetParam();
    for (const std::vector<double> &flat : {std::vector<double>(9, 7.25), std::vector<double>{1, 3, 5, 7, 9, 11, 13, 15}}) {
        TarrayE v;
        int n = 0;
        EXPECT_EQ(mtseries(hugevaluesonecolumn(series(flat, k)), v, n), Tmterror::zerovariance);
        TarrayE w = series(flat, k);
        EXPECT_TRUE(detrendflat(w, w.length() - 1));
    }
    EXPECT_STREQ(mtmessage(Tmterror::zerovariance), lombmessage(Tlomberror::zerovariance));
}

INSTANTIATE_TEST_SUITE_P(Scales, Hugevalues, ::testing::Values(0, 200, -200, 600, -600, 900, -900),
                         [](const ::testing::TestParamInfo<int> &i) {
                             return i.param < 0 ? "down" + std::to_string(-i.param) : "up" + std::to_string(i.param);
                         });

} // namespace
