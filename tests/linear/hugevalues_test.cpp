// The bivariate and multiple regressions of data multiplied by 2^k give the
// r, t, R^2, F and p of the plain data, slopes in the units of the data and
// intercepts times 2^k.
//
// The plain values are R 4.x's, with
//   x <- c(1.2, 2.3, 3.1, 4.8, 5.0, 6.7, 7.1, 8.4)
//   y <- c(2.1, 3.9, 4.2, 6.8, 7.1, 8.0, 9.9, 10.4)
//   x2 <- c(0.5, 1.9, 1.1, 2.4, 3.8, 2.9, 4.4, 3.1)
// Tolerances: estimates, t, F and r to 1e-10 relative; p values to 1e-7.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

#include "linear/linmod.h"
#include "linear/linregress.h"
#include "numlib/random.h"
#include "platform/dialogs.h"
#include "support/near.h"

namespace {

const double X[] = {1.2, 2.3, 3.1, 4.8, 5.0, 6.7, 7.1, 8.4};
const double Y[] = {2.1, 3.9, 4.2, 6.8, 7.1, 8.0, 9.9, 10.4};
const double X2[] = {0.5, 1.9, 1.1, 2.4, 3.8, 2.9, 4.4, 3.1};

TarrayE vec(const double *v, int k) {
    TarrayE a(9);
    for (int i = 1; i <= 8; ++i)
        a[i] = std::ldexp(v[i - 1], k);
    return a;
}

void expectrel(double got, double want, double tol, const std::string &what) {
    EXPECT_NEAR(got, want, tol * std::fabs(want)) << what;
}

class Hugevalues : public ::testing::TestWithParam<int> {};

TEST_P(Hugevalues, BivariateLeastSquaresAndMajorAxis) {
    const int k = GetParam();
    Tlinmodoptions o;
    o.permutations = 99;
    Tdialogrecorder rec;
    // The same draws for the bootstrap of both fits.
    setrandomseed(-2);
    const Tlinfit f = oneregress(vec(X, k), vec(Y, k), 8, o, {});
    ASSERT_FALSE(f.error);
    // summary(lm(y ~ x))$coefficients
    expectrel(f.slope, 1.1608137288328217, 1e-10, "slope");
    expectrel(f.seslope, 0.07729866617056376, 1e-10, "se slope");
    expectrel(f.intercept, std::ldexp(0.9490737583816341, k), 1e-10, "intercept");
    expectrel(f.seintercept, std::ldexp(0.41468411053055176, k), 1e-10, "se intercept");
    expectrel(f.tslope, 15.0172543245626304, 1e-10, "t slope");
    EXPECT_NEAR(f.pslope, 5.4930857833929502e-06, 1e-7);
    // cor.test(x, y): r 0.98695698000108356, t 15.017254324562625, p 5.4930857833929604e-06
    expectrel(f.r, 0.98695698000108356, 1e-10, "r");
    expectrel(f.t, 15.017254324562625, 1e-10, "t");
    EXPECT_NEAR(f.p, 5.4930857833929604e-06, 1e-7);
    setrandomseed(-2);
    const Tlinfit plain = oneregress(vec(X, 0), vec(Y, 0), 8, o, {});
    EXPECT_EQ(f.residuals.durbin, plain.residuals.durbin);
    EXPECT_EQ(f.residuals.SEE, std::ldexp(plain.residuals.SEE, k));
    EXPECT_EQ(f.slopelo, plain.slopelo);
    EXPECT_EQ(f.interceptlo, std::ldexp(plain.interceptlo, k));
    EXPECT_TRUE(inunits(f.s2, plain.s2, 2 * k, 0, 0)); // not held (NA) for k = +-600 and +-900
    // The confidence band stays in the units of the data.
    const Tlinband b = linband(f, false, false), bp = linband(plain, false, false);
    for (std::size_t i = 0; i <= 10; ++i) {
        expectrel(b.lower[i], std::ldexp(bp.lower[i], k), 1e-12, "band " + std::to_string(i));
        expectrel(b.upper[i], std::ldexp(bp.upper[i], k), 1e-12, "band " + std::to_string(i));
    }

    // The major axis: S <- cov(cbind(x, y)); e <- eigen(S)$vectors;
    // e[2, 1] / e[1, 1] = 1.1786565704939704
    o.method = Tlinmethod::ma;
    const Tlinfit m = oneregress(vec(X, k), vec(Y, k), 8, o, {});
    ASSERT_FALSE(m.error);
    expectrel(m.slope, 1.1786565704939704, 1e-10, "major axis slope");
    EXPECT_TRUE(rec.errors().empty());
}

TEST_P(Hugevalues, MultipleRegression) {
    const int k = GetParam();
    TarrayDD a(9, 4);
    // y and x2 by 2^k, x by 2^(k/2): each column on its own scale.
    const TarrayE y = vec(Y, k), x = vec(X, k / 2), x2 = vec(X2, k);
    for (int i = 1; i <= 8; ++i) {
        a[i][1] = y[i];
        a[i][2] = x[i];
        a[i][3] = x2[i];
    }
    Tdialogrecorder rec;
    const Tmultipleresult r = multipleregression(a, 8, 2);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(rec.errors().empty());
    // m <- summary(lm(y ~ x + x2)): r.squared 0.99111783983210722, adj 0.98756497576495006,
    // F 278.96306222184585977 on 2 and 5 df, p 7.435265839635611e-06
    expectrel(r.R2, 0.99111783983210722, 1e-10, "R2");
    expectrel(r.adjR2, 0.98756497576495006, 1e-10, "adjusted R2");
    expectrel(r.F, 278.96306222184585977, 1e-10, "F");
    EXPECT_NEAR(r.pF, 7.435265839635611e-06, 1e-7);
    ASSERT_EQ(r.coef.size(), 3u);
    // m$coefficients: estimates, standard errors and t of the constant, x, x2
    expectrel(r.coef[0].b, std::ldexp(0.71747116674355493, k), 1e-10, "constant");
    expectrel(r.coef[0].se, std::ldexp(0.27625753634689848, k), 1e-10, "se constant");
    expectrel(r.coef[1].b, std::ldexp(0.95199332801779168, k - k / 2), 1e-10, "b x");
    expectrel(r.coef[1].se, std::ldexp(0.08369602925565077, k - k / 2), 1e-10, "se x");
    expectrel(r.coef[1].t, 11.3744144911572072, 1e-10, "t x");
    EXPECT_NEAR(r.coef[1].p, 9.1907112082053111e-05, 1e-7);
    expectrel(r.coef[2].b, 0.49319841813755205, 1e-10, "b x2");
    expectrel(r.coef[2].t, 3.0965703927249191, 1e-10, "t x2");
    EXPECT_NEAR(r.coef[2].p, 2.6957780456147006e-02, 1e-7);
}

TEST_P(Hugevalues, MultivariateRegressions) {
    const int k = GetParam();
    // Columns x, y, x2 with x by 2^(k/2), y and x2 by 2^k.
    TarrayDD a(9, 4);
    const TarrayE x = vec(X, k / 2), y = vec(Y, k), x2 = vec(X2, k);
    for (int i = 1; i <= 8; ++i) {
        a[i][1] = x[i];
        a[i][2] = y[i];
        a[i][3] = x2[i];
    }
    Tdialogrecorder rec;
    // coef(lm(cbind(y, x2) ~ x)): intercepts 0.9490737583816341 0.46959313558358812,
    // slopes 1.1608137288328217 0.42340038640754635;
    // summary(manova(cbind(y, x2) ~ x), test = "Wilks"): lambda 0.013053037642335209,
    // F 189.02629973973978 on 2 and 5 df, p 1.9466101165626115e-05
    const Tmultivarresult r = multivarregression(a, 8, 3);
    ASSERT_TRUE(r.ok);
    ASSERT_TRUE(r.testran);
    expectrel(r.slopes[0], std::ldexp(1.1608137288328217, k - k / 2), 1e-10, "slope y");
    expectrel(r.slopes[1], std::ldexp(0.42340038640754635, k - k / 2), 1e-10, "slope x2");
    expectrel(r.intercepts[1], std::ldexp(0.46959313558358812, k), 1e-10, "intercept x2");
    expectrel(r.wilks.lambda, 0.013053037642335209, 1e-10, "lambda");
    expectrel(r.wilks.F, 189.02629973973978, 1e-10, "F");
    EXPECT_NEAR(r.wilks.p, 1.9466101165626115e-05, 1e-7);
    expectrel(r.rs[0], 0.98695698000108356, 1e-10, "r y"); // cor(x, y)

    // The same design as a multivariate multiple regression of y, x2 on x.
    TarrayDD b(9, 4);
    for (int i = 1; i <= 8; ++i) {
        b[i][1] = y[i];
        b[i][2] = x2[i];
        b[i][3] = x[i];
    }
    const Tmultimultiresult mm = multimultiregression(b, 8, 2, 1);
    ASSERT_TRUE(mm.ok);
    ASSERT_TRUE(mm.testsrun);
    expectrel(mm.coef[0][0].b, std::ldexp(0.9490737583816341, k), 1e-10, "constant y");
    expectrel(mm.coef[1][1].b, std::ldexp(0.42340038640754635, k - k / 2), 1e-10, "slope x2");
    // summary(lm(y ~ x)): t of the slope 15.0172543245626304
    expectrel(mm.coef[0][1].t, 15.0172543245626304, 1e-10, "t");
    expectrel(mm.overall.lambda, 0.013053037642335209, 1e-10, "lambda");
    EXPECT_NEAR(mm.overall.p, 1.9466101165626115e-05, 1e-7);
    EXPECT_TRUE(rec.errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Scales, Hugevalues, ::testing::Values(0, 600, -600, 900, -900),
                         [](const ::testing::TestParamInfo<int> &i) {
                             return i.param < 0 ? "down" + std::to_string(-i.param) : "up" + std::to_string(i.param);
                         });

} // namespace
