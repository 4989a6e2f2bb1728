// The bivariate line fits and their residual statistics against R
// (gen_linmod_reference.R writes linmod_reference.inc): least squares against
// lm and cor.test (through the origin against summary(lm(y ~ 0 + x))), RMA,
// MA and Prais-Winsten against the same formulas written out in R, the
// Durbin-Watson p against lmtest::dwtest and against Imhof's integral, and
// Breusch-Pagan against lmtest::bptest, the Durbin-Watson p on autocorrelated
// residuals against Imhof's integral in 40 digits (gen_durbin_reference.R
// writes durbin_reference.inc). Then identities of the Durbin-Watson
// distribution, the failures with their messages, the permutation p with a
// stub generator, and the pairing of a selection.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "linear/linmod.h"
#include "linear/residualstats.h"
#include "numlib/linefit.h"
#include "numlib/random.h"
#include "numlib/specialfunctions.h"
#include "support/near.h"

namespace {

struct Tlinreference {
    char data;
    Tlinmethod method;
    bool zero, loglog;
    double slope, intercept, seslope, seintercept, tslope, pslope, r, t, p, rho;
};
struct Tresidualreference {
    char data;
    double SEE, d, dp, bp, bpp;
};
struct Tdurbinreference {
    int n;
    double d, p;
};

#include "linmod_reference.inc"

struct Tautocorrreference {
    const char *data; // "crabs" or "ar1"
    int n;
    double rho, d, p;
};

#include "durbin_reference.inc"

// The two data sets of the generator.
struct Tdata {
    TarrayE x, y;
    int n;
};
Tdata dataset(char which) {
    if (which == 'A')
        return {vec1({1.2, 2.5, 3.1, 4.8, 6.0, 7.3, 8.1, 9.4, 10.2, 11.7, 12.5, 13.9}),
                vec1({2.9, 5.1, 6.8, 9.7, 12.9, 14.2, 15.1, 19.8, 20.3, 24.9, 25.2, 29.6}), 12};
    return {vec1({3.1, 4.7, 1.2, 8.8, 6.5, 9.9, 2.2, 7.4, 5.5, 10.8, 12.1, 11.4, 13.3, 0.7, 14.6}),
            vec1({10.2, 9.1, 12.5, 8.7, 11.9, 7.2, 9.8, 10.9, 8.1, 9.5, 6.8, 10.4, 7.7, 11.1, 8.9}), 15};
}

const char *methodname(Tlinmethod m) {
    for (const Tlinmethodinfo &i : linmethods())
        if (i.method == m)
            return i.caption;
    return "?";
}

// Deviates from a fixed list, repeated.
Trunhooks stubhooks(std::vector<double> u) {
    Trunhooks h;
    h.uniforms = [u, k = std::size_t(0)](double *out, int32_t count) mutable {
        for (int32_t i = 0; i < count; ++i)
            out[i] = u[k++ % u.size()];
    };
    return h;
}

Tlinfit fit(const Tdata &d, Tlinmethod m, bool zero = false, bool loglog = false, int permutations = 0) {
    Tlinmodoptions o;
    o.method = m;
    o.zero = zero;
    o.loglog = loglog;
    o.permutations = permutations;
    return oneregress(d.x, d.y, d.n, o, {});
}

} // namespace

class Linereference : public ::testing::TestWithParam<Tlinreference> {};

TEST_P(Linereference, AgreesWithR) {
    const Tlinreference &c = GetParam();
    const Tlinfit f = fit(dataset(c.data), c.method, c.zero, c.loglog);
    const std::string what = std::string(1, c.data) + " " + methodname(c.method) + (c.zero ? " zero" : "") +
                             (c.loglog ? " log-log" : "");
    ASSERT_FALSE(f.error) << what;
    // Least squares and the closed forms to rounding; Prais-Winsten's rounds
    // are the same arithmetic in another order.
    EXPECT_TRUE(near(f.slope, c.slope, 1e-10, 1e-13)) << what;
    EXPECT_TRUE(near(f.intercept, c.intercept, 1e-10, 1e-13)) << what;
    EXPECT_TRUE(near(f.seslope, c.seslope, 1e-9, 1e-14)) << what;
    EXPECT_TRUE(near(f.seintercept, c.seintercept, 1e-9, 1e-14)) << what;
    EXPECT_TRUE(near(f.tslope, c.tslope, 1e-9, 1e-12)) << what;
    // incompletebeta's continued fraction is good to about 1e-10 relative.
    EXPECT_TRUE(near(f.pslope, c.pslope, 1e-8, 1e-300)) << what;
    EXPECT_TRUE(near(f.r, c.r, 1e-12, 0)) << what;
    // t of r carries the 1e-15 of its divisor constants.
    EXPECT_TRUE(near(f.t, c.t, 1e-9, 0)) << what;
    EXPECT_TRUE(near(f.p, c.p, 1e-8, 1e-300)) << what;
    EXPECT_TRUE(near(f.rho, c.rho, 1e-9, 1e-12)) << what;
    EXPECT_EQ(f.n, dataset(c.data).n);
}

