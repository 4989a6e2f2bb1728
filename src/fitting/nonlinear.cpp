#include "fitting/nonlinear.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

#include "fitting/levenberg.h"
#include "numlib/bigallocator.h"
#include "numlib/descriptive.h"
#include "numlib/fitnumber.h"
#include "numlib/linefit.h"
#include "numlib/parallel.h"
#include "numlib/powerscale.h"
#include "numlib/svd.h"

namespace {

constexpr double nanvalue = std::numeric_limits<double>::quiet_NaN();

const std::array<Tnlmodel, nlmodelcount> models{{
    {"Linear", "with slope, intercept", 2, 1},
    {"Quadratic", "2nd order polynomial", 3, 2},
    {"Power", "Allometric equation", 3, 2},
    {"Exponential", "Increase or decay", 3, 2},
    {"von Bertalanffy", "Growth model", 3, 3},
    {"Michaelis", "Michaelis-Menten", 2, 2},
    {"Logistic", "Sigmoidal", 3, 3},
    {"Gompertz", "Growth model", 3, 3},
    {"Gaussian", "Normal distribution", 3, 3},
    {"Hill", "Hill's sigmoidal", 4, 4},
}};

// Models whose constant the zero box drops (and whose minimiser gets it).
bool haszero(int model) { return model >= nlmodel_linear && model <= nlmodel_exponential; }

// Parameters handed to the minimiser.
int lmparams(int model, bool zero) {
    switch (model) {
    case nlmodel_power:
    case nlmodel_exponential: return zero ? 2 : 3;
    case nlmodel_michaelis: return 2;
    case nlmodel_hill: return 4;
    default: return 3;
    }
}

// The unweighted straight line v = alpha + beta u over 1..N.
bool line(const TarrayE &u, const TarrayE &v, int N, double &alpha, double &beta, bool origin = false) {
    const TarrayE none;
    double siga = 0, sigb = 0, chi2 = 0, q = 0;
    bool error = false;
    linefit(u, v, N, none, 0, alpha, beta, siga, sigb, chi2, q, origin, error);
    return !error;
}

// The quadratic by singular value decomposition on the basis (1 or 0, x,
// x^2): with the zero box the constant column is all zeros, its singular
// value falls under the cut and the constant comes out exactly 0.
Tnlfail quadraticfit(const TarrayE &x, const TarrayE &y, int N, bool zero, Tnlparams &p) {
    constexpr int ma = 3;
    const int rows = std::max(N, ma);
    TarrayEE u(rows + 1, ma + 1), v(ma + 1, ma + 1);
    TarrayE w(ma + 1), rhs(rows + 1), coef(ma + 1);
    for (int i = 1; i <= N; ++i) {
        u[i][1] = zero ? 0.0 : 1.0;
        u[i][2] = x[i];
        u[i][3] = x[i] * x[i];
        rhs[i] = y[i];
    }
    int err = 0;
    svdecompext(u, rows, ma, w, v, err);
    if (err != 0)
        return nlfit_decomposition;
    double wmax = 0;
    for (int j = 1; j <= ma; ++j)
        wmax = std::max(wmax, w[j]);
    for (int j = 1; j <= ma; ++j)
        if (w[j] < 1e-5 * wmax)
            w[j] = 0;
    svbacksubext(u, w, v, rows, ma, rhs, coef);
    p = {coef[3], coef[2], zero ? 0.0 : coef[1], 0};
    return nlfit_ok;
}

bool finiteall(const TarrayE &v, int N) {
    for (int i = 1; i <= N; ++i)
        if (!std::isfinite(v[i]))
            return false;
    return true;
}

bool finite(const Tnlparams &p) {
    return std::isfinite(p.a) && std::isfinite(p.b) && std::isfinite(p.c) && std::isfinite(p.d);
}

// Start values from the line through the linearised points (u, v): the
// models' transforms of alpha and beta follow.
Tnlfail linearised(const TarrayE &u, const TarrayE &v, int N, double &alpha, double &beta) {
    if (!finiteall(u, N) || !finiteall(v, N))
        return nlfit_startvalues;
    return line(u, v, N, alpha, beta) ? nlfit_ok : nlfit_linefit;
}

Tnlfail datacheck(int model, const Tnldata &d) {
    for (int i = 1; i <= d.N; ++i) {
        const double x = d.x[i], y = d.y[i];
        switch (model) {
        case nlmodel_power:
            if (x < 0 || y < 0)
                return nlfit_negative;
            break;
        case nlmodel_exponential:
        case nlmodel_logistic:
        case nlmodel_gompertz:
            if (y < 0)
                return nlfit_negativey;
            break;
        case nlmodel_michaelis:
            if (x == 0)
                return nlfit_xzero;
            break;
        case nlmodel_hill:
            if (x <= 0 || y <= 0)
                return nlfit_nonpositive;
            break;
        default: break;
        }
    }
    return nlfit_ok;
}

// The pairs with x and y each brought below 1 by a power of two (2^-ex,
// 2^-ey), so that the sums of squares of the line fits, the minimiser and
// the criterion neither overflow nor vanish. The start values' small guards
// (ln(y + 1e-9) and the like) then act relative to the data's size.
Tnldata scaleddata(const Tnldata &d, int &ex, int &ey) {
    TarrayE x(d.N + 1), y(d.N + 1);
    for (int i = 1; i <= d.N; ++i) {
        x[i] = d.x[i];
        y[i] = d.y[i];
    }
    ex = powerscale(x);
    ey = powerscale(y);
    return nonlindata(x, y, d.N);
}

// v times 2^k for a real k: the whole part by ldexp, so that a large k
// neither overflows nor vanishes before the product is formed.
double timespower2(double v, double k) {
    const double whole = std::floor(k);
    return std::ldexp(v * std::exp2(k - whole), static_cast<int>(whole));
}

// The parameters of a fit to x times 2^ex and y times 2^ey from those of a
// fit to x and y: each times its unit's power of two (y units 2^ey, x units
// 2^ex, a rate per x 2^-ex; the power model's a is in y per x^b).
Tnlparams rescaled(int model, const Tnlparams &p, int ex, int ey) {
    Tnlparams q = p;
    switch (model) {
    case nlmodel_linear:
        q.a = std::ldexp(p.a, ey - ex);
        q.b = std::ldexp(p.b, ey);
        break;
    case nlmodel_quadratic:
        q.a = std::ldexp(p.a, ey - 2 * ex);
        q.b = std::ldexp(p.b, ey - ex);
        q.c = std::ldexp(p.c, ey);
        break;
    case nlmodel_power:
        q.a = timespower2(p.a, ey - ex * p.b);
        q.c = std::ldexp(p.c, ey);
        break;
    case nlmodel_exponential:
        q.a = std::ldexp(p.a, ey);
        q.b = std::ldexp(p.b, -ex);
        q.c = std::ldexp(p.c, ey);
        break;
    case nlmodel_bertalanffy:
    case nlmodel_logistic:
    case nlmodel_gompertz:
        q.a = std::ldexp(p.a, ey);
        q.c = std::ldexp(p.c, -ex);
        break;
    case nlmodel_michaelis:
        q.a = std::ldexp(p.a, ey);
        q.b = std::ldexp(p.b, ex);
        break;
    case nlmodel_gaussian:
        q.a = std::ldexp(p.a, ey);
        q.b = std::ldexp(p.b, ex);
        q.c = std::ldexp(p.c, ex);
        break;
    case nlmodel_hill:
        q.a = std::ldexp(p.a, ey);
        q.b = std::ldexp(p.b, ex);
        q.d = std::ldexp(p.d, ey);
        break;
    default: break;
    }
    return q;
}

} // namespace

