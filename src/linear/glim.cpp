#include "linear/glim.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "numlib/fitnumber.h"
#include "numlib/linsolve.h"
#include "numlib/powerscale.h"
#include "platform/dialogs.h"

namespace {

constexpr double tiny = 1e-9;          // stands for a mean or variance of 0
constexpr double nearone = 0.999999999; // stands for a probability of 1
constexpr int maxiterations = 100;

// Whether a change of the deviance from `previous` to D (a sum of N terms)
// goes on: R's rule, |change| > eps (|D| + 0.1), on the deviance of the data
// scaled by powers of two, which is the same number at every scale of the
// data, so the iteration stops at the same step for the data in any unit.
// Being relative, it stops as near the maximum-likelihood fit for a deviance
// of 1e4 as for one of 1e-4; the 0.1 (in the scaled units, below 1) lets an
// exact fit, whose deviance goes to 0, stop at rounding. eps is 1e-14, the
// tolerance at which R's glm reaches the fit to the digits shown (the
// slowest fits, a Poisson identity link, converge by a factor of about 2.4
// a step and need it for 7 digits), or the rounding of the sum, N units of
// roundoff, when that is larger.
bool goeson(double D, double previous, int N) {
    const double eps = std::max(1e-14, N * DBL_EPSILON);
    return std::fabs(D - previous) > eps * (std::fabs(D) + 0.1);
}

// The domain of y, checked in row order: the first offending value's message.
const char *refusal(Tglmdistrib d, Tglmlink l, double y) {
    if (d == Tglmdistrib::gamma && y <= 0)
        return "Gamma distribution requires positive, non-zero y values";
    if (d == Tglmdistrib::binomial && (y < 0 || y > 1))
        return "Binomial distribution requires values between 0 and 1 inclusive";
    if (l == Tglmlink::reciprocal && y == 0)
        return "Reciprocal link requires non-zero values";
    // The start takes the logarithm of y itself.
    if (l == Tglmlink::log && y < 0)
        return "Log link requires non-negative values";
    return nullptr;
}

// Whether the means of an iteration can go on: finite, a Gamma mean
// positive, and no eta of 0 under the reciprocal link (a mean at infinity).
bool inrange(Tglmdistrib d, Tglmlink l, double eta, double mu) {
    if (!std::isfinite(mu))
        return false;
    if (l == Tglmlink::reciprocal && eta == 0)
        return false;
    return d != Tglmdistrib::gamma || mu > 0;
}

// Whether y may be fitted in a unit of its own: a change of y's unit then
// passes into the coefficients (for the identity and reciprocal links as a
// factor, for the log link as a shift of the intercept). Proportions and
// counts, and the logit of a mean, are other data in another unit.
bool yscales(Tglmdistrib d, Tglmlink l) {
    return (d == Tglmdistrib::normal || d == Tglmdistrib::gamma) && l != Tglmlink::logit;
}

// The power of two that the linear predictor carries when y is fitted in
// units of 2^ey: eta = mu, 1/mu or log mu (no factor there).
int etaexponent(Tglmlink l, int ey) {
    switch (l) {
    case Tglmlink::identity:
        return ey;
    case Tglmlink::reciprocal:
        return -ey;
    default:
        return 0;
    }
}

} // namespace

const char *distribname(Tglmdistrib d) {
    static const char *const names[] = {"Normal", "Gamma", "Binomial", "Poisson"};
    return names[static_cast<int>(d)];
}

const char *linkname(Tglmlink l) {
    static const char *const names[] = {"Identity", "Reciprocal", "Log", "Logit"};
    return names[static_cast<int>(l)];
}

double linkfun(Tglmlink l, double mu) {
    switch (l) {
    case Tglmlink::identity:
        return mu;
    case Tglmlink::reciprocal:
        return 1.0 / mu;
    case Tglmlink::log:
        return std::log(mu == 0 ? tiny : mu);
    case Tglmlink::logit:
        if (mu <= 0)
            mu = tiny;
        else if (mu >= 1)
            mu = nearone;
        return std::log(mu / (1.0 - mu));
    }
    return mu;
}

