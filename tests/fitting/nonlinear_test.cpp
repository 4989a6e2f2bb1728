// The nonlinear fit: start values and converged parameters of the eight
// minimiser models against scipy's leastsq from the same start values, the
// direct fits against least squares (gen_nonlinear_reference.py), the data
// refusals, the criterion, the equation titles and the bootstrap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "fitting/levenberg.h"
#include "fitting/nonlinear.h"
#include "platform/numformat.h"

#include "nonlinear_cases.h"
#include "support/runclocks.h"

namespace {


Tnldata makedata(const std::vector<double> &x, const std::vector<double> &y) {
    const int N = static_cast<int>(x.size());
    TarrayE vx(N + 1), vy(N + 1);
    for (int i = 1; i <= N; ++i) {
        vx[i] = x[static_cast<std::size_t>(i - 1)];
        vy[i] = y[static_cast<std::size_t>(i - 1)];
    }
    return nonlindata(vx, vy, N);
}

Tnldata casedata(const Tnlcase &c) {
    return makedata(std::vector<double>(std::begin(kX), std::end(kX)), std::vector<double>(c.y, c.y + 12));
}

void expectparams(const Tnlparams &p, const double (&ref)[4], double tol) {
    const double got[4] = {p.a, p.b, p.c, p.d};
    for (int j = 0; j < 4; ++j)
        EXPECT_NEAR(got[j], ref[j], tol * std::max(1.0, std::abs(ref[j]))) << "parameter " << j;
}

// NIST StRD nonlinear regression, Rat42 (Ratkowsky 1983, pasture yield): 9
// points of a sigmoid growth curve, certified y = b1/(1 + exp(b2 - b3 x)) with
// b1 = 7.2462237576E+01, b2 = 2.6180768402E+00, b3 = 6.7359200066E-02 and the
// residual sum of squares 8.0565229338E+00 (the Logistic model with a = b1,
// b = exp(b2), c = b3). The Exponential model a e^(bx) + c cannot fit it: its
// sum of squares keeps falling as a grows and b shrinks, towards the straight
// line's, so the minimiser spends its budget of 100 (3 + 1) evaluations and
// stops (MINPACK's info 5).
TEST(NonlinearFit, SaysWhetherTheMinimiserConverged) {
    const Tnldata d = makedata({9, 14, 21, 28, 42, 57, 63, 70, 79},
                               {8.930, 10.800, 18.590, 22.330, 39.350, 56.110, 61.730, 64.620, 67.080});
    Tnlparams p;
    Tnlrun run;
    ASSERT_EQ(nonlinfit(nlmodel_logistic, d, false, p, &run), nlfit_ok);
    EXPECT_TRUE(run.iterated);
    EXPECT_TRUE(run.converged()) << run.info;
    expectparams(p, {7.2462237576E+01, std::exp(2.6180768402E+00), 6.7359200066E-02, 0}, 1e-7);
    EXPECT_NEAR(nonlinsse(nlmodel_logistic, p, false, d), 8.0565229338E+00, 1e-8);

    ASSERT_EQ(nonlinfit(nlmodel_exponential, d, false, p, &run), nlfit_ok);
    EXPECT_TRUE(run.iterated);
    EXPECT_FALSE(run.converged());
    EXPECT_EQ(run.info, lminfo_budget);
    EXPECT_GE(run.evaluations, 400);
    EXPECT_EQ(lmnotconvergedtext(run.evaluations),
              "did not converge (stopped after " + std::to_string(run.evaluations) + " evaluations)");
    // Not a minimum: doubling a (b halved, c moved to keep the curve's value
    // and slope at x = 0) still lowers the sum of squares.
    const Tnlparams further{2 * p.a, p.b / 2, p.c - p.a, 0};
    EXPECT_LT(nonlinsse(nlmodel_exponential, further, false, d), nonlinsse(nlmodel_exponential, p, false, d));

    // The direct fits have nothing to converge.
    ASSERT_EQ(nonlinfit(nlmodel_linear, d, false, p, &run), nlfit_ok);
    EXPECT_FALSE(run.iterated);
    EXPECT_TRUE(run.converged());
}

TEST(NonlinearFit, StartValuesAndFitsMatchLeastsq) {
    for (const Tnlcase &c : kCases) {
        SCOPED_TRACE(c.name);
        const Tnldata d = casedata(c);
        Tnlparams s;
        ASSERT_EQ(nonlinstart(c.model, d.x, d.y, d.N, false, d, s), nlfit_ok);
        expectparams(s, c.start, 1e-10);
        Tnlparams p;
        ASSERT_EQ(nonlinfit(c.model, d, false, p), nlfit_ok);
        expectparams(p, c.fit, 1e-6);
        // The Hill model keeps d with the zero box (fit, curve and k alike).
        if (c.model == nlmodel_hill) {
            Tnlparams z;
            ASSERT_EQ(nonlinfit(c.model, d, true, z), nlfit_ok);
            expectparams(z, c.fit, 1e-6);
            EXPECT_EQ(nonlinparamcount(c.model, true), 4);
            EXPECT_EQ(nonlinvalue(c.model, z, true, 3.0), nonlinvalue(c.model, z, false, 3.0));
        }
    }
}

TEST(NonlinearFit, DirectFitsMatchLeastSquares) {
    const Tnldata d = makedata(std::vector<double>(std::begin(kX), std::end(kX)),
                               std::vector<double>(std::begin(kQy), std::end(kQy)));
    Tnlparams p;
    ASSERT_EQ(nonlinfit(nlmodel_linear, d, false, p), nlfit_ok);
    EXPECT_NEAR(p.a, kLin[1], 1e-12);
    EXPECT_NEAR(p.b, kLin[0], 1e-12);
    ASSERT_EQ(nonlinfit(nlmodel_linear, d, true, p), nlfit_ok);
    EXPECT_NEAR(p.a, kLin0[0], 1e-12);
    EXPECT_EQ(p.b, 0.0);
    ASSERT_EQ(nonlinfit(nlmodel_quadratic, d, false, p), nlfit_ok);
    EXPECT_NEAR(p.a, kQuad[2], 1e-10);
    EXPECT_NEAR(p.b, kQuad[1], 1e-10);
    EXPECT_NEAR(p.c, kQuad[0], 1e-10);
    ASSERT_EQ(nonlinfit(nlmodel_quadratic, d, true, p), nlfit_ok);
    EXPECT_NEAR(p.a, kQuad0[2], 1e-10);
    EXPECT_NEAR(p.b, kQuad0[1], 1e-10);
    EXPECT_EQ(p.c, 0.0);
}

// The units of each model's parameters a, b, c, d as powers of the x and y
// units: the fit to x times 2^kx and y times 2^ky is the plain one with each
// parameter times 2^(px kx + py ky). The power model's a is in y per x^b,
// which the test applies with the fitted b.
struct Tunits {
    int model;
    int px[4], py[4];
};
const Tunits kUnits[] = {
    {nlmodel_power, {0, 0, 0, 0}, {1, 0, 1, 0}},
    {nlmodel_exponential, {0, -1, 0, 0}, {1, 0, 1, 0}},
    {nlmodel_bertalanffy, {0, 0, -1, 0}, {1, 0, 0, 0}},
    {nlmodel_michaelis, {0, 1, 0, 0}, {1, 0, 0, 0}},
    {nlmodel_logistic, {0, 0, -1, 0}, {1, 0, 0, 0}},
    {nlmodel_gompertz, {0, 0, -1, 0}, {1, 0, 0, 0}},
    {nlmodel_gaussian, {0, 1, 1, 0}, {1, 0, 0, 0}},
    {nlmodel_hill, {0, 1, 0, 0}, {1, 0, 0, 1}},
};
const std::pair<int, int> kScales[] = {{600, 600}, {-600, -600}, {600, -600}, {-600, 600}};

Tnldata scaledcase(const std::vector<double> &x, const std::vector<double> &y, int kx, int ky) {
    std::vector<double> sx, sy;
    for (double v : x)
        sx.push_back(std::ldexp(v, kx));
    for (double v : y)
        sy.push_back(std::ldexp(v, ky));
    return makedata(sx, sy);
}

// Huge and tiny x and y, each on its own scale: the minimiser's models give
// scipy's leastsq parameters in their units, the direct fits lm's.
TEST(NonlinearFit, HugeAndTinyValuesGiveTheFitInTheirUnits) {
    const std::vector<double> x(std::begin(kX), std::end(kX));
    for (auto [kx, ky] : kScales) {
        for (const Tnlcase &c : kCases) {
            SCOPED_TRACE(testing::Message() << c.name << ", x times 2^" << kx << ", y times 2^" << ky);
            const Tunits *u = std::find_if(std::begin(kUnits), std::end(kUnits),
                                           [&](const Tunits &t) { return t.model == c.model; });
            ASSERT_NE(u, std::end(kUnits));
            Tnlparams p;
            ASSERT_EQ(nonlinfit(c.model, scaledcase(x, std::vector<double>(c.y, c.y + 12), kx, ky), false, p),
                      nlfit_ok);
            const double got[4] = {p.a, p.b, p.c, p.d};
            Tnlparams plain;
            for (int j = 0; j < 4; ++j) {
                double v = std::ldexp(got[j], -(u->px[j] * kx + u->py[j] * ky));
                if (c.model == nlmodel_power && j == 0)
                    v *= std::exp2(kx * p.b);
                (j == 0 ? plain.a : j == 1 ? plain.b : j == 2 ? plain.c : plain.d) = v;
            }
            expectparams(plain, c.fit, 1e-6);
        }
        // A slope in y per x of 2^(ky - kx) = 2^(+-1200) has no double.
        if (kx != ky)
            continue;
        SCOPED_TRACE(testing::Message() << "direct fits, x and y times 2^" << kx);
        const Tnldata d = scaledcase(x, std::vector<double>(std::begin(kQy), std::end(kQy)), kx, ky);
        Tnlparams p;
        ASSERT_EQ(nonlinfit(nlmodel_linear, d, false, p), nlfit_ok);
        EXPECT_NEAR(std::ldexp(p.a, kx - ky), kLin[1], 1e-12);
        EXPECT_NEAR(std::ldexp(p.b, -ky), kLin[0], 1e-12);
        ASSERT_EQ(nonlinfit(nlmodel_quadratic, d, false, p), nlfit_ok);
        EXPECT_NEAR(std::ldexp(p.a, 2 * kx - ky), kQuad[2], 1e-10);
        EXPECT_NEAR(std::ldexp(p.b, kx - ky), kQuad[1], 1e-10);
        EXPECT_NEAR(std::ldexp(p.c, -ky), kQuad[0], 1e-10);
    }
}

TEST(NonlinearFit, DataRefusals) {
    struct Tcase {
        int model;
        std::vector<double> x, y;
        Tnlfail expected;
    };
    const std::vector<Tcase> cases{
        {nlmodel_power, {-1, 2, 3, 4}, {1, 2, 3, 4}, nlfit_negative},
        {nlmodel_power, {1, 2, 3, 4}, {1, -2, 3, 4}, nlfit_negative},
        {nlmodel_power, {0, 2, 3, 4}, {0, 2, 3, 4}, nlfit_ok}, // zeros through ln(1e-9)
        {nlmodel_exponential, {-1, 2, 3, 4}, {1, 2, -3, 4}, nlfit_negativey},
        {nlmodel_exponential, {-1, 2, 3, 4}, {0, 2, 3, 5}, nlfit_ok},
        {nlmodel_logistic, {1, 2, 3, 4}, {1, 2, -3, 4}, nlfit_negativey},
        {nlmodel_gompertz, {1, 2, 3, 4}, {-1, 2, 3, 4}, nlfit_negativey},
        {nlmodel_michaelis, {0, 2, 3, 4}, {1, 2, 3, 4}, nlfit_xzero},
        {nlmodel_hill, {0, 2, 3, 4}, {1, 2, 3, 4}, nlfit_nonpositive},
        {nlmodel_hill, {1, 2, 3, 4}, {1, 0, 3, 4}, nlfit_nonpositive},
        // Start values that cannot be formed.
        {nlmodel_gaussian, {1, 2, 3, 4}, {1, -1, 2, -2}, nlfit_startvalues},
        {nlmodel_gaussian, {1, 2, 3, 4}, {0, 0, 5, 0}, nlfit_startvalues},
        {nlmodel_michaelis, {1, 2, 3, 4}, {2, 4, 6, 8}, nlfit_startvalues}, // all y/x equal
        {nlmodel_bertalanffy, {1, 2, 3, 4}, {-1, -2, -3, -4}, nlfit_startvalues},
        {nlmodel_hill, {1, 2, 3, 4}, {2, 2, 2, 2}, nlfit_startvalues},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " y[0] " << c.y[0]);
        const Tnldata d = makedata(c.x, c.y);
        Tnlparams p{7, 7, 7, 7};
        EXPECT_EQ(nonlinfit(c.model, d, false, p), c.expected);
        if (c.expected != nlfit_ok) {
            EXPECT_EQ(p.a, 7.0); // the earlier fit stays
        }
    }
    EXPECT_STREQ(nonlinmessage(nlfit_negative), "Negative values not accepted for this equation");
    EXPECT_STREQ(nonlinmessage(nlfit_negativey), "Negative y values not accepted for this equation");
    EXPECT_STREQ(nonlinmessage(nlfit_xzero), "Cannot fit x=0 values");
    EXPECT_STREQ(nonlinmessage(nlfit_nonpositive), "Negative or zero values not accepted for this equation");
    EXPECT_STREQ(nonlinmessage(nlfit_startvalues), "Start values could not be computed for this model");
    // Every refusal says why.
    EXPECT_STREQ(nonlinmessage(nlfit_linefit), "Start values could not be computed for this model");
    EXPECT_STREQ(nonlinmessage(nlfit_decomposition), "Nonlinear fit failed: the decomposition did not converge");
}