INSTANTIATE_TEST_SUITE_P(Methods, Linereference, ::testing::ValuesIn(linreferences));

TEST(Linmod, RobustLineHasNoStandardErrorsAndNoSlopeTest) {
    const Tlinfit f = fit(dataset('A'), Tlinmethod::robust);
    ASSERT_FALSE(f.error);
    EXPECT_EQ(f.seslope, 0.0);
    EXPECT_EQ(f.seintercept, 0.0);
    EXPECT_EQ(f.tslope, 0.0);
    EXPECT_EQ(f.pslope, 0.0);
    EXPECT_EQ(f.rho, MISSING);
    EXPECT_GT(f.slope, 1.5);
    EXPECT_LT(f.slope, 2.5);
}

// Points on an exact line (y = 2x + 1, small integers, so the fit is exact):
// the standard error of the slope is 0, t is infinite (shown "NA") and p is 0.
TEST(Linmod, AnExactLineHasNoFiniteT) {
    const Tdata d{vec1({1, 2, 3, 4, 5}), vec1({3, 5, 7, 9, 11}), 5};
    const Tlinfit f = fit(d, Tlinmethod::ols);
    ASSERT_FALSE(f.error);
    EXPECT_EQ(f.slope, 2.0);
    EXPECT_EQ(f.seslope, 0.0);
    EXPECT_EQ(f.tslope, MISSING);
    EXPECT_EQ(f.pslope, 0.0);
}

TEST(Linmod, ResidualStatisticsOfLeastSquaresLinesAgreeWithLmtest) {
    for (const Tresidualreference &c : residualreferences) {
        const Tdata d = dataset(c.data);
        const Tlinfit f = fit(d, Tlinmethod::ols);
        ASSERT_FALSE(f.error);
        const Tresidualstats &s = f.residuals;
        EXPECT_TRUE(near(s.SEE, c.SEE, 1e-12, 0)) << c.data;
        EXPECT_TRUE(near(s.durbin, c.d, 1e-12, 0)) << c.data;
        // dwtest's Pan procedure with 12 nodes is itself good to about 1e-7
        // at these sizes.
        EXPECT_TRUE(near(s.durbinp, c.dp, 0, 1e-6)) << c.data;
        EXPECT_TRUE(near(s.breusch, c.bp, 1e-10, 0)) << c.data;
        EXPECT_TRUE(near(s.breuschp, c.bpp, 1e-7, 1e-10)) << c.data; // incgammaq's accuracy
    }
}