double linkinvfun(Tglmlink l, double eta) {
    switch (l) {
    case Tglmlink::identity:
        return eta;
    case Tglmlink::reciprocal:
        return 1.0 / eta;
    case Tglmlink::log:
        return std::exp(eta);
    case Tglmlink::logit:
        // exp(eta)/(exp(eta) + 1) written so that no exp overflows below 1000.
        return eta > 1000 ? 1.0 : 1.0 / (1.0 + std::exp(-eta));
    }
    return eta;
}

double linkderivfun(Tglmlink l, double mu) {
    if (mu == 0)
        mu = tiny;
    switch (l) {
    case Tglmlink::identity:
        return 1.0;
    case Tglmlink::reciprocal:
        return -1.0 / (mu * mu);
    case Tglmlink::log:
        return 1.0 / mu;
    case Tglmlink::logit:
        if (mu == 1)
            mu = nearone;
        return 1.0 / (mu * (1.0 - mu));
    }
    return 1.0;
}

double varfun(Tglmdistrib d, double mu) {
    double v = 1.0;
    switch (d) {
    case Tglmdistrib::normal:
        v = 1.0;
        break;
    case Tglmdistrib::gamma:
        v = mu * mu;
        break;
    case Tglmdistrib::binomial:
        v = mu * (1.0 - mu);
        break;
    case Tglmdistrib::poisson:
        v = mu;
        break;
    }
    return v == 0 ? tiny : v;
}

double devfun(Tglmdistrib d, double mu, double y) {
    switch (d) {
    case Tglmdistrib::normal:
        return (y - mu) * (y - mu);
    case Tglmdistrib::gamma:
        if (mu == 0)
            mu = tiny;
        return 2.0 * ((y - mu) / mu - std::log(y / mu));
    case Tglmdistrib::binomial: {
        if (mu == 0)
            mu = tiny;
        else if (mu == 1)
            mu = nearone;
        // y ln y and (1 - y) ln(1 - y) are 0 at the ends: the logarithms
        // there are taken of 1.
        const double y1 = y == 0 ? y + 1 : y;
        const double y2 = y == 1 ? y - 1 : y;
        return 2.0 * (y * std::log(y1 / mu) + (1.0 - y) * std::log((1.0 - y2) / (1.0 - mu)));
    }
    case Tglmdistrib::poisson:
        if (mu <= 0)
            mu = tiny;
        if (y <= 0)
            y = tiny;
        return 2.0 * (y * std::log(y / mu) - (y - mu));
    }
    return 0;
}

double sqresidfun(Tglmdistrib d, double mu, double y) {
    switch (d) {
    case Tglmdistrib::normal:
        return (y - mu) * (y - mu);
    case Tglmdistrib::gamma:
        if (mu == 0)
            mu = tiny;
        return ((y - mu) / mu) * ((y - mu) / mu);
    case Tglmdistrib::binomial:
        if (mu == 0)
            mu = tiny;
        else if (mu == 1)
            mu = nearone;
        return (y - mu) * (y - mu) / (mu * (1.0 - mu));
    case Tglmdistrib::poisson:
        if (mu <= 0)
            mu = tiny;
        return (y - mu) * (y - mu) / mu;
    }
    return 0;
}

double initfun(Tglmdistrib d, double y) { return d == Tglmdistrib::binomial ? (y + 0.5) / 2.0 : y; }

double dev_interceptonly(const TarrayE &y, Tglmdistrib d, Tglmlink l) {
    const int N = y.length() - 1;
    TarrayE mu(N + 1), eta(N + 1);
    for (int i = 1; i <= N; ++i) {
        mu[i] = initfun(d, y[i]);
        eta[i] = linkfun(l, mu[i]);
    }
    double previous = 1;
    bool going = true;
    for (int k = 0; going && k < maxiterations; ++k) {
        double swz = 0, sw = 0;
        for (int i = 1; i <= N; ++i) {
            const double g = linkderivfun(l, mu[i]);
            const double w = 1.0 / (g * g * varfun(d, mu[i]));
            swz += w * ((y[i] - mu[i]) * g + eta[i]);
            sw += w;
        }
        const double etastar = swz / sw;
        double D = 0;
        for (int i = 1; i <= N; ++i) {
            eta[i] = etastar;
            mu[i] = linkinvfun(l, etastar);
            D += devfun(d, mu[i], y[i]);
        }
        going = goeson(D, previous, N);
        previous = D;
        if (!std::isfinite(D))
            break;
    }
    double D = 0;
    for (int i = 1; i <= N; ++i)
        D += devfun(d, mu[i], y[i]);
    return D;
}