TEST(NonlinearFit, Criterion) {
    // Three pairs, linear: N - k - 1 = 0 gives no value; with the zero box
    // k = 1 and SSE + 2 + 4.
    const Tnldata d = makedata({1, 2, 3}, {2, 3, 7});
    Tnlparams p;
    ASSERT_EQ(nonlinfit(nlmodel_linear, d, false, p), nlfit_ok);
    EXPECT_TRUE(std::isnan(nonlincriterion(nlmodel_linear, p, false, d)));
    ASSERT_EQ(nonlinfit(nlmodel_linear, d, true, p), nlfit_ok);
    const double a = (2 + 6 + 21) / 14.0; // Sxy / Sxx through the origin
    const double sse = (2 - a) * (2 - a) + (3 - 2 * a) * (3 - 2 * a) + (7 - 3 * a) * (7 - 3 * a);
    EXPECT_NEAR(nonlincriterion(nlmodel_linear, p, true, d), sse + 2 + 4, 1e-12);
    // A data point at the Michaelis-Menten pole has no model value: no criterion.
    const Tnldata m = makedata({-2, 1, 2, 3, 4}, {1, 2, 3, 4, 5});
    EXPECT_EQ(nonlinvalue(nlmodel_michaelis, {1, 2, 0, 0}, false, -2), MISSING);
    EXPECT_TRUE(std::isnan(nonlincriterion(nlmodel_michaelis, {1, 2, 0, 0}, false, m)));
}

