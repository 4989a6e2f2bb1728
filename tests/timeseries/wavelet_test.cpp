// The continuous wavelet transform, its periods, cone of influence and
// red-noise levels against a NumPy script of Torrence and Compo's transform
// with our wavenumbers (gen_wavelet_reference.py, wavelet_reference.inc) and
// against the closed forms of the periods, the cone and the levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "numlib/distributions.h"
#include "sheet/sheet.h"
#include "timeseries/wavelet.h"
#include "support/stophooks.h"

namespace {

#include "timeseries/wavelet_reference.inc"

constexpr double pi = std::numbers::pi;

TarrayE vec1(const std::vector<double> &v) {
    TarrayE a(static_cast<int>(v.size()) + 1);
    for (std::size_t i = 0; i < v.size(); ++i)
        a[static_cast<int>(i) + 1] = v[i];
    return a;
}

struct Tbasecase {
    const char *name;
    int mother;
    double param;
    const std::vector<double> *re[4], *im[4], *period, *signif;
};

const Tbasecase bases[] = {
    {"Morlet", morlet, 6, {&wave_morlet_re1, &wave_morlet_re17, &wave_morlet_re33, &wave_morlet_re48},
     {&wave_morlet_im1, &wave_morlet_im17, &wave_morlet_im33, &wave_morlet_im48}, &wave_morlet_period,
     &wave_morlet_signif},
    {"Paul 4", paul, 4, {&wave_paul4_re1, &wave_paul4_re17, &wave_paul4_re33, &wave_paul4_re48},
     {&wave_paul4_im1, &wave_paul4_im17, &wave_paul4_im33, &wave_paul4_im48}, &wave_paul4_period,
     &wave_paul4_signif},
    {"DOG 2", dog, 2, {&wave_dog2_re1, &wave_dog2_re17, &wave_dog2_re33, &wave_dog2_re48},
     {&wave_dog2_im1, &wave_dog2_im17, &wave_dog2_im33, &wave_dog2_im48}, &wave_dog2_period, &wave_dog2_signif},
    {"DOG 6", dog, 6, {&wave_dog6_re1, &wave_dog6_re17, &wave_dog6_re33, &wave_dog6_re48},
     {&wave_dog6_im1, &wave_dog6_im17, &wave_dog6_im33, &wave_dog6_im48}, &wave_dog6_period, &wave_dog6_signif},
};

struct Ttransform {
    TarrayDD re, im;
    TarrayE scale, period, coi;
};

Ttransform transform(const std::vector<double> &x, int mother, double param, int jtot, int npad, int threads = 1) {
    const int n = static_cast<int>(x.size());
    Ttransform t{TarrayDD(n + 1, jtot + 1), TarrayDD(n + 1, jtot + 1), TarrayE(jtot + 1), TarrayE(jtot + 1),
                 TarrayE(n + 1)};
    WAVELET(n, vec1(x), 1.0, mother, param, 2.0, 0.0625, jtot, npad, t.re, t.im, t.scale, t.period, t.coi, threads);
    return t;
}

// 40 values, 48 scales, padded to 128: ours equals 2 conj(W) of the script,
// to 1e-10 of the largest coefficient, at four scales for the four bases.
TEST(Wavelet, AgainstTorrenceAndCompo) {
    const int scales[] = {1, 17, 33, 48};
    for (const Tbasecase &b : bases) {
        const Ttransform t = transform(wavex, b.mother, b.param, 48, 128);
        for (int s = 0; s < 4; ++s) {
            const int j = scales[s];
            double top = 0;
            for (std::size_t i = 0; i < 40; ++i)
                top = std::max(top, std::hypot((*b.re[s])[i], (*b.im[s])[i]));
            for (int i = 1; i <= 40; ++i) {
                EXPECT_NEAR(t.re[i][j], (*b.re[s])[static_cast<std::size_t>(i - 1)], 1e-10 * top) << b.name << j << " " << i;
                EXPECT_NEAR(t.im[i][j], (*b.im[s])[static_cast<std::size_t>(i - 1)], 1e-10 * top) << b.name << j << " " << i;
            }
        }
        for (int j = 1; j <= 48; ++j) {
            EXPECT_NEAR(t.scale[j], 2 * std::pow(2.0, (j - 1) / 16.0), 1e-13 * t.scale[j]);
            EXPECT_NEAR(t.period[j], (*b.period)[static_cast<std::size_t>(j - 1)], 1e-12 * t.period[j]) << b.name;
        }
    }
}

// R's Rwave::cwt with w0 = 2 pi on the same scales: its coefficient over
// the conjugate of ours is one real constant per scale, proportional to
// 1/sqrt(s) (the two normalise the daughter differently). The smallest
// scales, where the Nyquist term still counts, are left out.
TEST(Wavelet, AgainstRwave) {
    const Ttransform t = transform(wavex, morlet, 2 * pi, 48, 128);
    struct Tcase {
        int j;
        const std::vector<double> *re, *im;
    } cases[] = {{13, &rwave_re13, &rwave_im13}, {17, &rwave_re17, &rwave_im17},
                 {33, &rwave_re33, &rwave_im33}, {48, &rwave_re48, &rwave_im48}};
    double first = 0;
    for (const Tcase &c : cases) {
        std::vector<std::complex<double>> q;
        for (int i = 1; i <= 40; ++i)
            q.push_back(std::complex<double>((*c.re)[static_cast<std::size_t>(i - 1)],
                                             (*c.im)[static_cast<std::size_t>(i - 1)]) /
                        std::conj(std::complex<double>(t.re[i][c.j], t.im[i][c.j])));
        const double r = q[0].real();
        for (const auto &v : q) {
            EXPECT_NEAR(v.imag(), 0, 1e-4 * std::fabs(r)) << c.j;
            EXPECT_NEAR(v.real(), r, 1e-4 * std::fabs(r)) << c.j;
        }
        const double normed = r * std::sqrt(t.scale[c.j]);
        if (first == 0)
            first = normed;
        EXPECT_NEAR(normed, first, 1e-5 * std::fabs(first)) << c.j;
    }
}

// The period and cone factors of the three wavelets, the cone's shape and
// its end values; the mean does not enter; a mother outside 0..2 is Morlet
// and a negative parameter the default.
TEST(Wavelet, PeriodsConeAndDefaults) {
    struct Tcase {
        int mother;
        double param, f, cone;
    } cases[] = {
        {morlet, 6, 4 * pi / (6 + std::sqrt(38.0)), 4 * pi / (6 + std::sqrt(38.0)) / std::sqrt(2.0)},
        {paul, 4, 4 * pi / 9, 4 * pi / 9 * std::sqrt(2.0)},
        {dog, 2, 2 * pi * std::sqrt(2.0 / 5), 2 * pi * std::sqrt(2.0 / 5) / std::sqrt(2.0)},
        {dog, 6, 2 * pi * std::sqrt(2.0 / 13), 2 * pi * std::sqrt(2.0 / 13) / std::sqrt(2.0)},
    };
    TarrayE k(129), d(129);
    for (const Tcase &c : cases) {
        double period = 0, cone = 0;
        wave_function(128, 1.0, c.mother, c.param, 3.0, k, period, cone, d);
        EXPECT_NEAR(period, 3 * c.f, 1e-14);
        EXPECT_NEAR(cone, c.cone, 1e-14);
    }
    std::vector<double> x(32);
    for (int i = 0; i < 32; ++i)
        x[static_cast<std::size_t>(i)] = std::sin(0.9 * i) + 0.1 * i;
    const Ttransform m = transform(x, morlet, 6, 16, 128);
    EXPECT_EQ(m.coi[1], 0.00001);
    EXPECT_EQ(m.coi[32], 0.00001);
    const double c = cases[0].cone;
    EXPECT_NEAR(m.coi[16], 15 * c, 1e-13);
    EXPECT_NEAR(m.coi[17], 15 * c, 1e-13);
    EXPECT_NEAR(m.coi[5], 4 * c, 1e-13);
    EXPECT_NEAR(m.coi[28], 4 * c, 1e-13);

    std::vector<double> shifted = x;
    for (double &v : shifted)
        v += 1000;
    const Ttransform s = transform(shifted, 5, 6, 16, 128);
    const Ttransform p = transform(x, paul, -1, 16, 128), p4 = transform(x, paul, 4, 16, 128);
    const Ttransform g = transform(x, dog, -1, 16, 128), g2 = transform(x, dog, 2, 16, 128);
    for (int t = 1; t <= 32; ++t)
        for (int j = 1; j <= 16; ++j) {
            EXPECT_NEAR(s.re[t][j], m.re[t][j], 1e-9);
            EXPECT_EQ(p.re[t][j], p4.re[t][j]);
            EXPECT_EQ(g.im[t][j], g2.im[t][j]);
        }
}

// The window's sizes, and the longest series: past the old fixed work
// storage, sized from the padded length.
TEST(Wavelet, Sizes) {
    struct Tcase {
        int N, J, npad;
    } cases[] = {{32, 48, 128}, {33, 48, 128}, {100, 74, 256}, {32767, 207, 65536}, {32768, 208, 131072}};
    for (const Tcase &c : cases) {
        EXPECT_EQ(waveletscalecount(c.N), c.J) << c.N;
        EXPECT_EQ(waveletpadding(c.N), c.npad) << c.N;
    }
    // The window's four matrices fit the memory budget up to about 500,000
    // values: 65,536 values need 472 MB, 600,000 more than the 4,096 MB.
    EXPECT_EQ(waveletbytes(65536), 4LL * 65537 * 225 * 8);
    EXPECT_LT(waveletbytes(65536), sheetmemorybudget);
    EXPECT_GT(waveletbytes(600000), sheetmemorybudget);
    const int n = 32768, J = 4;
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i)
        x[static_cast<std::size_t>(i)] = std::sin(0.3 * i);
    const Ttransform t = transform(x, morlet, 6, J, waveletpadding(n), 0);
    EXPECT_TRUE(std::isfinite(t.re[n][J]) && std::isfinite(t.coi[n / 2]));
}