namespace {

// The fit on x and y brought to units of 2^ex and 2^ey: the scaled
// coefficients, their standard errors, the dispersion and deviance in those
// units; G, p and the log likelihood, which no unit changes.
Tglmresult fitinunits(const TarrayE &rawx, const TarrayE &rawy, Tglmdistrib d, Tglmlink l, const Tglmsolver &solver,
                      const std::vector<std::string> &rownames) {
    Tglmresult r;
    if (d == Tglmdistrib::binomial)
        l = Tglmlink::logit;
    r.distrib = d;
    r.link = l;
    const int N = rawx.length() - 1;
    // A negative count has no Poisson likelihood: under the identity link the
    // iteration would only run out of steps. Named by its row, as every
    // table of counts names it.
    if (d == Tglmdistrib::poisson)
        for (int i = 1; i <= N; ++i)
            if (rawy[i] < 0) {
                const std::size_t k = static_cast<std::size_t>(i - 1);
                dialogs().error("Negative values not allowed (row " +
                                (k < rownames.size() ? rownames[k] : std::to_string(i)) + ")");
                r.err = Tglmerror::domain;
                return r;
            }
    for (int i = 1; i <= N; ++i)
        if (const char *message = refusal(d, l, rawy[i])) {
            dialogs().error(message);
            r.err = Tglmerror::domain;
            return r;
        }
    // Exact powers of two bring x (and y, where its unit may change) below 1
    // in magnitude, so that the weighted sums of squares neither overflow
    // nor underflow and the solver and the deviance's convergence work on
    // data of one size whatever their unit.
    TarrayE x = rawx, y = rawy;
    r.ex = powerscale(x);
    if (yscales(d, l))
        r.ey = powerscale(y);
    auto fail = [&r](Tglmerror e, const char *message) {
        if (message)
            dialogs().error(message);
        r.err = e;
        return r;
    };

    TarrayE mu(N + 1), eta(N + 1);
    for (int i = 1; i <= N; ++i) {
        mu[i] = initfun(d, y[i]);
        eta[i] = linkfun(l, mu[i]);
    }
    TarrayDD A(3, 3), c(3, 2);
    double previous = 1;
    bool going = true;
    int k = 0;
    while (going && k < maxiterations) {
        // The weighted normal equations of the working response.
        A = TarrayDD(3, 3);
        c = TarrayDD(3, 2);
        for (int i = 1; i <= N; ++i) {
            const double g = linkderivfun(l, mu[i]);
            const double w = 1.0 / (g * g * varfun(d, mu[i]));
            const double z = (y[i] - mu[i]) * g + eta[i];
            A[1][1] += w;
            A[1][2] += w * x[i];
            A[2][2] += w * x[i] * x[i];
            c[1][1] += w * z;
            c[2][1] += w * x[i] * z;
        }
        A[2][1] = A[1][2];
        int err = 0;
        if (solver)
            solver(A, c, err);
        else
            gaussjordan(A, 2, c, 1, err);
        // A half-eliminated system is no fit.
        if (err != 0)
            return fail(Tglmerror::solver, glmsingularmessage);
        r.scaledintercept = c[1][1];
        r.scaledslope = c[2][1];
        double D = 0;
        for (int i = 1; i <= N; ++i) {
            eta[i] = r.scaledintercept + r.scaledslope * x[i];
            mu[i] = linkinvfun(l, eta[i]);
            if (!inrange(d, l, eta[i], mu[i]))
                return fail(Tglmerror::outofrange, glmoutofrangemessage);
            D += devfun(d, mu[i], y[i]);
        }
        if (!std::isfinite(D))
            return fail(Tglmerror::outofrange, glmoutofrangemessage);
        ++k;
        going = goeson(D, previous, N);
        previous = D;
    }
    r.iterations = k;
    if (k == maxiterations)
        return fail(Tglmerror::notconverged, glmnotconvergedmessage);

    // A now holds the inverse of the last weighted normal matrix.
    double X2 = 0, D = 0;
    for (int i = 1; i <= N; ++i) {
        X2 += sqresidfun(d, mu[i], y[i]);
        D += devfun(d, mu[i], y[i]);
    }
    const bool fixed = d == Tglmdistrib::binomial || d == Tglmdistrib::poisson;
    r.phi = fixed ? 1.0 : X2 / (N - 2);
    r.sea = std::sqrt(A[2][2] * r.phi);
    r.seb = std::sqrt(A[1][1] * r.phi);
    r.deviance = D;
    r.loglik = -0.5 * D / r.phi;
    const double D0 = dev_interceptonly(y, d, l);
    if (!std::isfinite(D0))
        return fail(Tglmerror::outofrange, glmoutofrangemessage);
    r.G = (D0 - D) / r.phi;
    if (r.G < 0)
        r.G = 0;
    // A perfect Normal or Gamma fit has phi = 0: G is then 0/0 and no p.
    // The chi-square tail on 1 df is that of |z| > sqrt(G): erfc keeps full
    // relative accuracy down to p of 1e-308 and gives 0, not 0/0, for a G
    // near the largest double.
    r.p = std::isfinite(r.G) ? std::erfc(std::sqrt(r.G / 2)) : std::numeric_limits<double>::quiet_NaN();
    return r;
}

} // namespace