// A line through the origin fits one parameter: its standard error of
// estimate divides the residual sum of squares by n - 1, as R's sigma does.
// R 4.2, Rscript:
//   x <- c(1, 2, 3); y <- c(1.5, 4.1, 5.8)
//   s <- summary(lm(y ~ 0 + x)); s$sigma; s$coefficients[1, 1:2]
//   [1] 0.34795319882338738
//   1.9357142857142859427  0.0929944040449392356
//   x <- c(0.5, 1.3, 2.2, 2.9, 4.1, 5.0, 6.2, 7.1, 7.8, 9.0, 10.4)
//   y <- c(3.1, 1.9, 7.4, 4.2, 11.8, 8.3, 14.9, 10.2, 18.7, 15.1, 24.6)
//   (same calls)
//   [1] 2.9027391383819716
//   2.0835164835164837e+00 1.4589576448605907e-01
TEST(Linmod, ThroughTheOriginTheErrorOfEstimateHasOneDegreeOfFreedomMore) {
    struct Tcase {
        Tdata d;
        double sigma, slope, seslope;
    };
    const Tcase cases[] = {
        {{vec1({1, 2, 3}), vec1({1.5, 4.1, 5.8}), 3}, 0.34795319882338738, 1.9357142857142859427,
         0.0929944040449392356},
        {{vec1({0.5, 1.3, 2.2, 2.9, 4.1, 5.0, 6.2, 7.1, 7.8, 9.0, 10.4}),
          vec1({3.1, 1.9, 7.4, 4.2, 11.8, 8.3, 14.9, 10.2, 18.7, 15.1, 24.6}), 11},
         2.9027391383819716, 2.0835164835164837, 0.14589576448605907},
    };
    for (const Tcase &c : cases) {
        const Tlinfit f = fit(c.d, Tlinmethod::ols, true);
        ASSERT_FALSE(f.error) << c.d.n;
        EXPECT_TRUE(near(f.residuals.SEE, c.sigma, 1e-12, 0)) << c.d.n << ": " << f.residuals.SEE;
        EXPECT_TRUE(near(f.s, c.sigma, 1e-12, 0)) << c.d.n;
        EXPECT_TRUE(near(f.slope, c.slope, 1e-13, 0)) << c.d.n;
        EXPECT_TRUE(near(f.seslope, c.seslope, 1e-12, 0)) << c.d.n;
    }
}

TEST(Durbinwatson, ExactPAgreesWithImhofsIntegralFrom4To400Points) {
    for (const Tdurbinreference &c : durbinreferences) {
        const int n = c.n;
        TarrayE x(n + 1), y(n + 1);
        for (int i = 1; i <= n; ++i) {
            x[i] = i + std::sin(i) / 2;
            y[i] = 2 + 0.3 * x[i] + std::cos(0.37 * i * i) + 0.5 * std::sin(1.3 * i);
        }
        double a = 0, b = 0, siga = 0, sigb = 0, chi2 = 0, q = 0;
        bool error = false;
        linefit(x, y, n, TarrayE(), 0, a, b, siga, sigb, chi2, q, false, error);
        const Tresidualstats s = residualstats(x, y, b, a);
        EXPECT_TRUE(near(s.durbin, c.d, 1e-10, 0)) << n;
        EXPECT_TRUE(near(s.durbinp, c.p, 0, 1e-6)) << n;
    }
}

// Autocorrelated residuals put d far below 2 and p down to 1e-32, where
// hundreds of weights make Imhof's integrand hard: the crabs' CL against CW
// (MASS::crabs) and lines with AR(1) errors of several rho and sizes up to
// 400. The references are Imhof's integral in 40-digit arithmetic
// (gen_durbin_reference.R with imhof_mpmath.py; lmtest::dwtest agrees up to
// 100 points, where its Pan procedure holds). p to 1e-9 relative, and to
// 1e-14 absolute where that is looser: a p below 1e-15 is 0 in doubles.
TEST(Durbinwatson, ExactPOnAutocorrelatedResidualsAgreesWithImhofsIntegral) {
    for (const Tautocorrreference &c : autocorrreferences) {
        const int n = c.n;
        TarrayE x(n + 1), y(n + 1);
        const bool crabs = std::string(c.data) == "crabs";
        double e = 0;
        for (int i = 1; i <= n; ++i) {
            if (crabs) {
                x[i] = crabsCW[i - 1];
                y[i] = crabsCL[i - 1];
            } else {
                x[i] = i + std::sin(i) / 2;
                e = c.rho * e + durbininnovations[i - 1];
                y[i] = 2 + 0.3 * x[i] + e;
            }
        }
        double a = 0, b = 0, siga = 0, sigb = 0, chi2 = 0, q = 0;
        bool error = false;
        linefit(x, y, n, TarrayE(), 0, a, b, siga, sigb, chi2, q, false, error);
        const Tresidualstats s = residualstats(x, y, b, a);
        const std::string what = std::string(c.data) + " n " + std::to_string(n) + " rho " + std::to_string(c.rho);
        EXPECT_TRUE(near(s.durbin, c.d, 1e-10, 0)) << what;
        EXPECT_TRUE(near(s.durbinp, c.p, 1e-9, 1e-14)) << what;
    }
}

