// ARMA models: the exact likelihood, the autocovariances and psi weights, the
// objective over unconstrained parameters and the free fits against R's
// arima (gen_arma_reference.R, arma_reference.inc); the simplex search on
// scripted and quadratic objectives; the intervention search against an R
// script of its least-squares steps; the window's refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "support/runclocks.h"
#include "timeseries/arma.h"

namespace {

struct Tlkcase {
    int series, p, q;
    std::vector<double> phi, ma; // R's ar and ma
    double loglik;
};
struct Txcase {
    int series, p, q;
    std::vector<double> x;
    double m2loglik;
};
struct Twcase {
    std::vector<double> phi, ma, psi, gamma;
};
struct Tfitcase {
    int series, p, q;
    double loglik, aic;
    std::vector<double> ar, ma;
};
struct Ticase {
    int first, last;
    bool pulse;
    int k;
    double delta, omega, se, e1, en;
    std::vector<double> sevec; // rows 1, 2, 101, 501, 1000, 1001
};

#include "timeseries/arma_reference.inc"

TarrayE vec(const std::vector<double> &v) {
    TarrayE a(static_cast<int>(v.size()) + 1);
    for (std::size_t i = 0; i < v.size(); ++i)
        a[static_cast<int>(i) + 1] = v[i];
    return a;
}

// Our internal theta is minus R's ma.
TarrayE negated(const std::vector<double> &v) {
    TarrayE a = vec(v);
    for (int i = 1; i < a.length(); ++i)
        a[i] = -a[i];
    return a;
}

struct Tlk {
    double loglik, S, F;
    int status;
    TarrayE e;
};

Tlk likelihood(const TarrayE &phi, int p, const TarrayE &theta, int q, const TarrayE &y, int n, double tol) {
    Tlk r{};
    TarrayE U(21), V(21), Z(21);
    r.e = TarrayE(n + 1);
    lkhood(phi, p, theta, q, y, r.e, n, r.S, r.F, U, V, Z, tol, r.status);
    const double s2 = r.S / n;
    r.loglik = -(n / 2.0) * (std::log(2 * std::numbers::pi * s2) + std::log(r.F)) - r.S / (2 * s2);
    return r;
}

// ---- likelihood -------------------------------------------------------------

// Tolerance 0: the filter runs to the end and gives R's exact likelihood.
TEST(ArmaLikelihood, ExactLikelihoodIsRsArimaAtFixedCoefficients) {
    for (const Tlkcase &c : lkcases) {
        const TarrayE y = vec(refseries[static_cast<std::size_t>(c.series)]);
        const int n = y.length() - 1;
        const Tlk r = likelihood(vec(c.phi), c.p, negated(c.ma), c.q, y, n, 0.0);
        EXPECT_LE(r.status, 0);
        EXPECT_NEAR(r.loglik, c.loglik, 1e-10 * std::fabs(c.loglik)) << "p " << c.p << " q " << c.q;
        // Switching to the plain recursions once R is within 1e-4 of 1:
        // exact for pure AR, close for an MA part.
        const Tlk fast = likelihood(vec(c.phi), c.p, negated(c.ma), c.q, y, n, 1e-4);
        EXPECT_NEAR(fast.loglik, c.loglik, (c.q == 0 ? 1e-12 : 1e-5) * std::fabs(c.loglik))
            << "p " << c.p << " q " << c.q;
    }
}

// armalk: the model of x through tanh(x/2) and the Durbin-Levinson
// recursion, -2 log L with sigma^2 = S/n.
TEST(ArmaLikelihood, ObjectiveOfUnconstrainedParametersIsRsMinusTwoLoglik) {
    for (const Txcase &c : xcases) {
        const TarrayE y = vec(refseries[static_cast<std::size_t>(c.series)]);
        const int n = y.length() - 1;
        TarrayE alpha(c.p + 1), beta(c.q + 1), e(n + 1), U(21), V(21), Z(21);
        double s2 = 0;
        int status = 0;
        const double v = armalk(vec(c.x), c.p, c.q, n, y, alpha, beta, e, U, V, Z, s2, status);
        EXPECT_LE(status, 0);
        EXPECT_NEAR(v, c.m2loglik, (c.q == 0 ? 1e-12 : 1e-5) * c.m2loglik) << "p " << c.p << " q " << c.q;
        double S = 0;
        for (int t = 1; t <= n; ++t)
            S += e[t] * e[t];
        EXPECT_NEAR(s2, S / n, 1e-12 * s2);
    }
}

TEST(ArmaLikelihood, WilsonWeightsAndAutocovariancesAreRs) {
    for (const Twcase &c : wcases) {
        const int p = static_cast<int>(c.phi.size()), q = static_cast<int>(c.ma.size());
        const int m = std::max(p, q), g = m + 4;
        TarrayE G(g + 1), H(m + 2), A(m + 1);
        int status = -1;
        wilson(vec(c.phi), p, negated(c.ma), q, G, g, H, m + 1, A, m, status);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(H[1], 1.0);
        for (int k = 1; k <= m; ++k)
            EXPECT_NEAR(H[k + 1], c.psi[static_cast<std::size_t>(k - 1)], 1e-13) << k;
        for (int i = 1; i <= g; ++i)
            EXPECT_NEAR(G[i], c.gamma[static_cast<std::size_t>(i - 1)], 1e-12 * c.gamma[0]) << i;
    }
    // The closed forms: AR(1) gamma_0 = 1/(1 - phi^2), gamma_1 = phi/(1 - phi^2);
    // MA(1) gamma_0 = 1 + theta^2, gamma_1 = -theta.
    TarrayE G(3), H(3), A(2);
    int status = 0;
    wilson(vec({0.8}), 1, TarrayE(1), 0, G, 2, H, 2, A, 1, status);
    EXPECT_NEAR(G[1], 1 / 0.36, 1e-14);
    EXPECT_NEAR(G[2], 0.8 / 0.36, 1e-14);
    wilson(TarrayE(1), 0, vec({0.7}), 1, G, 2, H, 2, A, 1, status);
    EXPECT_NEAR(G[1], 1.49, 1e-15);
    EXPECT_NEAR(G[2], -0.7, 1e-15);
}

TEST(ArmaLikelihood, StatusCases) {
    const TarrayE y = vec({1.5, -0.5, 2.0, 0.25, -1.0, 0.75});
    const int n = 6;
    // White noise: the plain recursions from the first observation.
    Tlk r = likelihood(TarrayE(1), 0, TarrayE(1), 0, y, n, 1e-4);
    EXPECT_EQ(r.status, -1);
    double S = 0;
    for (int t = 1; t <= n; ++t) {
        EXPECT_EQ(r.e[t], y[t]);
        S += y[t] * y[t];
    }
    EXPECT_DOUBLE_EQ(r.S, S);
    EXPECT_DOUBLE_EQ(r.F, 1.0);
    // Pure AR(2): from observation 3 the plain residuals.
    const TarrayE phi = vec({0.5, -0.25});
    r = likelihood(phi, 2, TarrayE(1), 0, y, n, 1e-4);
    EXPECT_EQ(r.status, -3);
    for (int t = 3; t <= n; ++t)
        EXPECT_NEAR(r.e[t], y[t] - 0.5 * y[t - 1] + 0.25 * y[t - 2], 1e-15);
    // Pure MA(1), theta 0.9: the prediction variance is still far from 1
    // after six observations (status 0); over 200 it settles, after q.
    r = likelihood(TarrayE(1), 0, vec({0.9}), 1, y, n, 1e-4);
    EXPECT_EQ(r.status, 0);
    const TarrayE long200 = vec(refseries[2]);
    r = likelihood(TarrayE(1), 0, vec({0.9}), 1, long200, 200, 1e-4);
    EXPECT_LT(r.status, -1);
    EXPECT_GT(r.status, -200);
    // No observations.
    r = likelihood(phi, 2, TarrayE(1), 0, y, 0, 1e-4);
    EXPECT_EQ(r.status, armastatus::noobs);
    // A saturated partial autocorrelation: nonstationary.
    TarrayE alpha(2), beta(1), e(n + 1), U(21), V(21), Z(21);
    double s2 = 0;
    int status = 0;
    armalk(vec({50.0}), 1, 0, n, y, alpha, beta, e, U, V, Z, s2, status);
    EXPECT_EQ(status, armastatus::nonstationary);
    armalk(vec({-800.0}), 1, 0, n, y, alpha, beta, e, U, V, Z, s2, status);
    EXPECT_EQ(status, armastatus::nonstationary);
}

TEST(ArmaLikelihood, HeldModelIsUnchangedAlsoWhenTheLikelihoodFails) {
    const TarrayE y = vec({1.5, -0.5, 2.0, 0.25, -1.0, 0.75});
    TarrayE alpha = vec({-0.5, 0.2}), beta = vec({0.3}), e(7), U(21), V(21), Z(21);
    int status = 0;
    myarmalk(2, 1, 6, y, alpha, beta, e, U, V, Z, status);
    EXPECT_LE(status, 0);
    EXPECT_EQ(alpha[1], -0.5);
    EXPECT_EQ(alpha[2], 0.2);
    EXPECT_EQ(beta[1], 0.3);
    myarmalk(2, 1, 0, y, alpha, beta, e, U, V, Z, status);
    EXPECT_EQ(status, armastatus::noobs);
    EXPECT_EQ(alpha[1], -0.5);
    EXPECT_EQ(alpha[2], 0.2);
    EXPECT_EQ(beta[1], 0.3);
}

// ---- simplex ----------------------------------------------------------------

// An objective of one or two parameters that logs every evaluation; values
// from a table of points, else from a formula.
struct Tscripted {
    std::map<std::vector<double>, double> table;
    std::function<double(const std::vector<double> &)> rest = [](const std::vector<double> &) { return 1.0; };
    std::vector<std::vector<double>> log;
    int failat = -1; // the evaluation (0-based) that fails with status 5

