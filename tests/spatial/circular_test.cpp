// Circular statistics: the one-sample summary and tests, the bootstrap of the
// mean, the Rao table, the two-sample tests and the circular correlation,
// against R (r-cran-circular and short scripts of the published formulas in
// gen_circular_reference.R, run once, values pasted with their calls) and the
// printed rows of the Rao table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/random.h"
#include "patternfixture.h"
#include "spatial/circular.h"

using namespace circular;

namespace {

TarrayE vec(const std::vector<double> &v) {
    TarrayE a(static_cast<int>(v.size()) + 1);
    for (std::size_t i = 0; i < v.size(); ++i)
        a[static_cast<int>(i) + 1] = v[i];
    return a;
}

// The golden-ratio stub (the R script draws the same numbers).
using patternfixture::stubhooks;

Tcirconeresult one(const std::vector<double> &x, Tcirconeoptions o = {}, const Trunhooks &h = stubhooks()) {
    const TarrayE v = vec(x);
    return circonesample(v, static_cast<int>(x.size()), o, h);
}

const std::vector<double> x12 = {43, 45, 52, 61, 75, 88, 88, 279, 357, 12, 30, 66};
const std::vector<double> x20 = {10,  40,  85,  95,  120, 135, 170, 200, 210, 250,
                                 260, 280, 300, 310, 330, 340, 355, 15,  55,  190};
// set.seed(1); round(rvonmises(60, circular(pi/3), 2) * 180/pi, 1)
const std::vector<double> x60 = {
    77.7,  195,  3.9,   48.6, 145.7, 46.2, 42.2,  33,    23.3, 72.1,  152.7, 89.6, 17.9, 96.2, 23.8,
    43.8,  81.5, 30.8,  94.3, 77.1,  54.7, 312.6, 96.1,  87.7, 28.1,  37.7,  348.5, 50.8, 118.3, 326.4,
    359.6, 46.1, 35.2,  59.2, 93,    21.8, 141.8, 73.5,  12,   111.3, 354.4, 42.9, 48.7, 14.4, 98.7,
    55.2,  40.9, 30.2,  134.3, 87.8, 118.6, 72.4, 181.7, 15.6, 41,    167.8, 77.8, 77.9, 13.7, 66.4};

// Reference values per sample (gen_circular_reference.R):
//   mean: mean.circular; Rbar: rho.circular; kappa: uniroot of
//   besselI(k,1,TRUE)/besselI(k,0,TRUE) - Rbar on (1e-4, 1e4), tol 1e-10,
//   then for n <= 15 the bias rule of mle.vonmises(bias = TRUE);
//   Rayleigh p: rayleigh.test (n < 50 only: R drops the correction at 50);
//   Rao U: rao.spacing.test(circular(x, units = "degrees"))$statistic;
//   U2: the 1000-step rectangle sum of the von Mises density (script);
//   chi2: hist(x, breaks = seq(0, 360, l = k + 1), right = TRUE)$counts,
//   pchisq(upper); interval: mean -+ asin(1.96 sqrt((1 - rho2)/(2 n Rbar^2))).
struct Tonecase {
    const char *name;
    const std::vector<double> *x;
    double mean, Rbar, kappa, rayleighp, raoU, U2;
    int df;
    double chi2, chip, lo, hi;
};
const Tonecase onecases[] = {
    {"x12", &x12, 46.4435188085116, 0.758695247828261, 1.86904892288151, 0.000331845400057795, 209,
     0.0555182691718433, 3, 22.6666666666667, 4.73868506654374e-05, 24.9170188845603, 67.9700187324628},
    {"x20", &x20, 335.950111345358, 0.104610887848455, 0.210377128271273, 0.807344247494356, 73,
     0.00899758823125753, 3, 0.4, 0.940242494839361, 245.950111345358, 425.950111345358},
    {"x60", &x60, 58.9446526652669, 0.687161096791681, 1.93705096566629, NAN, 183.1, 0.0497668756941806, 7,
     62.4, 4.99882893413757e-11, 46.156517196524, 71.7327881340097},
};

TEST(CircularOneSample, AgreesWithRAndThePublishedFormulas) {
    for (const Tonecase &c : onecases) {
        SCOPED_TRACE(c.name);
        const Tcirconeresult r = one(*c.x);
        EXPECT_EQ(r.n, static_cast<int>(c.x->size()));
        EXPECT_NEAR(r.theta, c.mean, 1e-9);
        EXPECT_NEAR(r.Rbar, c.Rbar, 1e-12);
        EXPECT_NEAR(r.kappa, c.kappa, 1e-4); // bisection to 1e-4, A(kappa) to 1e-6
        if (!std::isnan(c.rayleighp)) {
            EXPECT_NEAR(r.rayleighp, c.rayleighp, 1e-9 + 1e-9 * c.rayleighp);
        }
        EXPECT_NEAR(r.raoU, c.raoU, 1e-9);
        EXPECT_NEAR(r.U2, c.U2, 2e-5); // kappa's bisection error carries into W
        EXPECT_EQ(r.chidf, c.df);
        EXPECT_NEAR(r.chi2, c.chi2, 1e-9);
        EXPECT_NEAR(r.chip, c.chip, 1e-5 * c.chip + 1e-12); // incgammaq to about 2e-6 relative
        EXPECT_NEAR(r.conflow, c.lo, 1e-9);
        EXPECT_NEAR(r.confhigh, c.hi, 1e-9);
    }
}

TEST(CircularOneSample, ExtremeConcentrations) {
    // R: kappa 8094.39528023599 at 15 equal angles (10000 corrected), 10000
    // at 20; U2 1.25 and 1.66666666666667 by the rectangle sum: finite where
    // exp(kappa cos)/I0 would overflow.
    for (auto [n, kappa, U2] : {std::tuple{15, 8094.39528023599, 1.25}, {20, 10000.0, 1.66666666666667}}) {
        const Tcirconeresult r = one(std::vector<double>(static_cast<std::size_t>(n), 30.0));
        EXPECT_NEAR(r.kappa, kappa, 1e-8);
        EXPECT_TRUE(std::isfinite(r.U2));
        EXPECT_NEAR(r.U2, U2, 1e-6);
        EXPECT_EQ(r.U2ptext, "&lt;0.005");
    }
    // Beyond kappa = 10 the Bessel polynomials (A to about 1e-6) allow 1e-3
    // relative: R (uniroot on besselI) 329.548257948164.
    const Tcirconeresult big = one({84, 85, 86, 87, 88, 88.5, 89, 89.5, 90, 90, 90.5, 91, 91.5, 92, 93, 94, 95, 96,
                                    92.5, 87.5});
    EXPECT_NEAR(big.kappa, 329.548257948164, 1e-3 * 329.548257948164);
    // One angle: kappa 10000 corrected to 0; delta 0; Rao U 0; 4 bins; and
    // no test has a p value (one angle has no spread to test).
    const Tcirconeresult r = one({123});
    EXPECT_EQ(r.kappa, 0);
    EXPECT_NEAR(r.conflow, 123, 1e-12);
    EXPECT_NEAR(r.confhigh, 123, 1e-12);
    EXPECT_EQ(r.raoU, 0);
    EXPECT_EQ(r.chidf, 3);
    EXPECT_EQ(r.rayleighp, MISSING);
    EXPECT_EQ(r.U2ptext, "");
    EXPECT_EQ(r.raop, MISSING);
    EXPECT_EQ(r.chip, MISSING);
}

// Rao's table starts at 4 angles and the chi-square test's 4 classes expect
// n/4 angles each: with 2 or 3 angles neither has a p value (the table's
// first row, for 4 angles, gave one before), while Rayleigh's and Watson's
// tests have; from 4 angles on all four.
TEST(CircularOneSample, TestsNeedTheirFewestAngles) {
    const struct {
        std::vector<double> x;
        bool tested, spacings;
    } cases[] = {{{20, 30}, true, false}, {{20, 30, 50}, true, false}, {{20, 30, 50, 80}, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.x.size());
        const Tcirconeresult r = one(c.x);
        EXPECT_EQ(r.rayleighp != MISSING, c.tested);
        EXPECT_EQ(!r.U2ptext.empty(), c.tested);
        EXPECT_EQ(r.raop != MISSING, c.spacings);
        EXPECT_EQ(r.chip != MISSING, c.spacings);
    }
}

TEST(CircularOneSample, NoMeanDirectionWhereTheResultantVanishes) {
    for (const auto &x : {std::vector<double>{0, 180}, {90, 270}, {0, 90, 180, 270}}) {
        const Tcirconeresult r = one(x);
        EXPECT_FALSE(r.meandefined);
        EXPECT_EQ(r.theta, MISSING);
        EXPECT_EQ(r.conflow, MISSING);
        EXPECT_EQ(r.bconfhigh, MISSING);
        EXPECT_TRUE(std::isfinite(r.U2)); // the tests are still reported
        EXPECT_TRUE(std::isfinite(r.rayleighp));
    }
}

TEST(CircularOneSample, ChiSquareBinsAndEdges) {
    // 39 angles: 4 bins; 40: 8.
    std::vector<double> x(39);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = 9.0 * static_cast<double>(i);
    EXPECT_EQ(one(x).chidf, 3);
    x.push_back(355);
    EXPECT_EQ(one(x).chidf, 7);
    // hist(c(90, 180, 270, 360, 10), breaks = seq(0, 360, l = 5), right = TRUE)
    // counts 2 1 1 1: inner edges go to the lower bin, 360 to the last.
    const Tcirconeresult r = one({90, 180, 270, 360, 10});
    EXPECT_NEAR(r.chi2, (0.75 * 0.75 + 3 * 0.25 * 0.25) / 1.25, 1e-12);
    // Angles outside 0..360 are brought onto the circle for the tests
    // (-270 is 90, 450 is 90) while the mean takes them as they stand.
    const Tcirconeresult s = one({-270, 450, 100});
    const Tcirconeresult t = one({90, 90, 100});
    EXPECT_NEAR(s.chi2, t.chi2, 1e-12);
    EXPECT_NEAR(s.raoU, t.raoU, 1e-9);
    EXPECT_NEAR(s.theta, t.theta, 1e-9);
    // Huge values land on the circle (the remainder is exact) and every
    // test stays a number.
    const Tcirconeresult h = one({1e300, -1e300, 2e300, 45, 1e-300});
    for (int i = 1; i <= 5; ++i) {
        EXPECT_GE(h.vec[i], 0);
        EXPECT_LE(h.vec[i], 360);
    }
    for (double v : {h.chi2, h.chip, h.raoU, h.raop, h.U2, h.rayleighp, h.kappa})
        EXPECT_TRUE(std::isfinite(v));
}

TEST(CircularOneSample, AxialAndGeographic) {
    // Axial (R on the doubled angles): mean 2.55099812209964, Rbar
    // 0.849682184628829, kappa 2.81008869125058 (script), Rao U 210,
    // rayleigh.test p 1.07290003560789e-05.
    const std::vector<double> xa = {10, 15, 170, 175, 20, 5, 160, 178, 2, 30, 150, 12};
    Tcirconeoptions o;
    o.axial = true;
    const Tcirconeresult r = one(xa, o);
    EXPECT_NEAR(r.theta, 2.55099812209964, 1e-9);
    EXPECT_NEAR(r.Rbar, 0.849682184628829, 1e-12);
    EXPECT_NEAR(r.kappa, 2.81008869125058, 1e-4);
    EXPECT_NEAR(r.raoU, 210, 1e-9);
    EXPECT_NEAR(r.rayleighp, 1.07290003560789e-05, 1e-13);
    ASSERT_EQ(r.vecd.length(), 2 * 12 + 1);
    for (int i = 1; i <= 12; ++i) {
        EXPECT_GE(r.vec[i], 0);
        EXPECT_LE(r.vec[i], 180);
        EXPECT_NEAR(r.vecd[12 + i], r.vec[i] + 180, 1e-12);
    }
    // Geographic: the mean stays in the input convention, the plotted angles
    // become 90 - x, and the tests of uniformity do not change (a reflection).
    o = {};
    o.geographic = true;
    const Tcirconeresult g = one(x12, o), m = one(x12);
    EXPECT_NEAR(g.theta, m.theta, 1e-12);
    EXPECT_NEAR(g.vec[1], 90 - 43, 1e-12);
    EXPECT_NEAR(g.vec[9], 90 - 357 + 360, 1e-12);
    EXPECT_NEAR(g.raoU, m.raoU, 1e-9);
    EXPECT_NEAR(g.rayleighp, m.rayleighp, 1e-15);
    EXPECT_NEAR(g.U2, m.U2, 1e-3); // mu reflected with the angles; the 1000-step sum moves it slightly
}

TEST(CircularBootstrap, StubSourceAndSeededRuns) {
    // R (gen_circular_reference.R, stubboot): the same indices give the
    // limits 37.9666737428369, 53.7805215497863; axial -2.32297733384358,
    // 7.9680639002797.
    const Tcirconeresult r = one(x12);
    EXPECT_NEAR(r.bconflow, 37.9666737428369, 1e-9);
    EXPECT_NEAR(r.bconfhigh, 53.7805215497863, 1e-9);
    Tcirconeoptions o;
    o.axial = true;
    const Tcirconeresult a = one({10, 15, 170, 175, 20, 5, 160, 178, 2, 30, 150, 12}, o);
    EXPECT_NEAR(a.bconflow, -2.32297733384358, 1e-9);
    EXPECT_NEAR(a.bconfhigh, 7.9680639002797, 1e-9);
    // The library's generator, seeded: reproducible.
    setrandomseed(-5);
    const Tcirconeresult s1 = one(x12, {}, Trunhooks{});
    setrandomseed(-5);
    const Tcirconeresult s2 = one(x12, {}, Trunhooks{});
    EXPECT_EQ(s1.bconflow, s2.bconflow);
    EXPECT_EQ(s1.bconfhigh, s2.bconfhigh);
    // Against R's percentile bootstrap of the same data (20000 replicates,
    // set.seed(7); quantiles 2.5% 20.186823021896, 97.5% 64.6294864877668):
    // the share of our 5000 replicate means below each lies within 4
    // binomial standard errors of 0.025 (both runs' sampling error counted).
    const TarrayE x = vec(x12);
    TarrayE boot;
    setrandomseed(-11);
    ASSERT_TRUE(meanbootstrap(x, 12, 1, s1.theta, 5000, boot));
    int below = 0, above = 0;
    for (int b = 1; b <= 5000; ++b) {
        below += s1.theta + boot[b] < 20.186823021896;
        above += s1.theta + boot[b] > 64.6294864877668;
    }
    const double se = std::sqrt(0.025 * 0.975 * (1.0 / 5000 + 1.0 / 20000));
    EXPECT_NEAR(below / 5000.0, 0.025, 4 * se);
    EXPECT_NEAR(above / 5000.0, 0.025, 4 * se);
}

TEST(CircularBootstrap, ParallelEqualsSerialAndStops) {
    // A sample big enough to be split over threads, against one replicate
    // at a time with the same stub.
    std::vector<double> x(3000);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = std::fmod(static_cast<double>(i) * 7.3, 90.0);
    const TarrayE v = vec(x);
    TarrayE boot;
    ASSERT_TRUE(meanbootstrap(v, 3000, 1, 45, 300, boot, stubhooks()));
    const Trunhooks h = stubhooks();
    std::vector<double> serial;
    std::vector<double> u(3000);
    for (int b = 0; b < 300; ++b) {
        h.drawuniforms(u.data(), 3000);
        double C = 0, S = 0;
        for (double ui : u) {
            const double xi = v[1 + static_cast<int>(ui * 3000)] * std::numbers::pi / 180;
            C += std::cos(xi);
            S += std::sin(xi);
        }
        double d = std::atan2(S, C) * 180 / std::numbers::pi;
        if (d < 0)
            d += 360;
        d -= 45;
        while (d > 180) d -= 360;
        while (d < -180) d += 360;
        serial.push_back(d);
    }
    std::sort(serial.begin(), serial.end());
    for (int b = 1; b <= 300; ++b)
        EXPECT_NEAR(boot[b], serial[static_cast<std::size_t>(b) - 1], 1e-9);
    // A stop from the hooks ends the run.
    Trunhooks stop = stubhooks();
    stop.progress = [](int) { return false; };
    EXPECT_FALSE(meanbootstrap(v, 3000, 1, 45, 5000, boot, stop));
    const Tcirconeresult r = circonesample(v, 3000, {}, stop);
    EXPECT_TRUE(r.stopped);
}

TEST(RaoSpacing, TableLookUp) {
    // Printed rows: n = 4 at U = 50 is 0.946; n = 10 at 100 is 0.822.
    struct Tlook {
        int n;
        double U, p;
    } cases[] = {
        {4, 50, 0.946},                          // a tabulated U gives the entry itself
        {2, 50, 0.946},                          // sizes below 4 use the first row
        {10, 100, 0.822},                        //
        {10, 102.5, (0.822 + 0.768) / 2},        // halfway between two columns
        {33, 115, 0.829},                        // 33 uses the row of 30
        {1000, 130, 0.804}, {5000, 130, 0.804}, // 1000 and above: the last row
        {4, 230, 0.011},                         // above 220: the last column
        {4, 42, 0.6 * 0.961 + 0.4 * 0.946},      // below 45: the first two columns by fmod(U, 5)/5
        {1, 0, 1},
    };
    for (const Tlook &c : cases)
        EXPECT_NEAR(raospacingp(c.n, c.U), c.p, 1e-12) << c.n << " " << c.U;
}

TEST(RaoSpacing, TableRowsAreTailProbabilities) {
    // Every row falls from left to right within [0, 1]; the rows of 4, 10,
    // 30, 100 and 1000 are as printed (spot values).
    for (int row = 0; row < 43; ++row)
        for (int c = 0; c < 36; ++c) {
            EXPECT_GE(raotableentry(row, c), 0);
            EXPECT_LE(raotableentry(row, c), 1);
            if (c > 0) {
                EXPECT_LE(raotableentry(row, c), raotableentry(row, c - 1)) << raotablesize(row);
            }
        }
    EXPECT_EQ(raotablesize(0), 4);
    EXPECT_EQ(raotablesize(26), 30);
    EXPECT_EQ(raotablesize(42), 1000);
    EXPECT_EQ(raotableentry(26, 12), 0.946); // n = 30, U = 105
    EXPECT_EQ(raotableentry(42, 18), 0.171); // n = 1000, U = 135
}

TEST(WatsonU2, PTextFromTheCriticalValues) {
    // At kappa = 0 the critical values are the first row; at kappa = 1.25
    // halfway between rows 1 and 1.5.
    EXPECT_EQ(watsonu2ptext(0.0905, 0), "&lt;0.005");
    EXPECT_EQ(watsonu2ptext(0.085, 0), "0.005&lt;p&lt;0.01");
    EXPECT_EQ(watsonu2ptext(0.041, 0), "0.15&lt;p&lt;0.25"); // above the value for 0.25
    EXPECT_EQ(watsonu2ptext(0.035, 0), "0.25&lt;p&lt;0.5");
    EXPECT_EQ(watsonu2ptext(0.02, 0), "&gt;0.5");
    EXPECT_EQ(watsonu2ptext(0.0705, 1.25), "0.1&lt;p&lt;0.15"); // 0.1 at 0.0715, 0.15 at 0.063
    EXPECT_EQ(watsonu2ptext(0.0725, 1.25), "0.05&lt;p&lt;0.1");
}

TEST(VonMises, RatioRootAndDistribution) {
    // R: besselI(2, 1)/besselI(2, 0) = 0.697774657964008.
    EXPECT_NEAR(A(2), 0.697774657964008, 1e-6);
    EXPECT_NEAR(rtbis(0.0001, 10000, 1e-8, 0.697774657964008), 2, 1e-5);
    EXPECT_EQ(rtbis(0.0001, 10000, 0.0001, 0.00001), 0); // not bracketed
    // The distribution function over the whole circle is 1 (any mu, kappa).
    for (double k : {0.0, 1.0, 50.0, 5000.0})
        EXPECT_NEAR(vonmises_cdf(2 * std::numbers::pi, 1.0, k), 1.0, 1e-5) << k;
}

// Two samples. F: the window's formula with its corrections (script ww in
// gen_circular_reference.R, p = pf(F, 1, N - 2, lower.tail = FALSE)); W:
// watson.wheeler.test(list(x1, x2))$statistic * N/(N - 1) on tie-free data.
struct Ttwocase {
    const char *name;
    std::vector<double> x1, x2;
    double kappa, R, F, p, W;
};
const Ttwocase twocases[] = {
    {"apart",
     {35, 45, 50, 55, 60, 70, 85, 95, 105, 120},
     {75, 80, 90, 100, 110, 130, 135, 140, 150, 160, 165},
     3.2600130774363536, 16.7260559844293653, 14.3277702077119660, 0.0012513218017432, 3.86218353768},
    {"spread (small-kappa divisor)",
     {10, 100, 190, 280, 45, 135, 225},
     {20, 60, 200, 300, 330, 150},
     0.311407112092443, 0.765366864730179, 0.693182226899490, 0.422792164351815, 0.37901054903656},
    {"opposite, divisor not positive",
     {0, 5, 10, 15, 20},
     {180, 185, 190, 195, 200},
     32.5173500709428, 0, 1044.76739170084, 9.14561028716477e-10, 8.37770876399966},
};

TEST(CircularTwoSample, AgreesWithR) {
    for (const Ttwocase &c : twocases) {
        SCOPED_TRACE(c.name);
        const TarrayE a = vec(c.x1), b = vec(c.x2);
        const Tcirctworesult r =
            circtwosample(a, static_cast<int>(c.x1.size()), b, static_cast<int>(c.x2.size()), false);
        // Beyond kappa = 10 the Bessel polynomials (A to about 1e-6) allow 1e-3.
        EXPECT_NEAR(r.kappa, c.kappa, c.kappa > 10 ? 1e-3 * c.kappa : 1e-4);
        EXPECT_NEAR(r.R, c.R, 1e-9);
        EXPECT_NEAR(r.F, c.F, 1e-4 * c.F); // kappa's bisection error enters the correction
        EXPECT_NEAR(r.Fp, c.p, 1e-4 * c.p);
        EXPECT_NEAR(r.W, c.W, 1e-9);
    }
}

TEST(CircularTwoSample, EdgeCases) {
    // Identical samples: F = 0, p = 1.
    const TarrayE a = vec({10, 40, 70, 20}), b = vec({10, 40, 70, 20});
    Tcirctworesult r = circtwosample(a, 4, b, 4, false);
    EXPECT_NEAR(r.F, 0, 1e-12);
    EXPECT_NEAR(r.Fp, 1, 1e-9);
    // Axial: 10 and 190 are one orientation, so the samples are the same.
    const TarrayE c = vec({10, 30, 50}), d = vec({190, 210, 230});
    r = circtwosample(c, 3, d, 3, true);
    EXPECT_NEAR(r.mean1, r.mean2, 1e-9);
    EXPECT_NEAR(r.F, 0, 1e-9);
    // Tight opposite samples: kappa at the bracket's end (2000, small-sample
    // corrected at N/2 = 2: 1/10 of it), infinite F shown as missing, p 0.
    const TarrayE e = vec({0, 0}), f = vec({180, 180});
    r = circtwosample(e, 2, f, 2, false);
    EXPECT_NEAR(r.kappa, 2000.0 / 10, 1e-9);
    EXPECT_EQ(r.F, MISSING);
    EXPECT_EQ(r.Fp, 0);
    const TarrayE g = vec({0, 0.5, 1}), h = vec({180, 180.5, 181});
    r = circtwosample(g, 3, h, 3, false);
    EXPECT_LT(r.Fp, 1e-6);
    // Uniform samples: the root lies below the bracket, kappa 0, F 0, p 1
    // (no division by kappa).
    const TarrayE u1 = vec({0, 180}), u2 = vec({90, 270});
    r = circtwosample(u1, 2, u2, 2, false);
    EXPECT_EQ(r.kappa, 0);
    EXPECT_EQ(r.F, 0);
    EXPECT_EQ(r.Fp, 1);
    // Negative angles are put on the circle before ranking: -350 is 10.
    const TarrayE k1 = vec({-350, 50, 100}), k2 = vec({10, 50, 100}), k3 = vec({20, 200, 300});
    EXPECT_NEAR(circtwosample(k1, 3, k3, 3, false).W, circtwosample(k2, 3, k3, 3, false).W, 1e-12);
}

// Correlation against cor.circular(x, y, test = TRUE): r and T to 1e-10, p
// to 1e-6 relative (erfcomp); axial on the doubled angles.
TEST(CircularCorrelation, AgreesWithR) {
    const TarrayE x = vec({10, 50, 80, 120, 150, 200, 230, 260, 300, 340, 20, 95});
    const TarrayE y = vec({30, 60, 70, 140, 170, 190, 250, 240, 330, 350, 50, 80});
    Tcirccorrresult r = circcorrelation(x, y, 12, false);
    EXPECT_NEAR(r.r, 0.908171586642535, 1e-10);
    EXPECT_NEAR(r.T, 2.45894228463508, 1e-10);
    EXPECT_NEAR(r.p, 0.013934701749901, 1e-6 * 0.0139);
    r = circcorrelation(x, y, 12, true);
    EXPECT_NEAR(r.r, 0.314195934310889, 1e-10);
    EXPECT_NEAR(r.T, 1.19648625599883, 1e-10);
    EXPECT_NEAR(r.p, 0.231506858843688, 1e-6 * 0.2315);
    // Identical columns: r = 1; two pairs are enough for a number.
    EXPECT_NEAR(circcorrelation(x, x, 12, false).r, 1, 1e-12);
    const TarrayE u = vec({10, 80}), v = vec({20, 100});
    EXPECT_TRUE(std::isfinite(circcorrelation(u, v, 2, false).r));
    // A variable without spread: no coefficient.
    const TarrayE w = vec({30, 30, 30});
    r = circcorrelation(w, x, 3, false);
    EXPECT_EQ(r.r, MISSING);
    EXPECT_EQ(r.p, MISSING);
}

} // namespace