TEST(Durbinwatson, BeyondFourHundredPointsTheStatisticStaysAndThePIsMissing) {
    for (int n : {400, 401}) {
        TarrayE x(n + 1), y(n + 1);
        for (int i = 1; i <= n; ++i) {
            x[i] = i;
            y[i] = std::cos(0.37 * i * i);
        }
        const Tresidualstats s = residualstats(x, y, 0.0, 0.0);
        EXPECT_NE(s.durbin, MISSING) << n;
        EXPECT_EQ(s.durbinp == MISSING, n == 401) << n;
    }
}

TEST(Durbinwatson, RatioOfChiSquaresIsBetaDistributed) {
    // a weights 1 and b weights 0: sum_a z^2 / sum z^2 ~ Beta(a/2, b/2), so
    // P(ratio < d) = I_d(a/2, b/2); the incomplete beta is independent of
    // the integral. Weights in either order.
    struct Case {
        int a, b;
        double d;
    };
    for (const Case c : {Case{1, 1, 0.3}, Case{2, 3, 0.5}, Case{5, 2, 0.9}, Case{10, 10, 0.45}, Case{40, 3, 0.93},
                         Case{1, 30, 1e-4}, Case{3, 1, 0.999}}) {
        for (bool descending : {true, false}) {
            const int m = c.a + c.b;
            TarrayE A(m + 1);
            A[0] = c.d;
            for (int j = 1; j <= m; ++j)
                A[j] = (descending ? j <= c.a : j > c.b) ? 1.0 : 0.0;
            EXPECT_TRUE(near(GRADSOL(A, m), incompletebeta(c.a / 2.0, c.b / 2.0, c.d), 0, 1e-8))
                << c.a << " " << c.b << " " << c.d;
        }
    }
    // P(z1^2 / (z1^2 + z2^2) < d) = (2 / pi) asin(sqrt(d)).
    const TarrayE A = vec1({0.0, 1.0});
    TarrayE B = A;
    for (double d : {0.01, 0.25, 0.5, 0.8}) {
        B[0] = d;
        EXPECT_TRUE(near(GRADSOL(B, 2), 2 / M_PI * std::asin(std::sqrt(d)), 0, 1e-9)) << d;
    }
}

TEST(Durbinwatson, OneWeightGivesZeroOrOneAndTheResultStaysInTheUnitInterval) {
    // A[0] = d, then the weights.
    auto weights = [](double d, std::vector<double> w) {
        TarrayE A(static_cast<int>(w.size()) + 1);
        A[0] = d;
        for (std::size_t j = 0; j < w.size(); ++j)
            A[static_cast<int>(j) + 1] = w[j];
        return A;
    };
    // Three points leave one weight: 0 for d <= lambda, 1 above.
    EXPECT_EQ(GRADSOL(weights(1.5, {1.5}), 1), 0.0);
    EXPECT_EQ(GRADSOL(weights(1.4, {1.5}), 1), 0.0);
    EXPECT_EQ(GRADSOL(weights(1.6, {1.5}), 1), 1.0);
    // d at or outside the weights.
    EXPECT_EQ(GRADSOL(weights(0.1, {3.9, 2.0, 0.2}), 3), 0.0);
    EXPECT_EQ(GRADSOL(weights(3.95, {3.9, 2.0, 0.2}), 3), 1.0);
    // d a hair from a weight, where a fixed quadrature fails.
    TarrayE A(41);
    for (int j = 1; j <= 40; ++j)
        A[j] = 4.0 * std::sin(j * M_PI / 82.0) * std::sin(j * M_PI / 82.0);
    double last = -1;
    for (double off : {-1e-6, -1e-9, 0.0, 1e-12, 1e-6}) {
        A[0] = A[20] + off;
        const double p = GRADSOL(A, 40);
        EXPECT_GE(p, 0.0);
        EXPECT_LE(p, 1.0);
        // A distribution function: rising with d.
        EXPECT_GE(p, last - 1e-9) << off;
        last = p;
    }
}