TEST(NonlinearFit, EquationTitles) {
    setdecimalseparator('.');
    struct Tcase {
        int model;
        Tnlparams p;
        bool zero;
        const char *title;
    };
    const std::vector<Tcase> cases{
        {0, {2, 3, 0, 0}, false, "y = 2x + 3"},
        {0, {2, -3, 0, 0}, false, "y = 2x - 3"},
        {0, {2, 0, 0, 0}, false, "y = 2x"},
        {0, {2, 3, 0, 0}, true, "y = 2x"},
        {0, {0, 0, 0, 0}, false, "y = 0x"},
        {1, {1, 2, 3, 0}, false, "y = 1x^2 + 2x + 3"},
        {1, {1, -2, -3, 0}, false, "y = 1x^2 - 2x - 3"},
        {1, {1, 0, 0, 0}, false, "y = 1x^2 - 0"},
        {1, {1, 2, 0, 0}, true, "y = 1x^2 + 2x"},
        {2, {1.5, 0.25, 2, 0}, false, "y = 1.5x^0.25 + 2"},
        {2, {1.5, 0.25, 0, 0}, false, "y = 1.5x^0.25 - 0"},
        {2, {1.5, 0.25, 2, 0}, true, "y = 1.5x^0.25"},
        {3, {3, -0.5, -1, 0}, false, "y = 3*exp(-0.5x) - 1"},
        {4, {20, 0.9, 0.2, 0}, false, "y = 20*(1 - 0.9*exp(-0.2x))"},
        {4, {20, -0.9, 0.2, 0}, false, "y = 20*(1 + 0.9*exp(-0.2x))"},
        {4, {20, 0, 0.2, 0}, false, "y = 20*(1 + 0*exp(-0.2x))"},
        {5, {10, 3, 0, 0}, false, "y = 10x / (3 + x)"},
        {6, {15, 30, 0.6, 0}, false, "y = 15 / (1 + 30*exp(-0.6x))"},
        {6, {15, -30, -0.6, 0}, false, "y = 15 / (1 - 30*exp(+0.6x))"},
        {6, {15, 0, 0, 0}, false, "y = 15 / (1 - 0*exp(+0x))"},
        {7, {12, -4, -0.4, 0}, false, "y = 12*exp(-4*exp(-0.4x))"},
        {8, {8, 6, 2.5, 0}, false, "y = 8*exp(-((x - 6)^2) / (2*6.25))"},
        {8, {8, -6, 2, 0}, false, "y = 8*exp(-((x + 6)^2) / (2*4))"},
        {8, {8, 0, 2, 0}, false, "y = 8*exp(-((x + 0)^2) / (2*4))"},
        {9, {10, 5, 3, 1}, false, "y = 1 + (10-1) / (1+(5/x)^3)"},
        {9, {10, 5, 3, 1}, true, "y = 1 + (10-1) / (1+(5/x)^3)"},
        {3, {1.234567, 0.1, 0.0000123456, 0}, false, "y = 1.2346*exp(0.1x) + 0.000012346"},
        {3, {1.234567, 0.1, 0.0000012345, 0}, false, "y = 1.2346*exp(0.1x) + 1.2345E-06"},
    };
    for (const Tcase &c : cases)
        EXPECT_EQ(nonlinequation(c.model, c.p, c.zero), c.title) << "model " << c.model;
}