void nonlinpercentiles(std::vector<double> &v, double &lo, double &hi, int leftout) {
    const auto m = static_cast<std::ptrdiff_t>(v.size());
    const std::ptrdiff_t k = (m + leftout + 1) / 40;
    if (m == 0 || k - leftout < 1) {
        lo = hi = nanvalue;
        return;
    }
    // Selection, not a full sort: the upper end first (the (R + 1 - k)-th,
    // index m + leftout - k), then the lower among the values below it.
    auto hiat = v.begin() + (m + leftout - k);
    std::nth_element(v.begin(), hiat, v.end());
    hi = *hiat;
    std::nth_element(v.begin(), v.begin() + (k - leftout - 1), hiat);
    lo = v[static_cast<std::size_t>(k - leftout - 1)];
}

const std::array<Tnlmodel, nlmodelcount> &nonlinmodels() { return models; }

Tnldata nonlindata(const TarrayE &x, const TarrayE &y, int N) {
    Tnldata d;
    d.x = x;
    d.y = y;
    d.N = N;
    d.minx = d.maxx = x[1];
    d.miny = d.maxy = y[1];
    for (int i = 2; i <= N; ++i) {
        d.minx = std::min(d.minx, x[i]);
        d.maxx = std::max(d.maxx, x[i]);
        d.miny = std::min(d.miny, y[i]);
        d.maxy = std::max(d.maxy, y[i]);
    }
    return d;
}

