// The Levenberg-Marquardt minimiser and its built-in models: converged fits
// against SciPy's leastsq (the same MINPACK method; gen_levenberg_reference.py)
// and R's minpack.lm::nls.lm (gen_levenberg_reference.R), the stop codes, the
// model formulas at their clamps and special points, the overflow-safe norm,
// and the recovery from model values that are not finite.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "fitting/levenberg.h"

namespace {

struct Tfitcase {
    int model;
    bool zero;
    const char *name;
    std::vector<double> x, y, start, expected;
    int nfev; // leastsq's count of evaluations
};

const Tfitcase kScipy[] = {
#include "levenberg_reference.inc"
};

const std::vector<double> kR[] = {
#include "levenberg_reference_R.inc"
};

lmstatus fit(const Tfitcase &c, std::vector<double> &par, lmcontrol control = lmcontrolconstant) {
    par = c.start;
    lmstatus st;
    levmarfit(static_cast<int>(par.size()), par, onebased(c.x), onebased(c.y), static_cast<int>(c.x.size()), c.model,
              c.zero, control, st, 0);
    return st;
}

void expectclose(const std::vector<double> &got, const std::vector<double> &want, double rel, const char *what) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t j = 0; j < got.size(); ++j)
        EXPECT_NEAR(got[j], want[j], rel * std::fabs(want[j])) << what << ", parameter " << j;
}

// Models 2..9 (2 and 3 with and without the constant) on noisy data.
TEST(LevmarFit, ConvergesToTheMinpackReferences) {
    ASSERT_EQ(std::size(kScipy), std::size(kR));
    for (std::size_t k = 0; k < std::size(kScipy); ++k) {
        const Tfitcase &c = kScipy[k];
        std::vector<double> par;
        const lmstatus st = fit(c, par);
        SCOPED_TRACE(c.name);
        expectclose(par, c.expected, 1e-7, "leastsq");
        expectclose(par, kR[k], 1e-7, "nls.lm");
        EXPECT_GE(st.info, 1);
        EXPECT_LE(st.info, 8);
        EXPECT_NE(st.info, lminfo_budget);
        EXPECT_TRUE(std::isfinite(st.fnorm));
        // Away from zero parameters the Jacobian step is leastsq's, so the
        // path, the first-step cut of the bound included, is the same; with
        // tolerances at the rounding level the last pass may differ (n + 1
        // evaluations).
        EXPECT_LE(std::abs(st.nfev - c.nfev), static_cast<int>(c.start.size()) + 1);
    }
}

// With every scale factor fixed at 1 the path differs but the minimum is the same.
TEST(LevmarFit, FixedScalingReachesTheSameMinimum) {
    lmcontrol fixed = lmcontrolconstant;
    fixed.adaptivescale = 0;
    for (const Tfitcase &c : kScipy) {
        if (c.model < lmmodel_gaussian)
            continue;
        std::vector<double> par;
        const lmstatus st = fit(c, par, fixed);
        SCOPED_TRACE(c.name);
        expectclose(par, c.expected, 1e-7, "leastsq");
        EXPECT_NE(st.info, lminfo_improper);
    }
}

// Gaussian data reproduced exactly by its parameters.
Tfitcase exactgaussian() {
    Tfitcase c{lmmodel_gaussian, false, "exact", {}, {}, {3, 5, 1.5}, {3, 5, 1.5}, 1};
    for (int i = 0; i < 12; ++i) {
        const double x = i;
        c.x.push_back(x);
        c.y.push_back(3 * std::exp(-(x - 5) * (x - 5) / (1.5 * 1.5 * 2)));
    }
    return c;
}

