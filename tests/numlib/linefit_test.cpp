// Straight-line fits against R's lm, and the filling of missing values.
#include <gtest/gtest.h>

#include <cmath>

#include "numlib/linefit.h"

namespace {

constexpr double M = MISSING;

struct Fit {
    double a = -1.0, b = -1.0, siga = -1.0, sigb = -1.0, chi2 = -1.0, q = -1.0;
    bool error = true;
};

Fit fit(const TarrayE &x, const TarrayE &y, const TarrayE &sig, int mwt, bool origin) {
    Fit f;
    linefit(x, y, x.length() - 1, sig, mwt, f.a, f.b, f.siga, f.sigb, f.chi2, f.q, origin, f.error);
    return f;
}

// Six points with a missing pair on each side of them: a missing x and a
// missing y must leave the fit of the six complete pairs unchanged (k = 6,
// 4 degrees of freedom).
const TarrayE kX = vec1({1.2, 2.5, M, 3.1, 4.8, 6.0, 9.0, 7.3});
const TarrayE kY = vec1({2.9, 5.1, 8.0, 6.8, 9.7, 12.9, M, 14.2});
const TarrayE kSig = vec1({0.5, 0.4, 1.0, 0.8, 0.3, 1.0, 1.0, 0.6});

} // namespace

TEST(Linefit, ExactLineHasNoScatter) {
    const TarrayE x = vec1({1, 2, 3}), y = vec1({2, 4, 6});
    const Fit f = fit(x, y, TarrayE(4), 0, false);
    EXPECT_FALSE(f.error);
    EXPECT_NEAR(f.a, 0.0, 1e-14);
    EXPECT_NEAR(f.b, 2.0, 1e-14);
    EXPECT_NEAR(f.chi2, 0.0, 1e-26);
    EXPECT_EQ(f.q, 1.0);
    EXPECT_NEAR(f.siga, 0.0, 1e-12);
    EXPECT_NEAR(f.sigb, 0.0, 1e-12);
}

TEST(Linefit, UnweightedAgreesWithRAndSkipsMissingPairs) {
    // R 4.2: x <- c(1.2, 2.5, 3.1, 4.8, 6.0, 7.3); y <- c(2.9, 5.1, 6.8, 9.7, 12.9, 14.2)
    //        f <- summary(lm(y ~ x)); coef(f); sum(resid(f)^2)
    const Fit f = fit(kX, kY, kSig, 0, false);
    EXPECT_FALSE(f.error);
    EXPECT_NEAR(f.a, 0.58408442669709215, 1e-12);
    EXPECT_NEAR(f.b, 1.93154592127780922, 1e-12);
    EXPECT_NEAR(f.siga, 0.438661958536863295, 1e-12);
    EXPECT_NEAR(f.sigb, 0.094374103260533748, 1e-12);
    EXPECT_NEAR(f.chi2, 0.93678265830005902, 1e-12);
    EXPECT_EQ(f.q, 1.0);
}

TEST(Linefit, WeightedAgreesWithR) {
    // R 4.2: sig <- c(0.5, 0.4, 0.8, 0.3, 1.0, 0.6); w <- 1/sig^2
    //        g <- lm(y ~ x, weights = w); coef(g); sqrt(diag(summary(g)$cov.unscaled))
    //        chi2 <- sum(w * resid(g)^2); pchisq(chi2, 4, lower.tail = FALSE)
    const Fit f = fit(kX, kY, kSig, 1, false);
    EXPECT_FALSE(f.error);
    EXPECT_NEAR(f.a, 0.52623213679737724, 1e-12);
    EXPECT_NEAR(f.b, 1.90857511795997348, 1e-12);
    EXPECT_NEAR(f.siga, 0.46146610991989429, 1e-12);
    EXPECT_NEAR(f.sigb, 0.10665469578352484, 1e-12);
    EXPECT_NEAR(f.chi2, 1.5099556609591007, 1e-12);
    EXPECT_NEAR(f.q, 0.8248764958557957, 2e-6); // incgammaq's accuracy
}

TEST(Linefit, ThroughTheOriginHasTheLeastSquaresSlopeError) {
    // The slope's error is that of the one-parameter model,
    // sqrt(chi2 / ((k - 1) Sxx)), as R reports it (not the shortcut
    // |b| sqrt((1 - r0^2) / (k - 1)), r0 times smaller). A falling line
    // checks the sign.
    // R 4.2: yn <- -c(2.9, 5.1, 6.8, 9.7, 12.9, 14.2); h <- summary(lm(yn ~ 0 + x))
    //        coef(h); sum(resid(h)^2)
    TarrayE yn = kY;
    for (int i = 1; i < yn.length(); ++i)
        if (yn[i] != M)
            yn[i] = -yn[i];
    const Fit f = fit(kX, yn, kSig, 0, true);
    EXPECT_FALSE(f.error);
    EXPECT_EQ(f.a, 0.0);
    EXPECT_EQ(f.siga, 0.0);
    EXPECT_NEAR(f.b, -2.0437398750289288, 1e-12);
    EXPECT_NEAR(f.sigb, 0.045671972171355914, 1e-12);
    EXPECT_NEAR(f.chi2, 1.3519949085859815, 1e-12);

    // Weighted through the origin: slope sum(w x y) / sum(w x^2), no errors.
    const Fit g = fit(kX, kY, kSig, 1, true);
    EXPECT_FALSE(g.error);
    double sxy = 0, sxx = 0;
    for (int i = 1; i < kX.length(); ++i)
        if (kX[i] != M && kY[i] != M) {
            sxy += kX[i] * kY[i] / (kSig[i] * kSig[i]);
            sxx += kX[i] * kX[i] / (kSig[i] * kSig[i]);
        }
    EXPECT_NEAR(g.b, sxy / sxx, 1e-13);
    EXPECT_EQ(g.a, 0.0);
    EXPECT_EQ(g.siga, 0.0);
    EXPECT_EQ(g.sigb, 0.0);
}

