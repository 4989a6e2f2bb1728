// Polynomial regression against R: lm(y ~ poly(x, k, raw = TRUE)) for
// k = 1..5 (tests/linear/gen_polynomial_reference.R): raw coefficients,
// deviance (chi^2), r.squared, the F statistic and pf's upper tail. The
// cases where F or the criteria have no value, the shift of x, the equation
// text and the number format.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "numlib/fitnumber.h"
#include "linear/polynomial.h"
#include "platform/numformat.h"
#include "support/near.h"

namespace {

const std::vector<double> kX = {1.2, 2.3, 2.9, 4.1, 5.0, 6.2, 7.1, 7.9, 9.3, 10.4, 11.0, 12.6};
const std::vector<double> kY = {3.1, 4.8, 5.2, 8.9, 9.7, 13.8, 14.1, 17.9, 21.5, 20.3, 25.2, 31.0};

TarrayE vec(const std::vector<double> &v, double shift = 0) {
    TarrayE a(static_cast<int>(v.size()) + 1);
    for (std::size_t i = 0; i < v.size(); ++i)
        a[static_cast<int>(i) + 1] = v[i] + shift;
    return a;
}

struct Texpected {
    int order;
    std::vector<double> coef;
    double rss, r2, F, p;
};

const Texpected kR[] = {
    {1, {-1.0397166525253465, 2.3497074978788017}, 22.112103894074046, 0.97387333863763892, 372.75077941670514,
     3.0290222640831919e-09},
    {2, {1.1078529374897832, 1.4858304768783579, 0.063489681813972576}, 16.156730236162993, 0.98090993866411891,
     231.2247533585408, 1.8349868527388362e-08},
    {3, {-0.20750237611773639, 2.4001922211495303, -0.094150915761889969, 0.0076334454972944313},
     15.321629479533712, 0.98189665592885422, 144.63576851805485, 2.6240218723336087e-07},
    {4,
     {4.0304139156586345, -1.8270632133107605, 1.1269449104850062, -0.12462926469216729, 0.0047734951392155002},
     12.149374194315346, 0.98564484922556139, 120.15746217142623, 1.5771153050263426e-06},
    {5,
     {0.67211942819513382, 2.6399131271063112, -0.77620795045918034, 0.21928202123978513, -0.022726772970814935,
      0.0008014548713523046},
     11.569244362547263, 0.98633030438321689, 86.585422122105413, 1.6505693796002862e-05},
};

class PolynomialAgainstR : public ::testing::TestWithParam<Texpected> {};

// Tolerances: chi^2, R^2 and F to 1e-9 relative (a well-conditioned
// least-squares problem after standardising); the raw coefficients to 1e-7
// (the back conversion multiplies by powers of the mean); p to 2e-6
// (incompletebeta's accuracy).
TEST_P(PolynomialAgainstR, CoefficientsChiSquareR2FAndP) {
    const Texpected &e = GetParam();
    const Tpolyresult r = polynomialfit(vec(kX), vec(kY), e.order);
    ASSERT_EQ(r.err, 0);
    ASSERT_EQ(r.a.length(), e.order + 2);
    for (int j = 0; j <= e.order; ++j)
        EXPECT_TRUE(near(r.a[j + 1], e.coef[static_cast<std::size_t>(j)], 1e-7, 1e-12)) << "a" << j;
    EXPECT_TRUE(near(r.chisq, e.rss, 1e-9, 0));
    EXPECT_TRUE(near(r.r2, e.r2, 1e-9, 0));
    EXPECT_TRUE(near(r.F, e.F, 1e-9, 0));
    EXPECT_TRUE(near(r.p, e.p, 2e-6, 0));
    // The criteria, with chi^2 where a likelihood criterion has n ln(chi^2/n).
    const double q = e.order + 1, n = 12;
    EXPECT_TRUE(near(r.aic, e.rss + 2 * q, 1e-9, 0));
    EXPECT_TRUE(near(r.aicc, e.rss + 2 * q + 2 * q * (q + 1) / (n - q - 1), 1e-9, 0));
}

// x times 2^kx and y times 2^ky: R's R^2, F and p; the coefficient of x^j
// times 2^(ky - j kx) and chi^2 times 2^(2 ky) where a double holds them;
// the fitted curve, R's polynomial at the plain x times 2^ky, even where
// its coefficients are not held.
TEST_P(PolynomialAgainstR, SameFitForDataTimesPowersOfTwo) {
    const Texpected &e = GetParam();
    for (auto [kx, ky] : {std::pair{600, 600}, {-600, -600}, {600, -600}, {-600, 600}}) {
        SCOPED_TRACE(std::to_string(kx) + " " + std::to_string(ky));
        TarrayE x = vec(kX), y = vec(kY);
        for (int i = 1; i < x.length(); ++i) {
            x[i] = std::ldexp(x[i], kx);
            y[i] = std::ldexp(y[i], ky);
        }
        const Tpolyresult r = polynomialfit(x, y, e.order);
        ASSERT_EQ(r.err, 0);
        for (int j = 0; j <= e.order; ++j)
            EXPECT_TRUE(inunits(r.a[j + 1], e.coef[static_cast<std::size_t>(j)], ky - j * kx, 1e-7, 1e-12)) << "a" << j;
        EXPECT_TRUE(inunits(r.chisq, e.rss, 2 * ky, 1e-9, 0));
        EXPECT_TRUE(near(r.r2, e.r2, 1e-9, 0));
        EXPECT_TRUE(near(r.F, e.F, 1e-9, 0));
        EXPECT_TRUE(near(r.p, e.p, 2e-6, 0));
        TarrayE coef(e.order + 2);
        for (int j = 0; j <= e.order; ++j)
            coef[j + 1] = e.coef[static_cast<std::size_t>(j)];
        for (const double at : {kX.front(), 6.0, kX.back()})
            EXPECT_TRUE(inunits(polyfitted(r, std::ldexp(at, kx)), polyvalue(coef, e.order, at), ky, 1e-8, 0)) << at;
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, PolynomialAgainstR, ::testing::ValuesIn(kR));

// x standardised before the fit: a shift of x changes only the coefficients.
TEST(PolynomialFit, ShiftingXBy1000KeepsTheFit) {
    for (int order = 1; order <= 5; ++order) {
        const Tpolyresult a = polynomialfit(vec(kX), vec(kY), order);
        const Tpolyresult b = polynomialfit(vec(kX, 1000), vec(kY), order);
        EXPECT_TRUE(near(b.chisq, a.chisq, 1e-9, 0)) << order;
        EXPECT_TRUE(near(b.r2, a.r2, 1e-12, 0)) << order;
        EXPECT_TRUE(near(b.F, a.F, 1e-9, 0)) << order;
        // Raw powers of x near 1000 cancel in f(x); up to the cube the
        // fitted values keep nine digits.
        if (order <= 3) {
            for (std::size_t i = 0; i < kX.size(); ++i)
                EXPECT_TRUE(near(polyvalue(b.a, order, kX[i] + 1000), polyvalue(a.a, order, kX[i]), 1e-8, 0))
                    << order << " " << i;
        }
    }
}

TEST(PolynomialFit, WhatHasNoDegreesOfFreedomIsNotANumber) {
    // N = order + 1: an exact fit, neither F, p nor the criteria.
    const Tpolyresult exact = polynomialfit(vec({1, 2, 4}), vec({3, 1, 7}), 2);
    ASSERT_EQ(exact.err, 0);
    EXPECT_TRUE(std::isnan(exact.F) && std::isnan(exact.p) && std::isnan(exact.aic) && std::isnan(exact.aicc));
    EXPECT_NEAR(exact.r2, 1, 1e-12);
    EXPECT_NEAR(polyvalue(exact.a, 2, 4), 7, 1e-12);

    // N = order + 2: no criteria, F on 2 and 1 df (R: lm(c(1, 3, 2, 6) ~
    // poly(c(1, 2, 3, 5), 2, raw = TRUE)), F 2.9222222222222194, p
    // 0.38223539357821934).
    const Tpolyresult four = polynomialfit(vec({1, 2, 3, 5}), vec({1, 3, 2, 6}), 2);
    EXPECT_TRUE(std::isnan(four.aic) && std::isnan(four.aicc));
    EXPECT_TRUE(near(four.F, 2.9222222222222194, 1e-9, 0));
    EXPECT_TRUE(near(four.p, 0.38223539357821934, 2e-6, 0));

    // More coefficients than points: the decomposition runs on a wide
    // problem, the surplus singular values are dropped, and the curve still
    // passes through the points.
    const Tpolyresult wide = polynomialfit(vec({1, 2, 4}), vec({3, 1, 7}), 5);
    ASSERT_EQ(wide.err, 0);
    EXPECT_TRUE(std::isnan(wide.F) && std::isnan(wide.p) && std::isnan(wide.aic));
    EXPECT_NEAR(wide.chisq, 0, 1e-9);
    for (auto [x, y] : {std::pair{1.0, 3.0}, {2.0, 1.0}, {4.0, 7.0}})
        EXPECT_NEAR(polyvalue(wide.a, 5, x), y, 1e-6) << x;

    // All y equal: R^2, F and p are 0/0.
    const Tpolyresult flat = polynomialfit(vec({1, 2, 3, 4, 5}), vec({2, 2, 2, 2, 2}), 1);
    EXPECT_TRUE(std::isnan(flat.r2) && std::isnan(flat.F) && std::isnan(flat.p));
    EXPECT_NEAR(flat.chisq, 0, 1e-20);
    EXPECT_FALSE(std::isnan(flat.aicc));
}

TEST(PolynomialFit, EquationJoinsZeroLikePositiveCoefficients) {
    struct {
        std::vector<double> a;
        const char *want;
    } cases[] = {
        {{1, 0, 2}, "2x2+0x+1"},
        {{0, 3, 0, -1}, "-1x3+0x2+3x+0"},
        {{-1.5, -2, 3}, "3x2-2x-1.5"},
        {{2.5, 0.123456}, "0.1235x+2.5"},
        {{1, 1, 1, 1, 1, 123456}, "1.235E05x5+1x4+1x3+1x2+1x+1"},
    };
    setdecimalseparator('.');
    for (const auto &c : cases)
        EXPECT_EQ(polyequation(vec(c.a), static_cast<int>(c.a.size()) - 1), c.want);
}

TEST(FitNumber, GeneralFormatFromOneHundredThousandth) {
    setdecimalseparator('.');
    struct {
        double x;
        int n;
        const char *want;
    } cases[] = {
        {0, 5, "0"},         {12345, 5, "12345"},       {123456, 5, "1.2346E05"}, {0.00001, 5, "0.00001"},
        {0.000001, 5, "1E-06"}, {-2.5, 5, "-2.5"},      {1.0 / 3, 6, "0.333333"}, {1e300 * 1e10, 5, "NA"},
        {std::nan(""), 5, "NA"}, {2147483647.0, 5, "NA"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fitnumber(c.x, c.n), c.want) << c.x;
    setdecimalseparator(',');
    EXPECT_EQ(fitnumber(-2.5, 5), "-2,5");
    setdecimalseparator('.');
}

} // namespace