TEST(Residualstats, PerfectFitHasNoDurbinWatsonAndNoBreuschPagan) {
    const TarrayE x = vec1({1, 2, 3, 4, 5}), y = vec1({3, 5, 7, 9, 11});
    const Tresidualstats s = residualstats(x, y, 2.0, 1.0);
    EXPECT_EQ(s.SEE, 0.0);
    EXPECT_EQ(s.durbin, MISSING);
    EXPECT_EQ(s.durbinp, MISSING);
    EXPECT_EQ(s.breusch, MISSING);
    EXPECT_EQ(s.breuschp, MISSING);
}

TEST(Residualstats, ValuesBeyondTheRangeOfDoublesGiveNoDurbinWatson) {
    const TarrayE x = vec1({1e300, -1e300, 1e300, 2e300, 1e-300, 0});
    const Tresidualstats s = residualstats(x, vec1({1, 2, 3, 4, 5, 6}), 1.0, 0.0);
    EXPECT_EQ(s.durbin, MISSING);
    EXPECT_EQ(s.durbinp, MISSING);
    EXPECT_EQ(GRADSOL(vec1({INFINITY, 1.0}), 1), MISSING);
}

TEST(Residualstats, AlternatingResidualsGiveLargeDAndRunsSmallD) {
    const TarrayE x = vec1({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    const Tresidualstats alternating = residualstats(x, vec1({1, -1, 1, -1, 1, -1, 1, -1, 1, -1}), 0.0, 0.0);
    const Tresidualstats runs = residualstats(x, vec1({1, 1, 1, 1, 1, -1, -1, -1, -1, -1}), 0.0, 0.0);
    EXPECT_GT(alternating.durbin, 3.0);
    EXPECT_GT(alternating.durbinp, 0.99);
    EXPECT_LT(runs.durbin, 1.0);
    EXPECT_LT(runs.durbinp, 0.01);
}

TEST(Linmod, FailuresGiveTheirMessagesInOrder) {
    struct Case {
        const char *what;
        TarrayE x, y;
        Tlinmethod method;
        bool zero, loglog;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"two points", vec1({1, 2}), vec1({1, 3}), Tlinmethod::ols, false, false,
         {"At least 3 value pairs must be given"}},
        {"zero under log-log", vec1({1, 2, 3, 4}), vec1({1, 0, 3, 4}), Tlinmethod::ols, false, true,
         {"Cannot logplot zero or negative values"}},
        {"constant x and y", vec1({2, 2, 2}), vec1({1, 1, 1}), Tlinmethod::rma, false, false,
         {"Zero variance on X"}},
        {"constant y", vec1({1, 2, 3}), vec1({1, 1, 1}), Tlinmethod::ma, false, false, {"Zero variance on Y"}},
        {"major axis without covariance", vec1({1, 2, 3, 4, 5}), vec1({2, 1, 0, 1, 2}), Tlinmethod::ma, false,
         false, {"Error in regression"}},
        {"robust on four points", vec1({1, 2, 3, 4}), vec1({1, 3, 2, 5}), Tlinmethod::robust, false, false,
         {"The number of rows must be at least 5", "Bootstrapping failed", "Error in regression"}},
        // OLS residuals (0.5, 0, 1, -1.5): their lag slope is -1.2, beyond
        // any autocorrelation.
        {"lag slope beyond -1", vec1({0, 5, 3, 2}), vec1({0.5, 0, 1, -1.5}), Tlinmethod::prais, false, false,
         {"Error in regression"}},
    };
    for (const Case &c : cases) {
        Tlinmodoptions o;
        o.method = c.method;
        o.zero = c.zero;
        o.loglog = c.loglog;
        const Tlinfit f = oneregress(c.x, c.y, c.x.length() - 1, o, {});
        EXPECT_TRUE(f.error) << c.what;
        EXPECT_EQ(f.messages, c.messages) << c.what;
        EXPECT_EQ(f.slope, MISSING) << c.what;
        EXPECT_EQ(f.ppermut, MISSING) << c.what;
    }
}

// A transformed x proportional to the transformed constant column (here
// twice it, exactly) makes X'X singular: the step refuses with the
// regression's own message alone and leaves the estimates.
TEST(Linmod, PraisStepOnASingularDesignGivesOnlyItsOwnMessage) {
    const double rho = 0.5, c1 = std::sqrt(1 - rho * rho);
    const TarrayE xs = vec1({2 * c1, 2 * (1 - rho), 2 * (1 - rho)}), ys = vec1({1, 2, 4});
    double intercept = 7, slope = 8, seintercept = 9, seslope = 10;
    std::vector<std::string> messages;
    EXPECT_FALSE(praislinreg(xs, ys, 3, false, intercept, slope, seintercept, seslope, rho, messages));
    EXPECT_EQ(messages, std::vector<std::string>{"Matrix not invertible - regression failed"});
    EXPECT_EQ(intercept, 7);
    EXPECT_EQ(slope, 8);
    EXPECT_EQ(seintercept, 9);
    EXPECT_EQ(seslope, 10);
}

TEST(Linmod, PerfectCorrelationGivesAFiniteTAndATinyP) {
    const Tdata d{vec1({1, 2, 3, 4, 5}), vec1({2, 4, 6, 8, 10}), 5};
    const Tlinfit f = fit(d, Tlinmethod::ols);
    ASSERT_FALSE(f.error);
    EXPECT_NEAR(f.r, 1.0, 1e-15);
    EXPECT_TRUE(std::isfinite(f.t));
    EXPECT_GT(f.t, 1e6);
    EXPECT_LT(f.p, 1e-12);
}

TEST(Linmod, NegativeSlopeThroughTheOriginKeepsAPositiveErrorAndItsTest) {
    Tdata d = dataset('A');
    for (int i = 1; i <= d.n; ++i)
        d.y[i] = -d.y[i];
    const Tlinfit f = fit(d, Tlinmethod::ols, true);
    ASSERT_FALSE(f.error);
    EXPECT_LT(f.slope, 0.0);
    EXPECT_GT(f.seslope, 0.0);
    EXPECT_GT(f.tslope, 0.0);
    EXPECT_EQ(f.intercept, 0.0);
}

TEST(Linmodpermutation, StubGeneratorGivesTheCountedP) {
    // All deviates 0: each Fisher-Yates pass (position 1 swapped with c =
    // n..2) rotates y by one place, so every fifth of the 9999 arrangements
    // of 5 points is the original one and no other rotation of a straight
    // line reaches its covariance: count 1999, p = 2000 / 10000.
    const Tdata d{vec1({1, 2, 3, 4, 5}), vec1({1, 2, 3, 4, 5}), 5};
    bool stopped = true;
    EXPECT_DOUBLE_EQ(correlationpermutation(d.x, d.y, d.n, 9999, 1, stubhooks({0.0}), stopped), 0.2);
    EXPECT_FALSE(stopped);
    // Deviates 0.9999999 leave every arrangement as it is: all count, p = 1.
    EXPECT_DOUBLE_EQ(correlationpermutation(d.x, d.y, d.n, 9999, 1, stubhooks({0.9999999}), stopped), 1.0);
    // No permutation at all: p = 1 / 1.
    EXPECT_DOUBLE_EQ(correlationpermutation(d.x, d.y, d.n, 0, 1, stubhooks({0.0}), stopped), 1.0);
    // The window's count through oneregress: p never below 1 / 10000.
    Tlinmodoptions o;
    const Tlinfit f = oneregress(dataset('A').x, dataset('A').y, 12, o, {});
    EXPECT_GE(f.ppermut, 1e-4);
    EXPECT_LE(f.ppermut, 1.0);
}

TEST(Linmodpermutation, SeededRunAgreesWithCorTestAndThreadsChangeNothing) {
    const Tdata d = dataset('B');
    const double p = linreferences[16].p; // cor.test(x, y) of B
    ASSERT_EQ(linreferences[16].data, 'B');
    setrandomseed(-11);
    bool stopped = false;
    const double serial = correlationpermutation(d.x, d.y, d.n, 9999, 1, {}, stopped);
    EXPECT_LT(std::fabs(serial - p), 4 * std::sqrt(p * (1 - p) / 9999)) << serial << " vs " << p;
    setrandomseed(-11);
    const double parallel = correlationpermutation(d.x, d.y, d.n, 9999, 4, {}, stopped);
    EXPECT_EQ(parallel, serial);
}

TEST(Linmodpermutation, StoppedRunSaysSo) {
    Trunhooks h;
    h.progress = [](int) { return false; };
    bool stopped = false;
    correlationpermutation(dataset('A').x, dataset('A').y, 12, 9999, 1, h, stopped);
    EXPECT_TRUE(stopped);
}

namespace {

TcolumnP numbercolumn(const char *name, std::vector<double> v) {
    auto c = std::make_unique<Tcolumn>();
    c->name = name;
    c->datatype = "-";
    c->nall = static_cast<int>(v.size());
    c->vec = TarrayE(c->nall + 1);
    for (int i = 1; i <= c->nall; ++i) {
        c->vec[i] = v[static_cast<std::size_t>(i - 1)];
        c->n += isknown(c->vec[i]);
    }
    return c;
}

Tcolumns selection(std::vector<TcolumnP> cols) {
    Tcolumns c;
    c.numcolumns = static_cast<int>(cols.size());
    c.columnlist = std::move(cols);
    return c;
}

} // namespace

TEST(Linmodpairs, OneColumnIsFittedAgainstThePositionsOfItsValues) {
    std::vector<TcolumnP> cols;
    cols.push_back(numbercolumn("depth", {4, 7, MISSING, 9, 12}));
    std::vector<Tlinpair> pairs;
    EXPECT_EQ(linmodpairs(selection(std::move(cols)), pairs), "");
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].name, "depth");
    EXPECT_EQ(pairs[0].n, 4);
    EXPECT_EQ(pairs[0].x, vec1({1, 2, 4, 5}));
    EXPECT_EQ(pairs[0].y, vec1({4, 7, 9, 12}));
}