const char *nonlinmessage(Tnlfail f) {
    switch (f) {
    case nlfit_negative: return "Negative values not accepted for this equation";
    case nlfit_negativey: return "Negative y values not accepted for this equation";
    case nlfit_xzero: return "Cannot fit x=0 values";
    case nlfit_nonpositive: return "Negative or zero values not accepted for this equation";
    case nlfit_startvalues:
    case nlfit_linefit: return "Start values could not be computed for this model";
    case nlfit_decomposition: return "Nonlinear fit failed: the decomposition did not converge";
    default: return "";
    }
}

int nonlinparamcount(int model, bool zero) {
    if (model < 0 || model >= nlmodelcount)
        return 0;
    return zero ? models[static_cast<std::size_t>(model)].kzero : models[static_cast<std::size_t>(model)].k;
}

double nonlinvalue(int model, const Tnlparams &p, bool zero, double x) {
    const double c0 = zero ? 0.0 : 1.0;
    double f = 0;
    switch (model) {
    case nlmodel_linear: f = p.a * x + c0 * p.b; break;
    case nlmodel_quadratic: f = p.a * x * x + p.b * x + c0 * p.c; break;
    case nlmodel_power: f = p.a * generalpower(x, p.b) + c0 * p.c; break;
    case nlmodel_exponential: f = p.a * std::exp(p.b * x) + c0 * p.c; break;
    case nlmodel_bertalanffy: f = p.a * (1 - p.b * std::exp(-p.c * x)); break;
    case nlmodel_michaelis:
        if (p.b + x == 0)
            return MISSING;
        f = p.a * x / (p.b + x);
        break;
    case nlmodel_logistic: f = p.a / (1 + p.b * std::exp(-p.c * x)); break;
    case nlmodel_gompertz: f = p.a * std::exp(p.b * std::exp(p.c * x)); break;
    case nlmodel_gaussian: f = p.a * std::exp(-((x - p.b) * (x - p.b)) / (2 * p.c * p.c)); break;
    case nlmodel_hill: f = p.d + (p.a - p.d) / (1 + generalpower(p.b / x, p.c)); break;
    default: return 0;
    }
    return std::isfinite(f) ? f : MISSING;
}