// Scales in parallel give the coefficients of the serial run.
TEST(Wavelet, ParallelEqualsSerial) {
    const Ttransform one = transform(wavex, dog, 6, 48, 128, 1), four = transform(wavex, dog, 6, 48, 128, 4);
    for (int t = 1; t <= 40; ++t)
        for (int j = 1; j <= 48; ++j) {
            ASSERT_EQ(one.re[t][j], four.re[t][j]);
            ASSERT_EQ(one.im[t][j], four.im[t][j]);
        }
}

// Levels at lag 0.72 against the script (SciPy's chi2.ppf(0.95, dof)/dof,
// dof 2 or 1; our quantile reaches 1e-3); lag -0.5 gives white noise.
TEST(Wavelet, SignificanceLevels) {
    for (const Tbasecase &b : bases) {
        TarrayE dof(49), theor(49), signif(49);
        double mean = 0, variance = 0;
        int ierr = 0;
        WAVE_SIGNIF(40, vec1(wavex), 1.0, b.mother, b.param, 48, vec1(*b.period), 0.72, 0.05, dof, theor, signif,
                    mean, variance, ierr);
        EXPECT_EQ(ierr, 0);
        for (int j = 1; j <= 48; ++j)
            EXPECT_NEAR(signif[j], (*b.signif)[static_cast<std::size_t>(j - 1)],
                        1e-3 * (*b.signif)[static_cast<std::size_t>(j - 1)]) << b.name << " " << j;
        EXPECT_EQ(dof[1], b.mother == dog ? 1 : 2);
        WAVE_SIGNIF(40, vec1(wavex), 1.0, b.mother, b.param, 48, vec1(*b.period), -0.5, 0, dof, theor, signif, mean,
                    variance, ierr);
        for (int j = 1; j <= 48; ++j)
            EXPECT_DOUBLE_EQ(theor[j], variance);
    }
}