TEST(Linefit, ExactLineThroughTheOriginGivesZeroNotNaN) {
    // Here 1 - Sxy^2 / (Sxx Syy) rounds to -2.2e-16: a slope error taken
    // from it would be NaN; from the residuals it is 0 to rounding.
    TarrayE x(4), y(4);
    for (int i = 0; i < 3; ++i) {
        x[i + 1] = 0.1 * (i + 1) * 0.1;
        y[i + 1] = 3.0 * x[i + 1];
    }
    const Fit f = fit(x, y, TarrayE(4), 0, true);
    EXPECT_FALSE(f.error);
    EXPECT_NEAR(f.b, 3.0, 1e-14);
    EXPECT_TRUE(f.sigb >= 0.0 && f.sigb < 1e-14) << f.sigb;

    // Every y zero: a flat line through the origin, error 0 as well.
    const Fit z = fit(vec1({1, 2, 3}), vec1({0, 0, 0}), TarrayE(4), 0, true);
    EXPECT_FALSE(z.error);
    EXPECT_EQ(z.b, 0.0);
    EXPECT_EQ(z.sigb, 0.0);
}

TEST(Linefit, ImpossibleFitsSetTheErrorAndKeepTheOutputs) {
    struct Case {
        const char *what;
        TarrayE x, y, sig;
        int mwt;
    };
    const Case cases[] = {
        {"all x equal", vec1({2, 2, 2, 2}), vec1({1, 2, 3, 4}), vec1({1, 1, 1, 1}), 0},
        {"all x equal, weighted", vec1({2, 2, 2}), vec1({1, 2, 3}), vec1({1, 2, 3}), 1},
        {"no complete pair", vec1({M, 1, M}), vec1({1, M, 2}), vec1({1, 1, 1}), 0},
        {"all weights 0", vec1({1, 2, 3}), vec1({1, 2, 3}), vec1({INFINITY, INFINITY, INFINITY}), 1},
    };
    for (const Case &c : cases) {
        for (bool origin : {false, true}) {
            Fit f;
            f.b = 5.0;
            linefit(c.x, c.y, c.x.length() - 1, c.sig, c.mwt, f.a, f.b, f.siga, f.sigb, f.chi2, f.q, origin,
                    f.error);
            EXPECT_TRUE(f.error) << c.what;
            EXPECT_EQ(f.b, 0.0) << c.what;
            EXPECT_EQ(f.a, -1.0) << c.what;
            EXPECT_EQ(f.siga, -1.0) << c.what;
            EXPECT_EQ(f.sigb, -1.0) << c.what;
            EXPECT_EQ(f.chi2, -1.0) << c.what;
            EXPECT_EQ(f.q, -1.0) << c.what;
        }
    }
}

TEST(Linefit, UsesOnlyTheFirstNdataPairs) {
    const TarrayE x = vec1({1, 2, 3, 100}), y = vec1({2, 4, 6, -50});
    double a = 0, b = 0, siga = 0, sigb = 0, chi2 = 0, q = 0;
    bool error = true;
    linefit(x, y, 3, TarrayE(5), 0, a, b, siga, sigb, chi2, q, false, error);
    EXPECT_FALSE(error);
    EXPECT_NEAR(b, 2.0, 1e-14);
}

TEST(Fillmissingmeans, ColumnMeansFillOnlyTheirOwnColumn) {
    TarrayDD m(4, 4);
    const double rows[3][3] = {{1, 5, M}, {M, 6, M}, {3, M, M}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i + 1][j + 1] = rows[i][j];
    fillmissingmeans(m);
    EXPECT_EQ(m[2][1], 2.0);
    EXPECT_EQ(m[1][1], 1.0);
    EXPECT_EQ(m[3][1], 3.0);
    EXPECT_EQ(m[3][2], 5.5);
    EXPECT_EQ(m[1][2], 5.0);
    // A column with no known value has no mean: it stays missing.
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(m[i][3], M);
}

// Values near the largest double sum past it; their mean is still a number.
TEST(Fillmissingmeans, MeanOfHugeValuesDoesNotOverflow) {
    TarrayDD m(4, 2);
    m[1][1] = 1.5e308;
    m[2][1] = 1.7e308;
    m[3][1] = M;
    fillmissingmeans(m);
    EXPECT_DOUBLE_EQ(m[3][1], 1.6e308);
}

TEST(Fillmissinginterp, EndsTakeTheNearestKnownValueInsideIsInterpolated) {
    struct Case {
        TarrayE in, want;
    };
    const Case cases[] = {
        {vec1({M, 2, M, M, 5, M}), vec1({2, 2, 3, 4, 5, 5})},
        {vec1({M, M, 7}), vec1({7, 7, 7})},
        {vec1({1, M, M, M, 9}), vec1({1, 3, 5, 7, 9})},
        {vec1({4, M}), vec1({4, 4})},
        {vec1({1, 2, 3}), vec1({1, 2, 3})},
        {vec1({M, M, M}), vec1({M, M, M})}, // nothing known: unchanged
        {vec1({M}), vec1({M})},
        {TarrayE(1), TarrayE(1)}, // empty
    };
    for (const Case &c : cases) {
        TarrayE v = c.in;
        fillmissinginterp(v);
        EXPECT_EQ(v, c.want);
    }
}