// A fixed sequence of row draws, so the bootstrap repeats.
struct Tcounter {
    uint32_t state = 12345;
    int32_t operator()(int32_t range) {
        state = state * 1103515245u + 12345u;
        return static_cast<int32_t>((state >> 8) % static_cast<uint32_t>(range));
    }
};

// The minimiser asks the hooks between its evaluations: hooks that never
// stop leave the fit as it is without them, and hooks that say stop at the
// first question end it after one evaluation, as a fit that did not
// converge.
TEST(NonlinearFit, TheMinimiserHearsItsHooks) {
    const Tnlcase &c = kCases[3]; // Michaelis-Menten
    const Tnldata d = casedata(c);
    Tnlparams plain, heard, stopped;
    Tnlrun plainrun, heardrun, stoppedrun;
    ASSERT_EQ(nonlinfit(c.model, d, false, plain, &plainrun), nlfit_ok);
    ASSERT_TRUE(plainrun.converged());
    int asked = 0;
    Trunhooks hooks;
    hooks.clock = steppingclock();
    hooks.progress = [&asked](int percent) {
        EXPECT_EQ(percent, -1);
        ++asked;
        return true;
    };
    ASSERT_EQ(nonlinfit(c.model, d, false, heard, &heardrun, &hooks), nlfit_ok);
    EXPECT_EQ(asked, heardrun.evaluations);
    EXPECT_FALSE(heardrun.stopped);
    EXPECT_EQ(heardrun.evaluations, plainrun.evaluations);
    EXPECT_EQ(heard.a, plain.a);
    EXPECT_EQ(heard.b, plain.b);
    hooks.progress = [](int) { return false; };
    ASSERT_EQ(nonlinfit(c.model, d, false, stopped, &stoppedrun, &hooks), nlfit_ok);
    EXPECT_TRUE(stoppedrun.stopped);
    EXPECT_FALSE(stoppedrun.converged());
    EXPECT_EQ(stoppedrun.info, lminfo_modelstop);
    EXPECT_EQ(stoppedrun.evaluations, 1);
}

