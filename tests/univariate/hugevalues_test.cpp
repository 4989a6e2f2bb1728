// The t tests, the F test and Pearson's r of data multiplied by 2^k give the
// statistics and p values of the plain data, and their means and variances
// times 2^k and 2^2k (infinite where that is not representable).
//
// The plain values are R 4.x's, with
//   x <- c(4.1, 5.3, 3.8, 6.2, 5.0, 4.7, 5.9)
//   y <- c(6.3, 5.8, 7.1, 6.6, 5.2, 7.4, 6.9, 6.0)
// Tolerances: t, F and r to 1e-12 relative; p values to 1e-7 (incompletebeta
// is good to about 1e-8 here).
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "numlib/arrays.h"
#include "univariate/correlation.h"
#include "univariate/onesampletests.h"
#include "univariate/twosampletests.h"
#include "support/near.h"

namespace {

TarrayE vec(std::initializer_list<double> v, int k) {
    TarrayE a(static_cast<int>(v.size()) + 1);
    int i = 0;
    for (double x : v)
        a[++i] = std::ldexp(x, k);
    return a;
}

TarrayE xdata(int k) { return vec({4.1, 5.3, 3.8, 6.2, 5.0, 4.7, 5.9}, k); }
TarrayE ydata(int k) { return vec({6.3, 5.8, 7.1, 6.6, 5.2, 7.4, 6.9, 6.0}, k); }

void expectrel(double got, double want, double tol, const char *what) {
    EXPECT_NEAR(got, want, tol * std::fabs(want)) << what;
}

class Hugevalues : public ::testing::TestWithParam<int> {};

TEST_P(Hugevalues, OnesampleSinglecaseAndPairedT) {
    const int k = GetParam();
    // t.test(x, mu = 4.5): t 1.4978617237881950, p 0.1848184125329243, mean 5
    const Tonesamplet r = onesamplettest(xdata(k), std::ldexp(4.5, k));
    expectrel(r.t, 1.4978617237881950, 1e-12, "t");
    EXPECT_NEAR(r.p, 0.1848184125329243, 1e-7);
    const Tonesamplet plain = onesamplettest(xdata(0), 4.5);
    EXPECT_EQ(r.mean, std::ldexp(plain.mean, k));
    EXPECT_EQ(r.lo, std::ldexp(plain.lo, k));
    EXPECT_EQ(r.hi, std::ldexp(plain.hi, k));
    EXPECT_EQ(r.diff, std::ldexp(plain.diff, k));

    const Tsinglecase s = singlecasetest(xdata(k), std::ldexp(7.0, k));
    const Tsinglecase splain = singlecasetest(xdata(0), 7.0);
    EXPECT_EQ(s.t, splain.t);
    EXPECT_EQ(s.pt, splain.pt);
    EXPECT_EQ(s.Z, splain.Z);
    EXPECT_EQ(s.mean, std::ldexp(splain.mean, k));

    // t.test(x, y[1:7], paired = TRUE): t -3.12456131890267397, p 0.02046573289094843
    const TarrayE x = xdata(k), y = ydata(k);
    TarrayE d(8);
    for (int i = 1; i <= 7; ++i)
        d[i] = x[i] - y[i];
    const Tpairedt p = pairedttest(d, 26, {});
    expectrel(p.t, -3.12456131890267397, 1e-12, "paired t");
    EXPECT_NEAR(p.p, 0.02046573289094843, 1e-7);
    expectrel(p.diff, std::ldexp(1.47142857142857131, k), 1e-12, "paired difference");
    ASSERT_NE(p.pexact, MISSING);
    EXPECT_GT(p.pexact, 0.0);
}

TEST_P(Hugevalues, TwosampleTAndF) {
    const int k = GetParam();
    const Tttests t = ttests(xdata(k), ydata(k), 0, 0, {});
    ASSERT_FALSE(t.zerovariance);
    // t.test(x, y, var.equal = TRUE): t -3.3894320383709817257, p 0.0048396077641261522
    expectrel(t.t, 3.3894320383709817257, 1e-12, "t");
    EXPECT_NEAR(t.p, 0.0048396077641261522, 1e-7);
    // t.test(x, y): t -3.3444668694682988530, p 0.0060055741839072406, df 11.7421326731220396766
    expectrel(t.tw, 3.3444668694682988530, 1e-12, "Welch t");
    EXPECT_NEAR(t.pw, 0.0060055741839072406, 1e-7);
    expectrel(t.dfw, 11.7421326731220396766, 1e-12, "Welch df");
    // mean(y) - mean(x) = 6.4125 - 5
    expectrel(t.d, std::ldexp(1.4125, k), 1e-12, "difference");
    const Tttests plain = ttests(xdata(0), ydata(0), 0, 0, {});
    EXPECT_EQ(t.pexact, plain.pexact);
    EXPECT_EQ(t.m1, std::ldexp(plain.m1, k));
    EXPECT_EQ(t.parlo, std::ldexp(plain.parlo, k));
    EXPECT_TRUE(inunits(t.V2, plain.V2, 2 * k, 0, 0)); // not held (NA) for k = +-600 and +-900

    const Tftests f = ftests(xdata(k), ydata(k), 0, {});
    ASSERT_FALSE(f.zerovariance);
    // var.test(x, y): F 1.45648549516505565, p 0.63027503158095532; var(x) 0.78
    expectrel(f.F, 1.45648549516505565, 1e-12, "F");
    EXPECT_NEAR(f.p, 0.63027503158095532, 1e-7);
    EXPECT_TRUE(inunits(f.V1, ftests(xdata(0), ydata(0), 0, {}).V1, 2 * k, 0, 0));
}

TEST_P(Hugevalues, CoefficientsOfVariation) {
    const int k = GetParam();
    const Tcvartest c = cvartests(xdata(k), ydata(k), 0), plain = cvartests(xdata(0), ydata(0), 0);
    // R: 100 * sd(x) / mean(x), 100 * sd(y) / mean(y)
    EXPECT_NEAR(c.CV1, 17.663521732655699, 1e-12 * 17.7);
    EXPECT_NEAR(c.CV2, 11.412133443040327, 1e-12 * 11.4);
    EXPECT_NEAR(c.z, plain.z, 1e-12);
    EXPECT_NEAR(c.p1, plain.p1, 1e-12);
}

TEST_P(Hugevalues, CoefficientOfVariationTestTiesDeviationsEqualInExactArithmetic) {
    // In y the median is 6, so log(3/6), log(3/6) and log(12/6) are deviations
    // of size log 2 computed along different roads: one tie group at every
    // scale. Reference: cvtest() of gen_twosampledist_reference.R (ties are
    // deviations equal to signif(d, 12)) on
    //   x <- c(12, 15, 9, 14, 11, 22, 19, 25, 21, 18, 30, 27, 33, 29, 35)
    //   y <- c(3, 7, 4, 6, 5, 9, 12, 8, 11, 10, 4, 6, 3, 7, 5)
    // T 13.370951831134906, E 12.570354577592914, z 0.27426150679782457,
    // p1 0.39194183191347987, p2 0.78388366382695973.
    // normalinvgau is good to 1.5e-8, hence the tolerances.
    const int k = GetParam();
    const TarrayE x = vec({12, 15, 9, 14, 11, 22, 19, 25, 21, 18, 30, 27, 33, 29, 35}, k);
    const TarrayE y = vec({3, 7, 4, 6, 5, 9, 12, 8, 11, 10, 4, 6, 3, 7, 5}, k);
    const Tcvartest c = cvartests(x, y, 0);
    ASSERT_FALSE(c.zerose);
    EXPECT_NEAR(c.T, 13.370951831134906, 1e-7);
    EXPECT_NEAR(c.E, 12.570354577592914, 1e-7);
    EXPECT_NEAR(c.z, 0.27426150679782457, 1e-6);
    EXPECT_NEAR(c.p1, 0.39194183191347987, 1e-7);
    EXPECT_NEAR(c.p2, 0.78388366382695973, 2e-7);
    // The scaled samples give the plain run's numbers, not merely close ones.
    const Tcvartest plain = cvartests(vec({12, 15, 9, 14, 11, 22, 19, 25, 21, 18, 30, 27, 33, 29, 35}, 0),
                                      vec({3, 7, 4, 6, 5, 9, 12, 8, 11, 10, 4, 6, 3, 7, 5}, 0), 0);
    EXPECT_EQ(c.T, plain.T);
    EXPECT_EQ(c.z, plain.z);
    EXPECT_EQ(c.p2, plain.p2);
}

TEST_P(Hugevalues, PearsonOfColumnsOnDifferentScales) {
    const int k = GetParam();
    const TarrayE x = xdata(k), y = ydata(-k);
    TarrayDD data(8, 3);
    for (int i = 1; i <= 7; ++i) {
        data[i][1] = x[i];
        data[i][2] = y[i];
    }
    Tcorrmatrices m;
    ASSERT_TRUE(correlationmatrix(data, 7, 2, Tcorroptions{}, {}, m));
    // cor.test(x, y[1:7]): r -0.13240203655046548, p 0.77719229633366049
    expectrel(m.rvals[2][1], -0.13240203655046548, 1e-12, "r");
    EXPECT_NEAR(m.pvals[2][1], 0.77719229633366049, 1e-7);
}

TEST_P(Hugevalues, PartialAndPolyserialCorrelation) {
    const int k = GetParam();
    // z <- c(1.2, 2.5, 0.7, 3.1, 2.2, 1.9, 2.8);
    // r <- cor(resid(lm(x ~ z)), resid(lm(y[1:7] ~ z))) = 0.51037693070759826,
    // 2 * pt(-abs(r * sqrt(4 / (1 - r^2))), 4) = 0.30090727216966873
    const TarrayE x = xdata(k), y = ydata(-k), z = vec({1.2, 2.5, 0.7, 3.1, 2.2, 1.9, 2.8}, k);
    TarrayDD data(8, 4);
    for (int i = 1; i <= 7; ++i) {
        data[i][1] = x[i];
        data[i][2] = y[i];
        data[i][3] = z[i];
    }
    Tcorroptions o;
    o.statistic = Tcorrstatistic::partial;
    Tcorrmatrices m;
    ASSERT_TRUE(correlationmatrix(data, 7, 3, o, {}, m));
    EXPECT_NEAR(m.rvals[2][1], 0.51037693070759826, 1e-10);
    EXPECT_NEAR(m.pvals[2][1], 0.30090727216966873, 1e-7);

    // Polyserial: x continuous, the codes 1..3 as they are.
    const double codes[] = {1, 2, 1, 3, 2, 2, 3};
    TarrayDD ps(8, 3), psplain(8, 3);
    const TarrayE xplain = xdata(0);
    for (int i = 1; i <= 7; ++i) {
        ps[i][1] = x[i];
        psplain[i][1] = xplain[i];
        ps[i][2] = psplain[i][2] = codes[i - 1];
    }
    o.statistic = Tcorrstatistic::polyserial;
    Tcorrmatrices mp, mpplain;
    ASSERT_TRUE(correlationmatrix(ps, 7, 2, o, {}, mp));
    ASSERT_TRUE(correlationmatrix(psplain, 7, 2, o, {}, mpplain));
    ASSERT_NE(mpplain.rvals[1][2], MISSING);
    EXPECT_NEAR(mp.rvals[1][2], mpplain.rvals[1][2], 1e-9);
    EXPECT_NEAR(mp.pvals[1][2], mpplain.pvals[1][2], 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Scales, Hugevalues, ::testing::Values(0, 600, -600, 900, -900),
                         [](const ::testing::TestParamInfo<int> &i) {
                             return i.param < 0 ? "down" + std::to_string(-i.param) : "up" + std::to_string(i.param);
                         });

} // namespace