Tnlfail nonlinstart(int model, const TarrayE &x, const TarrayE &y, int N, bool zero, const Tnldata &whole,
                    Tnlparams &start, bool bootstrap, double fittedb) {
    TarrayE u(N + 1), v(N + 1);
    double alpha = 0, beta = 0;
    Tnlparams p;
    Tnlfail f = nlfit_ok;
    switch (model) {
    case nlmodel_linear:
        if (!line(x, y, N, p.b, p.a, zero))
            return nlfit_linefit;
        if (zero)
            p.b = 0;
        break;
    case nlmodel_quadratic:
        f = quadraticfit(x, y, N, zero, p);
        break;
    case nlmodel_power:
        for (int i = 1; i <= N; ++i) {
            u[i] = std::log(x[i] + 1e-9);
            v[i] = std::log(y[i] + 1e-9);
        }
        f = linearised(u, v, N, alpha, beta);
        p = {std::exp(alpha), beta, 0, 0};
        break;
    case nlmodel_exponential:
        for (int i = 1; i <= N; ++i)
            v[i] = std::log(y[i] + 1e-9);
        f = linearised(x, v, N, alpha, beta);
        p = {std::exp(alpha), beta, 0, 0};
        break;
    case nlmodel_bertalanffy:
    case nlmodel_logistic:
    case nlmodel_gompertz: {
        const double a = 1.001 * whole.maxy;
        const double shift = bootstrap ? 1e-9 : 1e-6;
        for (int i = 1; i <= N; ++i) {
            u[i] = x[i] / whole.maxx;
            if (model == nlmodel_bertalanffy)
                v[i] = std::log(1 - y[i] / a);
            else if (model == nlmodel_logistic)
                v[i] = std::log(a / (y[i] + shift) - 1);
            else
                v[i] = std::log(-std::log(y[i] / a + 1e-9));
        }
        f = linearised(u, v, N, alpha, beta);
        if (model == nlmodel_bertalanffy)
            p = {a, std::exp(alpha), -beta / whole.maxx, 0};
        else if (model == nlmodel_logistic)
            p = {a, std::exp(alpha), -beta / whole.maxx, 0};
        else
            p = {a, -std::exp(alpha), beta / whole.maxx, 0};
        break;
    }
    case nlmodel_michaelis: {
        for (int i = 1; i <= N; ++i)
            u[i] = y[i] / x[i];
        double ubar = 0, ybar = 0;
        for (int i = 1; i <= N; ++i) {
            ubar += u[i];
            ybar += y[i];
        }
        ubar /= N;
        ybar /= N;
        double suu = 0, syy = 0, suy = 0;
        for (int i = 1; i <= N; ++i) {
            suu += (u[i] - ubar) * (u[i] - ubar);
            syy += (y[i] - ybar) * (y[i] - ybar);
            suy += (u[i] - ubar) * (y[i] - ybar);
        }
        const double den = ybar * suu - ubar * suy;
        if (den == 0)
            return nlfit_startvalues;
        p.b = (ubar * syy - ybar * suy) / den;
        p.a = ybar + ubar * p.b;
        break;
    }
    case nlmodel_gaussian: {
        double sxy = 0, sy = 0;
        for (int i = 1; i <= N; ++i) {
            sxy += x[i] * y[i];
            sy += y[i];
        }
        if (sy == 0)
            return nlfit_startvalues;
        p.a = whole.maxy;
        p.b = sxy / sy;
        const double centre = bootstrap ? fittedb : p.b;
        double ss = 0;
        int kplus = 0;
        for (int i = 1; i <= N; ++i)
            if (y[i] > 0) {
                ss += (x[i] - centre) * (x[i] - centre);
                ++kplus;
            }
        const int divisor = bootstrap ? kplus : kplus - 1;
        if (divisor < 1)
            return nlfit_startvalues;
        p.c = std::sqrt(ss / divisor);
        break;
    }
    case nlmodel_hill: {
        const double r = whole.maxy - whole.miny;
        for (int i = 1; i <= N; ++i) {
            u[i] = std::log(x[i]);
            v[i] = std::log(((y[i] - 0.999 * whole.miny) / r) / (1 - (y[i] - 1.001 * whole.miny) / r));
        }
        f = linearised(u, v, N, alpha, beta);
        p = {r + whole.miny, std::exp(-alpha / beta), beta, whole.miny};
        break;
    }
    default: return nlfit_startvalues;
    }
    if (f != nlfit_ok)
        return f;
    if (!finite(p))
        return nlfit_startvalues;
    start = p;
    return nlfit_ok;
}

