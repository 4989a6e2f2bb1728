#include "fitting/mixture.h"

#include <algorithm>
#include <cmath>

#include "numlib/specialfunctions.h"
#include "platform/rtlrandom.h"

Tmixtureclasses mixtureclasses(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    Tmixtureclasses c;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0 && values[i] == values[i - 1]) {
            c.n.back() += 1;
        } else {
            c.x.push_back(values[i]);
            c.n.push_back(1);
        }
    }
    return c;
}

namespace {

double kernel(Tmixturefamily family, double x, double mu, double sigma) {
    switch (family) {
    case Tmixturefamily::normal: {
        const double z = (x - mu) / sigma;
        return std::exp(-0.5 * z * z) / sigma;
    }
    case Tmixturefamily::exponential:
        return std::exp(-x / mu) / mu;
    case Tmixturefamily::poisson:
        // x = 0 with mu = 0 is certain; x ln 0 would be 0 * -inf.
        return std::exp((x > 0 ? x * std::log(mu) : 0.0) - mu - std::lgamma(x + 1.0));
    }
    return 0;
}

} // namespace

Tmixturerun mixtureem(const Tmixtureclasses &classes, Tmixturefamily family,
                      std::vector<double> alpha, std::vector<double> mu, std::vector<double> sigma,
                      double tol, int maxiter) {
    Tmixturerun r;
    const int g = static_cast<int>(mu.size());
    const std::size_t m = classes.x.size();
    const bool normal = family == Tmixturefamily::normal;
    double total = 0;
    for (double nj : classes.n)
        total += nj;
    std::vector<double> f(m * static_cast<std::size_t>(g)), p(m);
    double previous = 0;
    bool again = true;
    while (again && r.ifault == mixtureconverged) {
        if (r.iterations == maxiter) {
            r.ifault = mixtureiterations;
            break;
        }
        ++r.iterations;
        for (int i = 0; i < g && r.ifault == mixtureconverged; ++i) {
            if (alpha[i] > 1 || alpha[i] <= 0)
                r.ifault = mixtureproportion;
            else if (mu[i] > classes.x.back() || mu[i] < classes.x.front())
                r.ifault = mixturemeanrange;
            else if (normal && sigma[i] <= 0)
                r.ifault = mixturespread;
        }
        if (r.ifault == mixtureconverged && normal)
            for (int i = 0; i < g - 1 && r.ifault == mixtureconverged; ++i)
                for (int j = i + 1; j < g && r.ifault == mixtureconverged; ++j)
                    if (mu[i] == mu[j])
                        r.ifault = sigma[i] == sigma[j] ? mixtureequal : mixturesamespread;
        if (r.ifault != mixtureconverged)
            break;
        // E-step
        double logl = 0;
        for (std::size_t j = 0; j < m; ++j) {
            double pj = 0;
            for (int i = 0; i < g; ++i) {
                const double fji = kernel(family, classes.x[j], mu[i], normal ? sigma[i] : 0.0);
                f[j * g + i] = fji;
                pj += alpha[i] * fji;
            }
            p[j] = pj;
            logl += classes.n[j] * std::log(pj);
        }
        r.logl = logl;
        if (!std::isfinite(logl)) {
            // Parameters from here on would be NaN; the start is lost.
            r.ifault = mixturenotfinite;
            break;
        }
        // M-step
        again = false;
        double s = 0;
        for (int i = 0; i < g; ++i) {
            double w = 0, mm = 0, q = 0;
            for (std::size_t j = 0; j < m; ++j) {
                const double wj = f[j * g + i] * classes.n[j] / p[j];
                w += wj;
                mm += wj * classes.x[j];
                if (normal) {
                    const double d = classes.x[j] - mu[i];
                    q += wj * d * d;
                }
            }
            double newalpha;
            if (i < g - 1) {
                newalpha = alpha[i] * w / total;
                s += newalpha;
            } else {
                newalpha = 1 - s;
            }
            if (std::fabs(previous - logl) > tol)
                again = true;
            previous = logl;
            alpha[i] = newalpha;
            mu[i] = mm / w;
            if (normal)
                sigma[i] = std::sqrt(q / w);
        }
    }
    r.alpha = std::move(alpha);
    r.mu = std::move(mu);
    r.sigma = std::move(sigma);
    return r;
}