// The scales ask their hooks by time, one question before each on one
// thread, with the per cent of scales done, and give the transform they
// give without hooks. Told to stop at the k-th question (the first scale,
// one in the middle, the last) the transform ends there: false, and no
// question follows.
TEST(Wavelet, StopsAtTheScaleItIsToldTo) {
    const int n = static_cast<int>(wavex.size());
    const Ttransform plain = transform(wavex, morlet, 6, 48, 128);
    const auto run = [&](Ttransform &t, const Trunhooks &hooks) {
        t = Ttransform{TarrayDD(n + 1, 49), TarrayDD(n + 1, 49), TarrayE(49), TarrayE(49), TarrayE(n + 1)};
        return WAVELET(n, vec1(wavex), 1.0, morlet, 6, 2.0, 0.0625, 48, 128, t.re, t.im, t.scale, t.period, t.coi, 1,
                       hooks);
    };
    Ttransform t;
    Tstopat never;
    ASSERT_TRUE(run(t, never.hooks));
    ASSERT_EQ(never.asked(), 48);
    EXPECT_TRUE(never.orderly());
    EXPECT_EQ(never.percents.front(), 0);
    EXPECT_EQ(never.percents[24], 50);
    EXPECT_EQ(never.percents.back(), 97);
    for (int tt = 1; tt <= n; ++tt)
        for (int j = 1; j <= 48; ++j)
            ASSERT_EQ(t.re[tt][j], plain.re[tt][j]);
    for (int k : {1, 24, 48}) {
        SCOPED_TRACE(k);
        Tstopat stop(k);
        EXPECT_FALSE(run(t, stop.hooks));
        EXPECT_EQ(stop.asked(), k);
    }
}

} // namespace