TEST(NonlinearBootstrap, RepeatsWithASeedAndReportsProgress) {
    const Tnlcase &c = kCases[3]; // Michaelis-Menten
    const Tnldata d = casedata(c);
    Tnlparams fit;
    ASSERT_EQ(nonlinfit(c.model, d, false, fit), nlfit_ok);
    std::vector<int> progress;
    Trunhooks hooks;
    hooks.randomindex = Tcounter{};
    hooks.progress = [&](int p) {
        progress.push_back(p);
        return true;
    };
    // Asked by time: with a clock that moves at every reading, before every
    // draw, then before every refit and after each of its evaluations, with
    // the per cent of the refits done (one thread, so every question is put).
    hooks.clock = steppingclock();
    const Tnlbootstrap r1 = nonlinbootstrap(c.model, d, false, fit, hooks, 1);
    ASSERT_TRUE(r1.ok);
    ASSERT_GT(progress.size(), static_cast<std::size_t>(3 * nlreplicates));
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress[static_cast<std::size_t>(nlreplicates)], 0); // before the first refit
    EXPECT_EQ(progress.back(), (nlreplicates - 1) * 100 / nlreplicates);
    hooks.randomindex = Tcounter{};
    const Tnlbootstrap r2 = nonlinbootstrap(c.model, d, false, fit, hooks);
    for (int i = 1; i <= nlreplicates; ++i)
        ASSERT_EQ(r1.ra[i], r2.ra[i]);
    // Basic intervals reflect the percentiles of the sorted replicates about
    // the estimate; the band brackets the fitted curve.
    std::vector<double> a(r1.ra.begin() + 1, r1.ra.end()), b(r1.rb.begin() + 1, r1.rb.end());
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(r1.low.a, 2 * fit.a - a[1949]);
    EXPECT_EQ(r1.high.a, 2 * fit.a - a[49]);
    EXPECT_EQ(r1.low.b, 2 * fit.b - b[1949]);
    EXPECT_EQ(r1.high.b, 2 * fit.b - b[49]);
    EXPECT_LT(r1.low.a, fit.a);
    EXPECT_GT(r1.high.a, fit.a);
    for (int k = 1; k <= nlcurvepoints; k += 20) {
        const double f = nonlinvalue(c.model, fit, false, nonlincurvex(d, k));
        EXPECT_LE(r1.conflo[k], f);
        EXPECT_GE(r1.confhi[k], f);
    }
}