namespace {
// The minimiser from the start values; models 0 and 1 are already fitted.
// goon, when given, is asked after every evaluation; false stops the fit.
Tnlrun refine(int model, const TarrayE &x, const TarrayE &y, int N, bool zero, Tnlparams &p,
              const std::function<bool()> &goon) {
    Tnlrun run;
    if (model < nlmodel_power)
        return run;
    const int n = lmparams(model, zero);
    double par[4] = {p.a, p.b, p.c, p.d};
    const lmcontrol control = lmcontrolconstant;
    lmstatus status;
    bool stopped = false;
    std::function<bool()> ask;
    if (goon)
        ask = [&goon, &stopped] { return !(stopped = stopped || !goon()); };
    levmarfit(n, std::span<double>(par, 4), x, y, N, model, haszero(model) && zero, control, status, 0, ask);
    run.stopped = stopped;
    p = {par[0], par[1], n >= 3 ? par[2] : 0.0, n >= 4 ? par[3] : 0.0};
    run.iterated = true;
    run.info = status.info;
    run.evaluations = status.nfev;
    return run;
}
} // namespace

bool Tnlrun::converged() const { return !iterated || lmconverged(info); }

Tnlfail nonlinfit(int model, const Tnldata &data, bool zero, Tnlparams &p, Tnlrun *run, const Trunhooks *hooks) {
    if (const Tnlfail f = datacheck(model, data); f != nlfit_ok)
        return f;
    int ex = 0, ey = 0;
    const Tnldata s = scaleddata(data, ex, ey);
    Tnlparams start;
    if (const Tnlfail f = nonlinstart(model, s.x, s.y, s.N, zero, s, start); f != nlfit_ok)
        return f;
    std::optional<Tpacer> pacer;
    std::function<bool()> goon;
    if (hooks) {
        pacer.emplace(*hooks);
        goon = [&pacer] { return pacer->goon(-1); };
    }
    const Tnlrun r = refine(model, s.x, s.y, s.N, zero, start, goon);
    p = rescaled(model, start, ex, ey);
    if (run)
        *run = r;
    return nlfit_ok;
}

double nonlincriterion(int model, const Tnlparams &p, bool zero, const Tnldata &data) {
    const int k = nonlinparamcount(model, zero);
    if (data.N - k - 1 < 1)
        return nanvalue;
    const double sse = nonlinsse(model, p, zero, data);
    if (std::isnan(sse))
        return nanvalue;
    return sse + 2.0 * k + 2.0 * k * (k + 1) / (data.N - k - 1);
}

double nonlinsse(int model, const Tnlparams &p, bool zero, const Tnldata &data) {
    // The squared residuals on the scaled pairs, then in y units squared.
    int ex = 0, ey = 0;
    const Tnldata s = scaleddata(data, ex, ey);
    const Tnlparams q = rescaled(model, p, -ex, -ey);
    double sse = 0;
    for (int i = 1; i <= s.N; ++i) {
        const double f = nonlinvalue(model, q, zero, s.x[i]);
        if (f == MISSING)
            return nanvalue;
        sse += (s.y[i] - f) * (s.y[i] - f);
    }
    return std::ldexp(sse, 2 * ey);
}

std::string nonlinequation(int model, const Tnlparams &p, bool zero) {
    auto g = [](double v) { return fitnumber(v, 5); };
    // " + v" for a positive constant, " - |v|" otherwise (0 included).
    auto constant = [&](double v) { return v > 0 ? " + " + g(v) : " - " + g(-v); };
    std::string t = "y = ";
    switch (model) {
    case nlmodel_linear:
        t += g(p.a) + "x";
        if (!zero && p.b != 0)
            t += p.b > 0 ? " + " + g(p.b) : " - " + g(-p.b);
        break;
    case nlmodel_quadratic:
        t += g(p.a) + "x^2";
        if (p.b != 0)
            t += (p.b > 0 ? " + " + g(p.b) : " - " + g(-p.b)) + "x";
        if (!zero)
            t += constant(p.c);
        break;
    case nlmodel_power:
        t += g(p.a) + "x^" + g(p.b);
        if (!zero)
            t += constant(p.c);
        break;
    case nlmodel_exponential:
        t += g(p.a) + "*exp(" + g(p.b) + "x)";
        if (!zero)
            t += constant(p.c);
        break;
    case nlmodel_bertalanffy:
        t += g(p.a) + "*(1 " + (p.b > 0 ? "- " + g(p.b) : "+ " + g(-p.b)) + "*exp(-" + g(p.c) + "x))";
        break;
    case nlmodel_michaelis: t += g(p.a) + "x / (" + g(p.b) + " + x)"; break;
    case nlmodel_logistic:
        t += g(p.a) + " / (1 " + (p.b > 0 ? "+ " + g(p.b) : "- " + g(-p.b)) + "*exp(" +
             (p.c > 0 ? "-" + g(p.c) : "+" + g(-p.c)) + "x))";
        break;
    case nlmodel_gompertz: t += g(p.a) + "*exp(" + g(p.b) + "*exp(" + g(p.c) + "x))"; break;
    case nlmodel_gaussian:
        t += g(p.a) + "*exp(-((x " + (p.b > 0 ? "- " + g(p.b) : "+ " + g(-p.b)) + ")^2) / (2*" + g(p.c * p.c) +
             "))";
        break;
    case nlmodel_hill:
        t += g(p.d) + " + (" + g(p.a) + "-" + g(p.d) + ") / (1+(" + g(p.b) + "/x)^" + g(p.c) + ")";
        break;
    default: break;
    }
    return t;
}