TEST(LevmarFit, StopCodes) {
    std::vector<double> par;
    {
        SCOPED_TRACE("start values that reproduce the data: one evaluation, code 0");
        const Tfitcase c = exactgaussian();
        const lmstatus st = fit(c, par);
        EXPECT_EQ(st.info, lminfo_exact);
        EXPECT_EQ(st.nfev, 1);
        EXPECT_EQ(par, c.start);
        EXPECT_EQ(st.fnorm, 0);
    }
    {
        SCOPED_TRACE("m < n: code 10, nothing evaluated, parameters unchanged");
        Tfitcase c = exactgaussian();
        c.x.resize(2);
        c.y = {100, -7};
        const lmstatus st = fit(c, par);
        EXPECT_EQ(st.info, lminfo_improper);
        EXPECT_EQ(st.nfev, 0);
        EXPECT_EQ(st.fnorm, 0);
        EXPECT_EQ(par, c.start);
    }
    {
        SCOPED_TRACE("improper controls: code 10");
        const Tfitcase c = kScipy[8];
        for (auto mend : {+[](lmcontrol &k) { k.ftol = -1; }, +[](lmcontrol &k) { k.factor = 0; },
                          +[](lmcontrol &k) { k.callfactor = 0; }, +[](lmcontrol &k) { k.gtol = -1e-3; }}) {
            lmcontrol k = lmcontrolconstant;
            mend(k);
            const lmstatus st = fit(c, par, k);
            EXPECT_EQ(st.info, lminfo_improper);
            EXPECT_EQ(st.nfev, 0);
            EXPECT_EQ(par, c.start);
        }
    }
    {
        SCOPED_TRACE("a model id outside 2..9: residuals 0, code 0 with the start values");
        for (int id : {0, 1, 10, -3}) {
            Tfitcase c = kScipy[8];
            c.model = id;
            const lmstatus st = fit(c, par);
            EXPECT_EQ(st.info, lminfo_exact);
            EXPECT_EQ(st.nfev, 1);
            EXPECT_EQ(par, c.start);
        }
    }
    {
        SCOPED_TRACE("the budget: code 5 at the first test that finds it used, at most n beyond");
        lmcontrol k = lmcontrolconstant;
        k.callfactor = 1; // 5 evaluations for Hill; the first trial step is the sixth
        const Tfitcase &c = kScipy[9];
        const lmstatus st = fit(c, par, k);
        EXPECT_EQ(st.info, lminfo_budget);
        EXPECT_EQ(st.nfev, 6);
        for (double p : par)
            EXPECT_TRUE(std::isfinite(p));
    }
    {
        SCOPED_TRACE("a fit that keeps improving: y = x under Michaelis-Menten (a, b grow without bound)");
        Tfitcase c{lmmodel_michaelis, false, "line", {}, {}, {2, 1}, {}, 0};
        for (int i = 1; i <= 10; ++i) {
            c.x.push_back(i);
            c.y.push_back(i);
        }
        const lmstatus st = fit(c, par);
        EXPECT_EQ(st.info, lminfo_budget);
        EXPECT_GE(st.nfev, 100 * 3);
        EXPECT_LE(st.nfev, 100 * 3 + 2);
        EXPECT_GT(par[0], 1e6);
        EXPECT_TRUE(std::isfinite(st.fnorm));
    }
}

// The parameter vector may be longer than n; the rest is not touched.
TEST(LevmarFit, LeavesEntriesBeyondNAlone) {
    const Tfitcase &c = kScipy[8];
    std::vector<double> par = c.start;
    par.push_back(12345.0);
    lmstatus st;
    levmarfit(3, par, onebased(c.x), onebased(c.y), static_cast<int>(c.x.size()), c.model, false, lmcontrolconstant,
              st, 0);
    EXPECT_EQ(par[3], 12345.0);
    EXPECT_NEAR(par[1], c.expected[1], 1e-7 * c.expected[1]);
}