// The bootstrap of huge and tiny pairs: the same draws give the plain
// intervals and band in the data's units.
TEST(NonlinearBootstrap, HugeAndTinyValuesGiveTheIntervalsInTheirUnits) {
    const Tnlcase &c = kCases[3]; // Michaelis-Menten: a in y units, b in x units
    const std::vector<double> x(std::begin(kX), std::end(kX)), y(c.y, c.y + 12);
    const Tnldata d = casedata(c);
    Tnlparams fit;
    ASSERT_EQ(nonlinfit(c.model, d, false, fit), nlfit_ok);
    Trunhooks hooks;
    hooks.randomindex = Tcounter{};
    const Tnlbootstrap plain = nonlinbootstrap(c.model, d, false, fit, hooks);
    ASSERT_TRUE(plain.ok);
    for (auto [kx, ky] : kScales) {
        SCOPED_TRACE(testing::Message() << "x times 2^" << kx << ", y times 2^" << ky);
        const Tnldata s = scaledcase(x, y, kx, ky);
        Tnlparams sfit;
        ASSERT_EQ(nonlinfit(c.model, s, false, sfit), nlfit_ok);
        hooks.randomindex = Tcounter{};
        const Tnlbootstrap r = nonlinbootstrap(c.model, s, false, sfit, hooks);
        ASSERT_TRUE(r.ok);
        EXPECT_NEAR(std::ldexp(r.low.a, -ky), plain.low.a, 1e-6 * std::fabs(plain.low.a));
        EXPECT_NEAR(std::ldexp(r.high.a, -ky), plain.high.a, 1e-6 * std::fabs(plain.high.a));
        EXPECT_NEAR(std::ldexp(r.low.b, -kx), plain.low.b, 1e-6 * std::fabs(plain.low.b));
        EXPECT_NEAR(std::ldexp(r.high.b, -kx), plain.high.b, 1e-6 * std::fabs(plain.high.b));
        for (int k = 1; k <= nlcurvepoints; k += 33) {
            EXPECT_NEAR(std::ldexp(r.conflo[k], -ky), plain.conflo[k], 1e-6 * std::fabs(plain.conflo[k]));
            EXPECT_NEAR(std::ldexp(r.confhi[k], -ky), plain.confhi[k], 1e-6 * std::fabs(plain.confhi[k]));
        }
    }
}