double nonlincurvex(const Tnldata &data, int k) {
    return data.minx + (k - 1.0) / (nlcurvepoints - 1) * (data.maxx - data.minx);
}

Tnlbootstrap nonlinbootstrap(int model, const Tnldata &plain, bool zero, const Tnlparams &fitted,
                             const Trunhooks &hooks, int threads) {
    Tnlbootstrap r;
    // Replicates and curves are formed on the scaled pairs and brought back
    // to the data's units before their percentiles are taken.
    int ex = 0, ey = 0;
    const Tnldata data = scaleddata(plain, ex, ey);
    const double fittedb = rescaled(model, fitted, -ex, -ey).b;
    const int N = data.N;
    const int R = nlreplicates;
    // The draws, in order: each attempt takes N rows and is accepted when its
    // start values (the direct fit of models 0 and 1) can be formed.
    std::vector<Tnlparams> reps(static_cast<std::size_t>(R) + 1);
    // The rows each accepted resample drew, 1-based, replicate i's at
    // (i - 1) * N: a quarter of the memory the drawn pairs would take.
    const bool refits = model >= nlmodel_power;
    Tbigvector<int32_t> rows(refits ? static_cast<std::size_t>(R) * static_cast<std::size_t>(N) : 0);
    std::vector<int32_t> drawn(static_cast<std::size_t>(N));
    TarrayE xstar(N + 1), ystar(N + 1);
    int attempts = 0;
    int made = 0;
    // With refits the draws are the small part: the per cent then counts
    // the refits done.
    Tpacer pacer(hooks);
    for (int i = 1; i <= R; ++i) {
        if (!pacer.goon([i, R, refits] { return refits ? 0 : (i - 1) * 100 / R; })) {
            r.attempts = attempts;
            return r;
        }
        bool accepted = false;
        while (!accepted) {
            if (++attempts > nlmaxattempts)
                break;
            for (int j = 1; j <= N; ++j) {
                const int row = hooks.draw(N) + 1;
                drawn[static_cast<std::size_t>(j - 1)] = row;
                xstar[j] = data.x[row];
                ystar[j] = data.y[row];
            }
            Tnlparams s;
            if (nonlinstart(model, xstar, ystar, N, zero, data, s, true, fittedb) == nlfit_ok) {
                reps[static_cast<std::size_t>(i)] = s;
                if (refits)
                    std::copy(drawn.begin(), drawn.end(),
                              rows.begin() + static_cast<std::ptrdiff_t>(i - 1) * static_cast<std::ptrdiff_t>(N));
                accepted = true;
            }
        }
        if (!accepted)
            break;
        made = i;
    }
    r.attempts = std::min(attempts, nlmaxattempts);
    if (made < R)
        return r;

    // The refits and curves: each replicate on its own, so any number of
    // threads gives the serial result.
    // A refit of many pairs can take seconds: every replicate and every
    // evaluation of the minimiser asks, the hooks by time on this thread,
    // the others leaving once they have said stop.
    TarrayDD curves(R + 1, nlcurvepoints + 1);
    r.converged.assign(static_cast<std::size_t>(R) + 1, 1);
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> refitted{0};
    const std::function<bool()> goon = [&] {
        if (std::this_thread::get_id() != caller)
            return !pacer.stopped();
        return pacer.goon([&] { return 100.0 * refitted.load(std::memory_order_relaxed) / R; });
    };
    auto refit = [&](int32_t i) {
        if (!goon())
            return;
        Tnlparams &p = reps[static_cast<std::size_t>(i)];
        if (refits) {
            TarrayE x(N + 1), y(N + 1);
            const int32_t *row = rows.data() + static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(N);
            for (int j = 1; j <= N; ++j) {
                x[j] = data.x[row[j - 1]];
                y[j] = data.y[row[j - 1]];
            }
            const Tnlrun fit = refine(model, x, y, N, zero, p, goon);
            if (fit.stopped)
                return;
            r.converged[static_cast<std::size_t>(i)] = fit.converged() ? 1 : 0;
        }
        for (int k = 1; k <= nlcurvepoints; ++k) {
            const double v = powerunscale(nonlinvalue(model, p, zero, nonlincurvex(data, k)), ey);
            curves[i][k] = std::isfinite(v) ? v : MISSING;
        }
        p = rescaled(model, p, ex, ey);
        refitted.fetch_add(1, std::memory_order_relaxed);
    };
    const double work = static_cast<double>(R) * (model >= nlmodel_power ? 400.0 * N : 3.0 * N);
    parallelrows(R, threads > 0 ? threads : std::min(threadsfor(work), idlecores()), refit);
    if (pacer.stopped())
        return r; // replicates left unfitted: no intervals

    r.ra = TarrayE(R + 1);
    r.rb = TarrayE(R + 1);
    r.rc = TarrayE(R + 1);
    r.rd = TarrayE(R + 1);
    for (int i = 1; i <= R; ++i) {
        r.ra[i] = reps[static_cast<std::size_t>(i)].a;
        r.rb[i] = reps[static_cast<std::size_t>(i)].b;
        r.rc[i] = reps[static_cast<std::size_t>(i)].c;
        r.rd[i] = reps[static_cast<std::size_t>(i)].d;
        r.unconverged += r.converged[static_cast<std::size_t>(i)] == 0;
    }
    // The last point of a minimisation that did not converge is no estimate:
    // such replicates are left out, and too many of them leave no interval.
    if (r.unconverged > nlmaxunconverged)
        return r;
    const auto kept = [&r](int i) { return r.converged[static_cast<std::size_t>(i)] != 0; };
    std::vector<double> v;
    v.reserve(static_cast<std::size_t>(R));
    auto percentiles = [&](const TarrayE &rep, double &plo, double &phi) {
        v.clear();
        for (int i = 1; i <= R; ++i)
            if (kept(i))
                v.push_back(rep[i]);
        nonlinpercentiles(v, plo, phi, r.unconverged);
    };
    percentiles(r.ra, r.lo.a, r.hi.a);
    percentiles(r.rb, r.lo.b, r.hi.b);
    percentiles(r.rc, r.lo.c, r.hi.c);
    percentiles(r.rd, r.lo.d, r.hi.d);
    r.low = {2 * fitted.a - r.hi.a, 2 * fitted.b - r.hi.b, 2 * fitted.c - r.hi.c, 2 * fitted.d - r.hi.d};
    r.high = {2 * fitted.a - r.lo.a, 2 * fitted.b - r.lo.b, 2 * fitted.c - r.lo.c, 2 * fitted.d - r.lo.d};

    r.conflo = TarrayE(nlcurvepoints + 1);
    r.confhi = TarrayE(nlcurvepoints + 1);
    for (int k = 1; k <= nlcurvepoints; ++k) {
        bool known = true;
        v.clear();
        for (int i = 1; i <= R; ++i)
            if (kept(i)) {
                v.push_back(curves[i][k]);
                known = known && curves[i][k] != MISSING;
            }
        // A position where some replicate curve has no value has no band.
        if (known) {
            nonlinpercentiles(v, r.conflo[k], r.confhi[k], r.unconverged);
        } else {
            r.conflo[k] = MISSING;
            r.confhi[k] = MISSING;
        }
    }
    r.ok = true;
    return r;
}