// Points whose x repeat, as in a bootstrap resample (60 points on 13 x
// values). The fit shares the model's work between equal x and between the
// Jacobian columns that leave a power unchanged; it must still reach R's fit,
// and the norm it returns must be that of the plain residuals at its
// parameters, bit for bit, for every model.
TEST(LevmarFit, RepeatedXReachTheReferenceAndThePlainResiduals) {
    constexpr int m = 60;
    TarrayE x(m + 1), y(m + 1);
    for (int i = 1; i <= m; ++i) {
        x[i] = 0.5 * (1 + (i * 7) % 13);
        y[i] = 1 + 9 / (std::pow(3 / x[i], 2.5) + 1) + 0.2 * std::sin(static_cast<double>(i));
    }
    // R: minpack.lm::nls.lm(c(9.5, 2.5, 2, 1.2), ftol = ptol = gtol = epsfcn
    // = 1e-14, factor = 100), tests/fitting/gen_levenberg_repeated.R; info 1.
    const std::vector<double> want{9.7190274390082187, 2.9556986754696131, 2.6879915752115857, 1.1423323672210599};
    std::vector<double> par{9.5, 2.5, 2, 1.2};
    lmstatus st;
    levmarfit(4, par, x, y, m, lmmodel_hill, false, lmcontrolconstant, st);
    expectclose(par, want, 1e-7, "Hill on repeated x");

    int checked = 0;
    for (int model = lmmodel_power; model <= lmmodel_hill; ++model)
        for (const bool zero : {false, true}) {
            if (zero && model > lmmodel_exponential)
                continue;
            const int n = model == lmmodel_hill ? 4 : model == lmmodel_michaelis || zero ? 2 : 3;
            std::vector<double> p{model == lmmodel_hill ? 9.5 : 1.5, model == lmmodel_gaussian ? 4.0 : 0.8, 1.2, 1.0};
            levmarfit(n, p, x, y, m, model, zero, lmcontrolconstant, st);
            if (!std::isfinite(st.fnorm) || st.info == lminfo_improper)
                continue;
            std::vector<double> fvec(m);
            int32_t info = 0;
            levmarresiduals(std::span<const double>(p.data(), static_cast<std::size_t>(n)), m, fvec.data(), x, y,
                            info, model, zero);
            EXPECT_EQ(st.fnorm, euclidnorm(m, fvec.data(), 0)) << "model " << model << " zero " << zero;
            ++checked;
        }
    EXPECT_GE(checked, 8);
}

// One point's residual y - f(x).
double residual(int model, bool zero, std::vector<double> par, double x, double y = 0) {
    TarrayE xs(2), ys(2);
    xs[1] = x;
    ys[1] = y;
    double f = -999;
    int32_t info = 0;
    levmarresiduals(par, 1, &f, xs, ys, info, model, zero);
    EXPECT_EQ(info, 0);
    return f;
}

TEST(LevmarResiduals, TheModelsAtTheirSpecialPoints) {
    const double e = std::exp(1.0);
    struct Tcase {
        const char *what;
        int model;
        bool zero;
        std::vector<double> par;
        double x, f;
    } cases[] = {
        {"power", lmmodel_power, false, {2, 3, 1}, 2, 17},
        {"power, zero flag drops c", lmmodel_power, true, {2, 3, 1000}, 2, 16},
        {"power, negative integral exponent by the reciprocal", lmmodel_power, false, {1, -2, 0}, -2, 0.25},
        {"power, exponent 0", lmmodel_power, false, {3, 0, 0}, 0, 3},
        {"power, base 0", lmmodel_power, false, {3, 1.5, 1}, 0, 1},
        {"exponential", lmmodel_exponential, false, {2, 1, 1}, 1, 2 * e + 1},
        {"exponential, zero flag drops c", lmmodel_exponential, true, {2, 1, 1000}, 1, 2 * e},
        {"von Bertalanffy", lmmodel_bertalanffy, false, {10, 0.5, 1}, 1, 10 * (1 - 0.5 / e)},
        {"Michaelis-Menten", lmmodel_michaelis, false, {6, 2}, 4, 4},
        {"logistic", lmmodel_logistic, false, {10, 1, 1}, 0, 5},
        {"Gompertz, both clamps", lmmodel_gompertz, false, {2, 1, 10}, 10, 2 * std::exp(70.0)},
        {"Gompertz, b negative: no outer clamp", lmmodel_gompertz, false, {2, -1, 1}, 1, 2 * std::exp(-e)},
        {"Gompertz, b negative, inner clamp", lmmodel_gompertz, false, {2, -1e-30, 10}, 10, 2 * std::exp(-1e-30 * std::exp(70.0))},
        {"Gaussian", lmmodel_gaussian, false, {3, 5, 2}, 7, 3 * std::exp(-0.5)},
        {"Hill at x = b", lmmodel_hill, false, {10, 3, 2.7, 1}, 3, 5.5},
        {"Hill at x = b, other c", lmmodel_hill, false, {10, 3, -1.3, 1}, 3, 5.5},
    };
    for (const Tcase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(-residual(c.model, c.zero, c.par, c.x), c.f, 1e-14 * std::fabs(c.f));
    }
}