// The basic interval 2θ - θ*(1950), 2θ - θ*(50) is boot.ci's "basic" with
// R = 1999 (gen_nonlinear_bootci.R: boot.ci(b, type = "basic") on these
// replicates about θ = 2).
TEST(NonlinearBootstrap, BasicIntervalAsBootCi) {
    std::vector<double> t;
    for (int i = 1; i <= nlreplicates; ++i)
        t.push_back(std::pow((i * 1103) % 1999, 1.5) / 1000 + std::sin(i));
    double lo = 0, hi = 0;
    nonlinpercentiles(t, lo, hi);
    EXPECT_NEAR(2 * 2.0 - hi, -82.169154950832109, 1e-12);
    EXPECT_NEAR(2 * 2.0 - lo, 3.7217693872540609, 1e-12);
}

// The ends over the replicates kept when some are left out: of R = 1999
// the 50th and the 1950th (boot.ci's (R + 1) alpha); with U unknown, the
// outer bounds of where those order statistics of all R can lie, the
// (50 - U)-th and the 1950th of the 1999 - U known values (values 1..m
// stand for their own ranks); none once U reaches 50. Checked beside by
// brute force: the known values with U unknown ones put all below or all
// above them give the 50th and 1950th within these bounds.
TEST(NonlinearBootstrap, EndsOverTheKeptReplicatesHoldWhateverTheLeftOutOnes) {
    const struct {
        int leftout;
        double lo, hi;
    } cases[] = {{0, 50, 1950}, {1, 49, 1950}, {34, 16, 1950}, {49, 1, 1950}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.leftout);
        const int m = nlreplicates - c.leftout;
        std::vector<double> v;
        for (int i = m; i >= 1; --i)
            v.push_back(i);
        double lo = 0, hi = 0;
        nonlinpercentiles(v, lo, hi, c.leftout);
        EXPECT_EQ(lo, c.lo);
        EXPECT_EQ(hi, c.hi);
        for (double unknown : {-1e9, 1e9}) {
            std::vector<double> all(v);
            all.insert(all.end(), static_cast<std::size_t>(c.leftout), unknown);
            std::sort(all.begin(), all.end());
            EXPECT_GE(all[49], lo);
            EXPECT_LE(all[1949], hi);
        }
    }
    std::vector<double> v(static_cast<std::size_t>(nlreplicates - 50), 1.0);
    double lo = 0, hi = 0;
    nonlinpercentiles(v, lo, hi, 50);
    EXPECT_TRUE(std::isnan(lo) && std::isnan(hi));
}

// NIST StRD Rat42 (9 points of a sigmoid growth curve). The Exponential
// model cannot follow it: most of its replicate fits spend their evaluation
// budget, and their last points must not make an interval. The Hill model
// fits most resamples: the few replicates whose minimiser stopped on its
// budget are left out, counted, and the intervals are the basic intervals
// of the others.
TEST(NonlinearBootstrap, ReplicatesThatDidNotConvergeAreLeftOut) {
    const Tnldata d = makedata({9, 14, 21, 28, 42, 57, 63, 70, 79},
                               {8.930, 10.800, 18.590, 22.330, 39.350, 56.110, 61.730, 64.620, 67.080});
    Trunhooks hooks;
    Tnlparams fit;
    ASSERT_EQ(nonlinfit(nlmodel_exponential, d, false, fit), nlfit_ok);
    hooks.randomindex = Tcounter{};
    const Tnlbootstrap e = nonlinbootstrap(nlmodel_exponential, d, false, fit, hooks);
    EXPECT_FALSE(e.ok);
    EXPECT_GT(e.unconverged, nlmaxunconverged);

    ASSERT_EQ(nonlinfit(nlmodel_hill, d, false, fit), nlfit_ok);
    hooks.randomindex = Tcounter{};
    const Tnlbootstrap h = nonlinbootstrap(nlmodel_hill, d, false, fit, hooks);
    ASSERT_TRUE(h.ok);
    EXPECT_GT(h.unconverged, 0);
    EXPECT_LE(h.unconverged, nlmaxunconverged);
    ASSERT_EQ(h.converged.size(), static_cast<std::size_t>(nlreplicates) + 1);
    std::vector<double> a, all;
    for (int i = 1; i <= nlreplicates; ++i) {
        all.push_back(h.ra[i]);
        if (h.converged[static_cast<std::size_t>(i)])
            a.push_back(h.ra[i]);
    }
    EXPECT_EQ(static_cast<int>(a.size()), nlreplicates - h.unconverged);
    std::sort(a.begin(), a.end());
    EXPECT_EQ(h.low.a, 2 * fit.a - a[1949]);
    EXPECT_EQ(h.high.a, 2 * fit.a - a[static_cast<std::size_t>(49 - h.unconverged)]);
}