Tglmresult glmfit(const TarrayE &x, const TarrayE &y, Tglmdistrib d, Tglmlink l, const Tglmsolver &solver,
                  const std::vector<std::string> &rownames) {
    Tglmresult r = fitinunits(x, y, d, l, solver, rownames);
    if (r.err != Tglmerror::none)
        return r;
    // Back to the units of the data: eta = a x + b carries 2^ee, so the
    // slope is in units of 2^(ee - ex), the intercept in units of 2^ee (the
    // log link adds ey ln 2 to it instead).
    const int ee = etaexponent(r.link, r.ey);
    r.slope = powerunscale(r.scaledslope, ee - r.ex);
    r.sea = powerunscale(r.sea, ee - r.ex);
    r.intercept = powerunscale(r.scaledintercept, ee);
    r.seb = powerunscale(r.seb, ee);
    if (r.link == Tglmlink::log)
        r.intercept += r.ey * std::log(2.0);
    // The Normal deviance and dispersion are in y's unit squared; the Gamma
    // ones are free of it, and Binomial and Poisson y were not scaled.
    if (r.distrib == Tglmdistrib::normal) {
        r.phi = powerunscale(r.phi, 2 * r.ey);
        r.deviance = powerunscale(r.deviance, 2 * r.ey);
    }
    return r;
}

double glmfitted(const Tglmresult &r, double x) {
    const double eta = r.scaledintercept + r.scaledslope * std::ldexp(x, -r.ex);
    return std::ldexp(linkinvfun(r.link, eta), r.ey);
}

std::string glmequation(Tglmlink l, double slope, double intercept) {
    std::string e = fitnumber(slope, 5) + "x";
    if (intercept > 0)
        e += "+" + fitnumber(intercept, 5);
    else if (intercept < 0)
        e += fitnumber(intercept, 5);
    switch (l) {
    case Tglmlink::identity:
        return "y = " + e;
    case Tglmlink::reciprocal:
        return "y = 1/(" + e + ")";
    case Tglmlink::log:
        return "y = exp(" + e + ")";
    case Tglmlink::logit:
        return "y = exp(" + e + ") / (1+exp(" + e + "))";
    }
    return "y = " + e;
}