TEST(LevmarResiduals, ZeroFlagActsOnPowerAndExponentialOnly) {
    const std::vector<double> par{2, 0.5, 1.5, 0.7};
    for (int model = lmmodel_power; model <= lmmodel_hill; ++model) {
        const double off = residual(model, false, par, 1.7, 3);
        const double on = residual(model, true, par, 1.7, 3);
        if (model <= lmmodel_exponential)
            EXPECT_DOUBLE_EQ(on - off, 1.5) << model;
        else
            EXPECT_EQ(on, off) << model;
    }
}

TEST(LevmarResiduals, UnknownIdsLeaveTheResidualsAsTheyWere) {
    TarrayE x(4, 1.0), y(4, 2.0);
    const std::vector<double> par{1, 2, 3, 4};
    for (int id : {0, 1, 10}) {
        double fvec[3] = {7, 8, 9};
        int32_t info = 0;
        levmarresiduals(par, 3, fvec, x, y, info, id, false);
        EXPECT_EQ(fvec[0], 7);
        EXPECT_EQ(fvec[1], 8);
        EXPECT_EQ(fvec[2], 9);
    }
}

TEST(EuclidNorm, NoOverflowOrUnderflow) {
    struct Tcase {
        const char *what;
        std::vector<double> v;
    } cases[] = {
        {"near 1e200", {3e200, -4e200, 1.2e200, 5e199}},
        {"near 1e-200", {3e-200, 4e-200, -1.2e-200, 0, 5e-201}},
        {"mixed", {1e-200, 3, -4, 2e200, 1e-170}},
        {"mixed small and plain", {1e-200, 3e-150, 4e-150}},
        {"plain", {3, 4, 12}},
        {"a large one among many", std::vector<double>(99, 1e148)},
    };
    for (const Tcase &c : cases) {
        // Scaled reference: every component divided by the largest.
        double big = 0;
        for (double x : c.v)
            big = std::max(big, std::fabs(x));
        long double s = 0;
        for (double x : c.v)
            s += static_cast<long double>(x / big) * (x / big);
        const double want = big * static_cast<double>(std::sqrt(s));
        std::vector<double> padded{-1};
        padded.insert(padded.end(), c.v.begin(), c.v.end());
        EXPECT_NEAR(euclidnorm(static_cast<int>(c.v.size()), padded.data(), 1), want, 1e-15 * want) << c.what;
    }
    EXPECT_EQ(euclidnorm(0, nullptr, 0), 0);
}

// Model values that are not finite never come back: at the start or in a
// Jacobian column the fit stops with code 11 and the last accepted point, at
// a trial point the step is rejected.
TEST(LevmarFit, ValuesThatAreNotFinite) {
    std::vector<double> par;
    {
        SCOPED_TRACE("Michaelis-Menten at x = -b at the start");
        Tfitcase c{lmmodel_michaelis, false, "pole", {1, 2, 3, 4}, {1, 1.5, 2, 2.2}, {3, -2}, {}, 0};
        const lmstatus st = fit(c, par);
        EXPECT_EQ(st.info, lminfo_modelstop);
        EXPECT_EQ(st.nfev, 1);
        EXPECT_EQ(par, c.start);
        EXPECT_FALSE(std::isnan(st.fnorm));
    }
    {
        SCOPED_TRACE("a non-integral power of a negative base in a Jacobian column");
        Tfitcase c{lmmodel_power, true, "negative base", {-1, -2, -3, -4}, {1, 4, 9, 16.5}, {1.2, 2}, {}, 0};
        const lmstatus st = fit(c, par);
        EXPECT_EQ(st.info, lminfo_modelstop);
        EXPECT_EQ(par, c.start);
        EXPECT_TRUE(std::isfinite(st.fnorm));
        EXPECT_GT(st.fnorm, 0);
    }
    {
        SCOPED_TRACE("trial points whose exponential overflows");
        Tfitcase c{lmmodel_exponential, true, "overflow", {}, {}, {1, 0.5}, {}, 0};
        for (int i = 0; i <= 20; ++i) {
            c.x.push_back(35.0 * i);
            c.y.push_back(2 * std::exp(0.01 * 35.0 * i));
        }
        const lmstatus st = fit(c, par);
        EXPECT_NE(st.info, lminfo_improper);
        for (double p : par)
            EXPECT_TRUE(std::isfinite(p));
        EXPECT_TRUE(std::isfinite(st.fnorm));
        // Never worse than the start, whose norm is about 0.5 * e^350.
        EXPECT_LT(st.fnorm, 0.5 * std::exp(350.0));
    }
}

} // namespace