// A refit hears a stop between the evaluations of its minimiser, not only
// between replicates: hooks that say stop at their k-th question are asked
// k times, on one thread or on four (whose others never ask), and leave no
// result. The 1999 draws ask first, then replicate 1 before its refit and
// after each evaluation.
TEST(NonlinearBootstrap, AStopIsHeardInsideARefit) {
    const Tnlcase &c = kCases[7]; // Hill
    const Tnldata d = casedata(c);
    Tnlparams fit;
    ASSERT_EQ(nonlinfit(c.model, d, false, fit), nlfit_ok);
    for (const int threads : {1, 4})
        for (const int stopat : {nlreplicates + 1, nlreplicates + 3, nlreplicates + 40}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, stop at " + std::to_string(stopat));
            int asked = 0;
            Trunhooks hooks;
            hooks.randomindex = Tcounter{};
            hooks.clock = steppingclock();
            hooks.progress = [&asked, stopat](int) { return ++asked < stopat; };
            const Tnlbootstrap r = nonlinbootstrap(c.model, d, false, fit, hooks, threads);
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(asked, stopat);
        }
}

// The refits on the thread pool give the serial result.
TEST(NonlinearBootstrap, ParallelEqualsSerial) {
    const Tnlcase &c = kCases[7]; // Hill
    const Tnldata d = casedata(c);
    Tnlparams fit;
    ASSERT_EQ(nonlinfit(c.model, d, false, fit), nlfit_ok);
    Trunhooks hooks;
    hooks.randomindex = Tcounter{};
    const Tnlbootstrap serial = nonlinbootstrap(c.model, d, false, fit, hooks, 1);
    hooks.randomindex = Tcounter{};
    const Tnlbootstrap parallel = nonlinbootstrap(c.model, d, false, fit, hooks, 4);
    ASSERT_TRUE(serial.ok && parallel.ok);
    for (int i = 1; i <= nlreplicates; ++i) {
        ASSERT_EQ(serial.ra[i], parallel.ra[i]);
        ASSERT_EQ(serial.rd[i], parallel.rd[i]);
    }
    for (int k = 1; k <= nlcurvepoints; ++k) {
        ASSERT_EQ(serial.conflo[k], parallel.conflo[k]);
        ASSERT_EQ(serial.confhi[k], parallel.confhi[k]);
    }
}

TEST(NonlinearBootstrap, RedrawsAndFailure) {
    // Three points, linear: resamples whose x all coincide are drawn again,
    // so more attempts than replicates.
    const Tnldata three = makedata({1, 2, 3}, {1, 3, 2});
    Trunhooks hooks;
    hooks.randomindex = Tcounter{};
    Tnlparams fit;
    ASSERT_EQ(nonlinfit(nlmodel_linear, three, false, fit), nlfit_ok);
    const Tnlbootstrap r = nonlinbootstrap(nlmodel_linear, three, false, fit, hooks);
    ASSERT_TRUE(r.ok);
    EXPECT_GT(r.attempts, nlreplicates);
    EXPECT_LE(r.attempts, nlmaxattempts);
    // A source that always draws the first row: every resample has one x,
    // the 9999 attempts are used up and nothing is given.
    hooks.randomindex = [](int32_t) { return 0; };
    const Tnlbootstrap f = nonlinbootstrap(nlmodel_linear, three, false, fit, hooks);
    EXPECT_FALSE(f.ok);
    EXPECT_EQ(f.attempts, nlmaxattempts);
    // Stopped by the progress hook: no result either.
    hooks.progress = [](int) { return false; };
    EXPECT_FALSE(nonlinbootstrap(nlmodel_linear, three, false, fit, hooks).ok);
}

} // namespace