    Tarmaobjective objective(int N) {
        return [this, N](const TarrayE &x, int &status) {
            std::vector<double> pt(x.data() + 1, x.data() + 1 + N);
            status = static_cast<int>(log.size()) == failat ? armastatus::nonstationary : 0;
            log.push_back(pt);
            const auto it = table.find(pt);
            return it != table.end() ? it->second : rest(pt);
        };
    }
};

using Tpoints = std::vector<std::vector<double>>;

Tpoints first(const Tpoints &log, std::size_t k) { return Tpoints(log.begin(), log.begin() + std::min(k, log.size())); }

TEST(ArmaSimplex, MovesOfOneParameter) {
    struct Tcase {
        const char *what;
        std::map<std::vector<double>, double> table;
        Tpoints expected; // the first evaluations
    };
    const Tcase cases[] = {
        // Build 0 and 1; reflect to 2, better than the best: expand to 3.
        // Then reflect 1 about 3 to 5 (no vertex above it): contract to 2.
        {"reflect, expand, contract", {{{0}, 9}, {{1}, 4}, {{2}, 1}, {{3}, 0}, {{5}, 4}},
         {{0}, {1}, {2}, {3}, {5}, {2}}},
        // The reflected point ties with the best: no expansion (3 is not
        // tried); it replaces the one higher vertex, then the contraction
        // halfway to the centroid.
        {"no expansion on a tie with the best", {{{0}, 9}, {{1}, 1}, {{2}, 1}, {{1.5}, 0}},
         {{0}, {1}, {2}, {1.5}}},
        // A contracted point equal to the vertex it replaces is taken: the
        // next reflection is of 1.5 about 1 (a shrink would evaluate 1 next).
        {"contraction taken on equality", {{{0}, 5}, {{1}, 1}, {{2}, 3}, {{1.5}, 3}, {{0.5}, 2}},
         {{0}, {1}, {2}, {1.5}, {0.5}}},
    };
    for (const Tcase &c : cases) {
        Tscripted f;
        f.table = c.table;
        f.rest = [](const std::vector<double> &x) { return 100 + x[0] * x[0]; };
        TarrayE x0(2);
        dtarma(x0, 1e-6, 60, 1, f.objective(1));
        EXPECT_EQ(first(f.log, c.expected.size()), c.expected) << c.what;
    }
}

// All values equal: the lowest and the highest vertex are both the first,
// so vertex 1 is reflected about the centroid of the others.
TEST(ArmaSimplex, TiesChooseTheFirstVertex) {
    Tscripted f;
    TarrayE x0(3);
    dtarma(x0, 1e-6, 40, 2, f.objective(2));
    const Tpoints expected = {{0, 0}, {1, 0}, {0, 1}, {-1, 1}, {0.5, 0.25}};
    EXPECT_EQ(first(f.log, 5), expected);
}

TEST(ArmaSimplex, FindsTheMinimumOfAQuadraticAndReportsItsPoint) {
    Tscripted f;
    f.rest = [](const std::vector<double> &x) {
        return 3 + (x[0] - 1) * (x[0] - 1) + 2 * (x[1] + 0.5) * (x[1] + 0.5) + 0.5 * (x[0] - 1) * (x[1] + 0.5);
    };
    TarrayE x0(3);
    const Tsimplexresult r = dtarma(x0, 1e-12, 100000, 2, f.objective(2));
    ASSERT_EQ(r.status, 0);
    EXPECT_NEAR(r.x[1], 1, 1e-3);
    EXPECT_NEAR(r.x[2], -0.5, 1e-3);
    // The reported value is that of the reported point, evaluated last.
    const std::vector<double> xr = {r.x[1], r.x[2]};
    EXPECT_EQ(f.log.back(), xr);
    EXPECT_EQ(r.value, f.rest(xr));
    EXPECT_LT(r.spread, 1e-12);
}

// A convergence test so loose it stops after the first 10 iterations, far
// from the minimum: a probe is better, and the search restarts there with
// edges of 0.001.
TEST(ArmaSimplex, RestartsWithSmallEdgesAtABetterProbe) {
    Tscripted f;
    f.rest = [](const std::vector<double> &x) { return (x[0] - 30) * (x[0] - 30); };
    TarrayE x0(2);
    const Tsimplexresult r = dtarma(x0, 1e20, 1000000, 1, f.objective(1));
    ASSERT_EQ(r.status, 0);
    bool restarted = false;
    for (std::size_t i = 0; i + 2 < f.log.size(); ++i)
        if (f.log[i] == f.log[i + 1] && f.log[i + 2][0] == f.log[i][0] + 0.001 && i > 2)
            restarted = true;
    EXPECT_TRUE(restarted);
    // x0 became the better probe point.
    EXPECT_NE(x0[1], 0.0);
}

TEST(ArmaSimplex, LimitsFailuresAndPreconditions) {
    {
        // Unbounded below: never converges; the limit is looked at every
        // 10 iterations.
        Tscripted f;
        f.rest = [](const std::vector<double> &x) { return -x[0]; };
        TarrayE x0(2);
        const Tsimplexresult r = dtarma(x0, 1e-6, 5, 1, f.objective(1));
        EXPECT_EQ(r.status, armastatus::limit);
        EXPECT_GE(r.count, 10);
    }
    {
        Tscripted f;
        f.failat = 4;
        TarrayE x0(3);
        const Tsimplexresult r = dtarma(x0, 1e-6, 1000, 2, f.objective(2));
        EXPECT_EQ(r.status, armastatus::nonstationary);
        EXPECT_EQ(f.log.size(), 5u);
    }
    {
        Tscripted f;
        TarrayE x0(3);
        EXPECT_EQ(dtarma(x0, 0.0, 1000, 2, f.objective(2)).status, 0);
        TarrayE x21(22);
        EXPECT_EQ(dtarma(x21, 1e-3, 1000, 21, f.objective(21)).status, 0);
        EXPECT_TRUE(f.log.empty());
    }
}

// ---- the window's run -------------------------------------------------------

// The search asks the hooks before each evaluation of the likelihood, and
// the delta search before each of its rows, by time: with a clock that
// moves a second at every reading, each asks (80 values: the delta search
// runs on this thread alone). A stop is the last question, in the search or
// in the delta search, and the run ends stopped with the result untouched.
TEST(ArmaFit, AStopIsTheLastQuestion) {
    const Tfitcase &c = fitcases[0];
    const TarrayE y = vec(refseries[static_cast<std::size_t>(c.series)]);
    const int n = y.length() - 1;
    int whole = 0;
    Trunhooks counting;
    counting.clock = steppingclock();
    counting.progress = [&whole](int) {
        ++whole;
        return true;
    };
    Tarmaresult full;
    ASSERT_EQ(armacompute(y, n, c.p, c.q, 1, n, false, full, counting), Tarmaerror::none);
    ASSERT_GT(whole, armadeltas + 10);
    const int search = whole - armadeltas; // the questions before the delta search
    for (int stopat : {1, search / 2, search, search + 1, search + armadeltas / 2, whole}) {
        SCOPED_TRACE(stopat);
        int asked = 0;
        Trunhooks hooks;
        hooks.clock = steppingclock();
        hooks.progress = [&asked, stopat](int) { return ++asked < stopat; };
        Tarmaresult r;
        r.n = -1;
        EXPECT_EQ(armacompute(y, n, c.p, c.q, 1, n, false, r, hooks), Tarmaerror::stopped);
        EXPECT_EQ(asked, stopat);
        EXPECT_EQ(r.n, -1);
    }
}

TEST(ArmaFit, FreeFitsAreRsArima) {
    for (const Tfitcase &c : fitcases) {
        const TarrayE y = vec(refseries[static_cast<std::size_t>(c.series)]);
        const int n = y.length() - 1;
        Tarmaresult r;
        ASSERT_EQ(armacompute(y, n, c.p, c.q, 1, n, false, r), Tarmaerror::none);
        EXPECT_NEAR(r.loglik, c.loglik, 1e-3) << "p " << c.p << " q " << c.q;
        // R counts sigma^2 as a parameter, we count the coefficients only.
        EXPECT_NEAR(r.aic, c.aic - 2, 2e-3);
        for (int i = 1; i <= c.p; ++i)
            EXPECT_NEAR(r.alpha[i], -c.ar[static_cast<std::size_t>(i - 1)], 1e-2) << i;
        for (int j = 1; j <= c.q; ++j)
            EXPECT_NEAR(r.beta[j], c.ma[static_cast<std::size_t>(j - 1)], 1e-2) << j;
        EXPECT_EQ(r.k, n + 1);
    }
}

// Refusals come before the fit and leave the result alone; a positively
// autocorrelated AR(1) shows a negative coefficient.
TEST(ArmaFit, RefusalsLeaveTheResultAlone) {
    const TarrayE y = vec(refseries[0]);
    const int n = y.length() - 1;
    struct Tcase {
        int p, q, first, last;
        Tarmaerror e;
        const char *message;
    };
    const Tcase cases[] = {
        {0, 0, 1, n, Tarmaerror::bothzero, "p and q can not both be zero"},
        {1, 0, 30, n - 1, Tarmaerror::range, "Analyzed range must include one end point"},
        {1, 0, 30, 20, Tarmaerror::range, "Analyzed range must include one end point"},
        {1, 0, 5, 4, Tarmaerror::range, "Analyzed range must include one end point"},
        // The mean, the variance and each coefficient take one value.
        {1, 0, 1, 2, Tarmaerror::fewvalues, "ARMA(1, 0) needs at least 3 values; the analyzed range has 2"},
        {2, 1, n - 3, n, Tarmaerror::fewvalues, "ARMA(2, 1) needs at least 5 values; the analyzed range has 4"},
        {0, 1, 1, 1, Tarmaerror::fewvalues, "ARMA(0, 1) needs at least 3 values; the analyzed range has 1"},
    };
    for (const Tcase &c : cases) {
        Tarmaresult r;
        r.n = -7;
        const Tarmaerror e = armacompute(y, n, c.p, c.q, c.first, c.last, false, r);
        EXPECT_EQ(e, c.e) << c.message;
        EXPECT_EQ(armarefusal(e, c.p, c.q, c.last - c.first + 1), c.message);
        EXPECT_EQ(r.n, -7);
    }
    Tarmaresult r;
    ASSERT_EQ(armacompute(y, n, 1, 0, 1, n, false, r), Tarmaerror::none);
    EXPECT_LT(r.alpha[1], -0.5);
    // A constant range has no finite likelihood: a failed fit at once, not a
    // search on infinities up to the evaluation limit; at any scale.
    r.n = -7;
    for (int k : {0, 1000, -1000})
        EXPECT_EQ(armacompute(vec({std::ldexp(2.0, k), std::ldexp(2.0, k), std::ldexp(2.0, k), std::ldexp(2.0, k),
                                   std::ldexp(2.0, k), std::ldexp(2.0, k), std::ldexp(2.0, k), std::ldexp(2.0, k)}),
                              8, 1, 1, 1, 8, false, r),
                  Tarmaerror::optimization)
            << k;
    EXPECT_EQ(r.n, -7);
}

// A rising series of 15; R 4.2:
//   x <- c(12, 15, 9, 14, 11, 22, 19, 25, 21, 18, 30, 27, 33, 29, 35)
//   arima(x - mean(x), order = c(2, 0, 0), include.mean = FALSE, method = "ML")
// ar 0.3536489099 0.5498025832, loglik -45.50337115. The same series times
// 2^k (values near 1e300 and 1e-300 among them) gives the same coefficients
// and delta, the residuals, effect, magnitude and standard errors times 2^k,
// and sigma^2 times 2^2k: the log-likelihood less h k log 2 (h the values
// fitted).
class ArmaScale : public ::testing::TestWithParam<int> {};

TEST_P(ArmaScale, HugeAndTinySeriesGiveThePlainFit) {
    const int k = GetParam();
    const std::vector<double> x = {12, 15, 9, 14, 11, 22, 19, 25, 21, 18, 30, 27, 33, 29, 35};
    TarrayE y = vec(x), ys = vec(x);
    for (int i = 1; i <= 15; ++i)
        ys[i] = std::ldexp(y[i], k);
    // The whole series, and the first 11 with an intervention from 12 on.
    for (int last : {15, 11}) {
        SCOPED_TRACE(last);
        Tarmaresult plain, r;
        ASSERT_EQ(armacompute(y, 15, 2, 0, 1, last, false, plain), Tarmaerror::none);
        ASSERT_EQ(armacompute(ys, 15, 2, 0, 1, last, false, r), Tarmaerror::none);
        if (last == 15) {
            EXPECT_NEAR(plain.alpha[1], -0.3536489099, 1e-2);
            EXPECT_NEAR(plain.alpha[2], -0.5498025832, 1e-2);
            EXPECT_NEAR(plain.loglik, -45.50337115, 1e-3);
        }
        for (int i = 1; i <= 2; ++i)
            EXPECT_EQ(r.alpha[i], plain.alpha[i]) << i;
        // -2 log L of the fitted range: h log sigma^2 shifts by 2 h k log 2.
        const double shift = last * k * std::numbers::ln2;
        EXPECT_NEAR(r.loglik, plain.loglik - shift, 1e-9 * std::max(1.0, std::fabs(shift)));
        EXPECT_NEAR(r.aic, plain.aic + 2 * shift, 2e-9 * std::max(1.0, std::fabs(shift)));
        for (int t = 1; t <= 15; ++t) {
            EXPECT_EQ(r.e[t], std::ldexp(plain.e[t], k)) << t;
            EXPECT_EQ(r.indicator[t], std::ldexp(plain.indicator[t], k)) << t;
        }
        EXPECT_EQ(r.haveintervention, plain.haveintervention);
        EXPECT_EQ(r.delta, plain.delta);
        EXPECT_EQ(r.omega, std::ldexp(plain.omega, k));
        EXPECT_EQ(r.se, std::ldexp(plain.se, k));
        for (int m = 1; m <= armadeltas; ++m)
            ASSERT_EQ(r.sevec[m], std::ldexp(plain.sevec[m], k)) << m;
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, ArmaScale, ::testing::Values(0, 600, -600, 990, -990),
                         [](const ::testing::TestParamInfo<int> &i) {
                             return i.param < 0 ? "down" + std::to_string(-i.param) : "up" + std::to_string(i.param);
                         });

// Under AR(1) with phi = 0.6 held, the delta search, omega, its standard
// error and the SE column match an R script of the same least squares.
TEST(ArmaIntervention, DeltaSearchIsTheRScripts) {
    const TarrayE y = vec(interseries);
    const int n = y.length() - 1;
    for (const Ticase &c : icases) {
        Tarmaresult r;
        r.p = 1;
        r.q = 0;
        r.n = n;
        r.k = c.first == 1 ? c.last + 1 : c.first;
        ASSERT_EQ(r.k, c.k);
        r.alpha = vec({-0.6});
        r.beta = TarrayE(1);
        double mean = 0;
        for (int t = c.first; t <= c.last; ++t)
            mean += y[t];
        mean /= c.last - c.first + 1;
        armaintervention(y, n, mean, c.pulse, r);
        ASSERT_TRUE(r.haveintervention);
        ASSERT_TRUE(r.havese);
        EXPECT_NEAR(r.e[1], c.e1, 1e-12);
        EXPECT_NEAR(r.e[n], c.en, 1e-12);
        EXPECT_NEAR(r.delta, c.delta, 1e-12) << c.first << " " << c.pulse;
        EXPECT_NEAR(r.omega, c.omega, 1e-9 * std::fabs(c.omega));
        EXPECT_NEAR(r.se, c.se, 1e-9 * c.se);
        const int rows[] = {1, 2, 101, 501, 1000, 1001};
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_NEAR(r.sevec[rows[i]], c.sevec[i], 1e-9 * c.sevec[i]) << rows[i];
            EXPECT_NEAR(r.deltavec[rows[i]], (rows[i] - 1) * 0.001, 1e-12);
        }
        // The fitted effect is omega times the regressor at the best delta.
        EXPECT_EQ(r.indicator[r.k - 1], 0.0);
        EXPECT_NEAR(r.indicator[r.k], r.omega, 1e-12 * std::fabs(r.omega));
    }
}

TEST(ArmaIntervention, SimulatedStepIsRecovered) {
    const TarrayE y = vec(stepseries);
    Tarmaresult r;
    ASSERT_EQ(armacompute(y, 200, 1, 0, 1, 100, false, r), Tarmaerror::none);
    EXPECT_EQ(r.k, 101);
    EXPECT_NEAR(r.delta, 0.6, 0.1);
    EXPECT_NEAR(r.omega, 5, 2 * r.se);
}

TEST(ArmaIntervention, EdgeCases) {
    const TarrayE y = vec(refseries[0]);
    const int n = y.length() - 1;
    // The whole series analysed: no regressor inside it, SE 0 on every row.
    for (bool pulse : {false, true}) {
        Tarmaresult r;
        ASSERT_EQ(armacompute(y, n, 1, 0, 1, n, pulse, r), Tarmaerror::none);
        EXPECT_FALSE(r.haveintervention);
        for (int m = 1; m <= armadeltas; ++m)
            ASSERT_EQ(r.sevec[m], 0.0) << m;
        EXPECT_EQ(r.deltavec[armadeltas], r.deltavec[armadeltas]);
    }
    // The intervention at one of the last three samples: no standard errors.
    {
        Tarmaresult r;
        ASSERT_EQ(armacompute(y, n, 1, 0, 1, n - 2, false, r), Tarmaerror::none);
        EXPECT_EQ(r.k, n - 1);
        EXPECT_TRUE(r.haveintervention);
        EXPECT_FALSE(r.havese);
        EXPECT_TRUE(std::isnan(r.se));
        EXPECT_TRUE(std::isnan(r.sevec[5]));
        EXPECT_TRUE(std::isfinite(r.omega));
    }
    // Residuals zero from the intervention on: every delta fits equally
    // well, and the smallest wins.
    {
        std::vector<double> g;
        for (int t = 1; t <= 40; ++t)
            g.push_back(std::pow(0.5, t));
        Tarmaresult r;
        r.p = 1;
        r.q = 0;
        r.n = 40;
        r.k = 30;
        r.alpha = vec({-0.5});
        r.beta = TarrayE(1);
        armaintervention(vec(g), 40, 0.0, false, r);
        ASSERT_TRUE(r.haveintervention);
        EXPECT_EQ(r.delta, 0.0);
    }
}

using Tcells = std::vector<std::optional<double>>;
Tcolumns columns(const std::vector<Tcells> &cols) {
    Tcolumns c;
    for (const Tcells &cells : cols) {
        auto col = std::make_unique<Tcolumn>();
        col->name = "c" + std::to_string(c.columnlist.size() + 1);
        col->firstrow = 1;
        col->nall = static_cast<int>(cells.size());
        col->vec = TarrayE(col->nall + 1);
        for (int i = 1; i <= col->nall; ++i)
            col->vec[i] = cells[static_cast<std::size_t>(i - 1)].value_or(MISSING);
        c.columnlist.push_back(std::move(col));
    }
    c.numcolumns = static_cast<int>(cols.size());
    c.firstrow = 1;
    c.rownames = {"r1", "r2", "r3", "r4", "r5"};
    return c;
}

TEST(ArmaSeries, OneColumnWithoutGaps) {
    TarrayE dat;
    int n = 0;
    EXPECT_EQ(armaseries(columns({{1, 2, 3}, {4, 5, 6}}), dat, n), "One column must be selected");
    EXPECT_EQ(armaseries(columns({{1, 2, std::nullopt, 4, 5}}), dat, n), "Missing values not allowed (row r3)");
    EXPECT_EQ(armaseries(columns({{1, 2, 3, 4, 5}}), dat, n), "");
    ASSERT_EQ(n, 5);
    EXPECT_EQ(dat[5], 5.0);
}

} // namespace