TEST(Linmodpairs, PairsTakeTheRowsWhereBothAreKnownAndRefuseOddOrUnequalColumns) {
    std::vector<TcolumnP> cols;
    cols.push_back(numbercolumn("a", {1, 2, MISSING, 4, 6}));
    cols.push_back(numbercolumn("b", {5, MISSING, 7, 8, 9}));
    cols.push_back(numbercolumn("c", {1, 2, 3, 4, 5}));
    cols.push_back(numbercolumn("d", {2, 4, 6, 8, 10}));
    std::vector<Tlinpair> pairs;
    EXPECT_EQ(linmodpairs(selection(std::move(cols)), pairs), "");
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].name, "a-b");
    EXPECT_EQ(pairs[0].x, vec1({1, 4, 6}));
    EXPECT_EQ(pairs[0].y, vec1({5, 8, 9}));
    EXPECT_EQ(pairs[1].name, "c-d");
    EXPECT_EQ(pairs[1].n, 5);

    std::vector<TcolumnP> three;
    for (const char *n : {"a", "b", "c"})
        three.push_back(numbercolumn(n, {1, 2, 3}));
    EXPECT_EQ(linmodpairs(selection(std::move(three)), pairs), "Need either one or an even number of columns");

    std::vector<TcolumnP> unequal;
    unequal.push_back(numbercolumn("a", {1, 2, 3}));
    unequal.push_back(numbercolumn("b", {1, 2, 3, 4}));
    EXPECT_EQ(linmodpairs(selection(std::move(unequal)), pairs), "x-y columns must have equal numbers of values");
    EXPECT_TRUE(pairs.empty());
}

// A line through fewer than three points has no statistics: the selection is
// refused, whichever pair (or the one column) is short.
TEST(Linmodpairs, FewerThanThreeCompleteRowsAreRefused) {
    const std::vector<std::vector<std::vector<double>>> cases = {
        {{7}},                                  // one column, one row
        {{7, MISSING, 9}},                      // one column, two values
        {{1}, {2}},                             // a pair of one row
        {{1, 2, 3}, {4, MISSING, 6}},           // two complete rows
        {{1, 2, 3}, {4, 5, 6}, {1, 2}, {3, 4}}, // the second pair short
    };
    for (const auto &c : cases) {
        std::vector<TcolumnP> cols;
        for (std::size_t k = 0; k < c.size(); ++k)
            cols.push_back(numbercolumn(std::string(1, static_cast<char>('a' + k)).c_str(), c[k]));
        std::vector<Tlinpair> pairs;
        EXPECT_EQ(linmodpairs(selection(std::move(cols)), pairs), "At least 3 value pairs must be given") << c.size();
        EXPECT_TRUE(pairs.empty());
    }
}