std::vector<std::vector<double>> mixturestarts(double lo, double hi, int groups, int nstarts,
                                               const std::function<double()> &uniform) {
    std::vector<std::vector<double>> starts(static_cast<std::size_t>(std::max(nstarts, 0)));
    for (auto &s : starts)
        for (int i = 0; i < groups; ++i)
            s.push_back(lo + (uniform ? uniform() : randomfloat()) * (hi - lo));
    return starts;
}

Tmixturefit mixturefit(const std::vector<double> &values, Tmixturefamily family, int groups,
                       const std::vector<std::vector<double>> &startmeans, int maxiter) {
    Tmixturefit fit;
    const bool normal = family == Tmixturefamily::normal;
    fit.k = (normal ? 3 : 2) * groups;
    if (values.empty() || groups < 1)
        return fit;
    if (!normal && *std::min_element(values.begin(), values.end()) < 0) {
        fit.message = "Negative values not allowed for the exponential and Poisson models";
        return fit;
    }
    const Tmixtureclasses classes = mixtureclasses(values);
    const double nvalues = static_cast<double>(values.size());
    double mean = 0;
    for (double v : values)
        mean += v;
    mean /= nvalues;
    double ss = 0;
    for (double v : values)
        ss += (v - mean) * (v - mean);
    const double sd = values.size() < 2 ? 0.0 : std::sqrt(ss / (nvalues - 1));

    for (const std::vector<double> &start : startmeans) {
        const Tmixturerun run = mixtureem(
            classes, family, std::vector<double>(static_cast<std::size_t>(groups), 1.0 / groups), start,
            std::vector<double>(static_cast<std::size_t>(groups), sd / groups), 1e-5, maxiter);
        fit.faults.push_back(run.ifault);
        fit.iterations.push_back(run.iterations);
        if (run.ifault == mixtureconverged && std::isfinite(run.logl) && (fit.failed || run.logl > fit.logl)) {
            fit.failed = false;
            fit.logl = run.logl;
            fit.alpha = run.alpha;
            fit.mu = run.mu;
            fit.sigma = run.sigma;
        }
    }
    const int n = static_cast<int>(values.size());
    if (!fit.failed && n - fit.k - 1 >= 1)
        fit.aicc = 2.0 * fit.k - 2.0 * fit.logl + 2.0 * fit.k * (fit.k + 1) / double(n - fit.k - 1);
    return fit;
}

double mixturedensity(Tmixturefamily family, double m, double s, double t) {
    switch (family) {
    case Tmixturefamily::normal:
        if (!(s * s > 0))
            return 0;
        return std::sqrt(1 / (2 * M_PI * s * s)) * std::exp(-(t - m) * (t - m) / (2 * s * s));
    case Tmixturefamily::exponential:
        return std::exp(-t / m) / m;
    case Tmixturefamily::poisson:
        return std::exp((t != 0 ? t * std::log(m) : 0.0) - m - lngamma(t + 1));
    }
    return 0;
}

double mixturecurvearea(const std::vector<double> &values, int bins, double start, double end) {
    if (bins < 1 || !(end > start))
        return 0;
    long long counted = 0;
    for (double v : values)
        counted += v >= start && v <= end;
    return (end - start) / bins * static_cast<double>(counted);
}

Tmixtureassignment mixtureassign(const std::vector<double> &values, Tmixturefamily family,
                                 const std::vector<double> &alpha, const std::vector<double> &mu,
                                 const std::vector<double> &sigma) {
    Tmixtureassignment a;
    for (double v : values) {
        std::vector<double> row;
        int best = 0;
        for (std::size_t u = 0; u < mu.size(); ++u) {
            row.push_back(alpha[u] * mixturedensity(family, mu[u], u < sigma.size() ? sigma[u] : 0.0, v));
            if (row[u] > row[static_cast<std::size_t>(best)])
                best = static_cast<int>(u);
        }
        a.weighted.push_back(std::move(row));
        a.group.push_back(best + 1);
    }
    return a;
}
