#include "fitting/levenberg.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr double epsmch = 5.55e-17;   // machine precision of the tests
constexpr double dwarf = 9.9e-324;    // the smallest norm (bit pattern 2)
constexpr double rdwarf = 1e-160;     // small-component bound of the norm
constexpr double rgiant = 1e150;      // large-component bound of the norm
constexpr double p1 = 0.1, p001 = 0.001;

// Column-major storage of the m by n Jacobian and, later, of R: element
// (row i, column j) at j*m + i.
struct Tfjac {
    double *a;
    int m;
    double &operator()(int i, int j) const { return a[static_cast<std::size_t>(j) * m + i]; }
};

bool allfinite(const double *v, int count) {
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(v[i]))
            return false;
    return true;
}

// MINPACK's qrfac with column pivoting: fjac becomes the Householder vectors
// (below and on the diagonal) and the strict upper part of R; rdiag the
// diagonal of R, acnorm the column norms of the Jacobian, ipvt the pivots.
void qrfactor(int m, int n, Tfjac a, int *ipvt, double *rdiag, double *acnorm, double *work) {
    for (int j = 0; j < n; ++j) {
        acnorm[j] = euclidnorm(m, a.a, j * m);
        rdiag[j] = acnorm[j];
        work[j] = rdiag[j];
        ipvt[j] = j;
    }
    const int minmn = std::min(m, n);
    for (int j = 0; j < minmn; ++j) {
        int kmax = j;
        for (int k = j; k < n; ++k)
            if (rdiag[k] > rdiag[kmax])
                kmax = k;
        if (kmax != j) {
            for (int i = 0; i < m; ++i)
                std::swap(a(i, j), a(i, kmax));
            rdiag[kmax] = rdiag[j];
            work[kmax] = work[j];
            std::swap(ipvt[j], ipvt[kmax]);
        }
        double ajnorm = euclidnorm(m - j, a.a, j * m + j);
        if (ajnorm != 0) {
            if (a(j, j) < 0)
                ajnorm = -ajnorm;
            for (int i = j; i < m; ++i)
                a(i, j) /= ajnorm;
            a(j, j) += 1;
            for (int k = j + 1; k < n; ++k) {
                double sum = 0;
                for (int i = j; i < m; ++i)
                    sum += a(i, j) * a(i, k);
                const double temp = sum / a(j, j);
                for (int i = j; i < m; ++i)
                    a(i, k) -= temp * a(i, j);
                if (rdiag[k] != 0) {
                    const double t = a(j, k) / rdiag[k];
                    rdiag[k] *= std::sqrt(std::max(0.0, 1 - t * t));
                    const double q = rdiag[k] / work[k];
                    if (0.05 * q * q <= epsmch) {
                        rdiag[k] = euclidnorm(m - j - 1, a.a, k * m + j + 1);
                        work[k] = rdiag[k];
                    }
                }
            }
        }
        rdiag[j] = -ajnorm;
    }
}

// MINPACK's qrsolv: solves R*x = Q'*b, D*x = 0 in the least-squares sense
// with Givens rotations. The upper triangle of r (with its diagonal) is kept;
// the strict lower part receives S of (S*S' = P'*(R'*R + D*D)*P), sdiag its
// diagonal.
void qrsolve(int n, Tfjac r, const int *ipvt, const double *diag, const double *qtb, double *x, double *sdiag,
             double *wa) {
    for (int j = 0; j < n; ++j) {
        for (int i = j; i < n; ++i)
            r(i, j) = r(j, i);
        x[j] = r(j, j);
        wa[j] = qtb[j];
    }
    for (int j = 0; j < n; ++j) {
        const int l = ipvt[j];
        if (diag[l] != 0) {
            for (int k = j; k < n; ++k)
                sdiag[k] = 0;
            sdiag[j] = diag[l];
            double qtbpj = 0;
            for (int k = j; k < n; ++k) {
                if (sdiag[k] == 0)
                    continue;
                double sn, cs;
                if (std::fabs(r(k, k)) < std::fabs(sdiag[k])) {
                    const double cotan = r(k, k) / sdiag[k];
                    sn = 0.5 / std::sqrt(0.25 + 0.25 * cotan * cotan);
                    cs = sn * cotan;
                } else {
                    const double tn = sdiag[k] / r(k, k);
                    cs = 0.5 / std::sqrt(0.25 + 0.25 * tn * tn);
                    sn = cs * tn;
                }
                r(k, k) = cs * r(k, k) + sn * sdiag[k];
                const double temp = cs * wa[k] + sn * qtbpj;
                qtbpj = -sn * wa[k] + cs * qtbpj;
                wa[k] = temp;
                for (int i = k + 1; i < n; ++i) {
                    const double t = cs * r(i, k) + sn * sdiag[i];
                    sdiag[i] = -sn * r(i, k) + cs * sdiag[i];
                    r(i, k) = t;
                }
            }
        }
        sdiag[j] = r(j, j);
        r(j, j) = x[j];
    }
    int nsing = n;
    for (int j = 0; j < n; ++j) {
        if (sdiag[j] == 0 && nsing == n)
            nsing = j;
        if (nsing < n)
            wa[j] = 0;
    }
    for (int j = nsing - 1; j >= 0; --j) {
        double sum = 0;
        for (int i = j + 1; i < nsing; ++i)
            sum += r(i, j) * wa[i];
        wa[j] = (wa[j] - sum) / sdiag[j];
    }
    for (int j = 0; j < n; ++j)
        x[ipvt[j]] = wa[j];
}

// MINPACK's lmpar: the Levenberg-Marquardt parameter lambda for which the
// scaled step ||D*x|| is within 10% of delta (or lambda 0 when the
// Gauss-Newton step is already inside), and that step x.
void levmarpar(int n, Tfjac r, const int *ipvt, const double *diag, const double *qtb, double delta, double &par,
               double *x, double *sdiag, double *wa1, double *wa2) {
    int nsing = n;
    for (int j = 0; j < n; ++j) {
        wa1[j] = qtb[j];
        if (r(j, j) == 0 && nsing == n)
            nsing = j;
        if (nsing < n)
            wa1[j] = 0;
    }
    for (int j = nsing - 1; j >= 0; --j) {
        wa1[j] /= r(j, j);
        const double temp = wa1[j];
        for (int i = 0; i < j; ++i)
            wa1[i] -= r(i, j) * temp;
    }
    for (int j = 0; j < n; ++j)
        x[ipvt[j]] = wa1[j];

    for (int j = 0; j < n; ++j)
        wa2[j] = diag[j] * x[j];
    double dxnorm = euclidnorm(n, wa2, 0);
    double fp = dxnorm - delta;
    if (fp <= p1 * delta) {
        par = 0;
        return;
    }

    // Lower bound from the Newton step at lambda 0, when R has full rank.
    double parl = 0;
    if (nsing >= n) {
        for (int j = 0; j < n; ++j) {
            const int l = ipvt[j];
            wa1[j] = diag[l] * (wa2[l] / dxnorm);
        }
        for (int j = 0; j < n; ++j) {
            double sum = 0;
            for (int i = 0; i < j; ++i)
                sum += r(i, j) * wa1[i];
            wa1[j] = (wa1[j] - sum) / r(j, j);
        }
        const double temp = euclidnorm(n, wa1, 0);
        parl = ((fp / delta) / temp) / temp;
    }
    // Upper bound from the scaled gradient.
    for (int j = 0; j < n; ++j) {
        double sum = 0;
        for (int i = 0; i <= j; ++i)
            sum += r(i, j) * qtb[i];
        wa1[j] = sum / diag[ipvt[j]];
    }
    const double gnorm = euclidnorm(n, wa1, 0);
    double paru = gnorm / delta;
    if (paru == 0)
        paru = dwarf / std::min(delta, p1);

    par = std::min(std::max(par, parl), paru);
    if (par == 0)
        par = gnorm / dxnorm;

    for (int iter = 0;; ++iter) {
        if (par == 0)
            par = std::max(dwarf, p001 * paru);
        const double sp = std::sqrt(par);
        for (int j = 0; j < n; ++j)
            wa1[j] = sp * diag[j];
        qrsolve(n, r, ipvt, wa1, qtb, x, sdiag, wa2);
        for (int j = 0; j < n; ++j)
            wa2[j] = diag[j] * x[j];
        dxnorm = euclidnorm(n, wa2, 0);
        const double fpold = fp;
        fp = dxnorm - delta;
        if (std::fabs(fp) <= p1 * delta || (parl == 0 && fp <= fpold && fpold < 0) || iter == 10)
            break;
        // Newton correction.
        for (int j = 0; j < n; ++j) {
            const int l = ipvt[j];
            wa1[j] = diag[l] * (wa2[l] / dxnorm);
        }
        for (int j = 0; j < n; ++j) {
            wa1[j] /= sdiag[j];
            const double temp = wa1[j];
            for (int i = j + 1; i < n; ++i)
                wa1[i] -= r(i, j) * temp;
        }
        const double temp = euclidnorm(n, wa1, 0);
        const double parc = ((fp / delta) / temp) / temp;
        if (fp > 0)
            parl = std::max(parl, par);
        if (fp < 0)
            paru = std::min(paru, par);
        par = std::max(parl, par + parc);
    }
}

// generalpower with its choices on the exponent made once, for a model
// that raises every point to the same exponent.
class Tpower {
  public:
    explicit Tpower(double exponent) : e_(exponent) {
        if (exponent == 0)
            kind_ = one;
        else if (exponent == std::trunc(exponent) && std::fabs(exponent) <= 2147483647.0)
            kind_ = integral;
        else
            kind_ = general;
        k_ = kind_ == integral ? static_cast<long long>(std::fabs(exponent)) : 0;
    }
    double operator()(double base) const {
        switch (kind_) {
        case one:
            return 1;
        case integral: {
            // Square and multiply; a negative exponent through the reciprocal.
            double result = 1, b = base;
            for (long long k = k_; k > 0; k >>= 1) {
                if (k & 1)
                    result *= b;
                b *= b;
            }
            return e_ < 0 ? 1 / result : result;
        }
        default:
            if (base == 0 && e_ > 0)
                return 0;
            // e^(exponent * ln base), through pow: the same function without
            // the rounding of the product, which grows with |exponent * ln
            // base|, and one library call instead of two; NaN for a
            // negative base all the same.
            return std::pow(base, e_);
        }
    }

  private:
    enum { one, integral, general } kind_;
    double e_;
    long long k_;
};

// a, b, c, d of a model as the residuals read them: c of models 2 and 3 is
// not read with the zero flag (a 2-parameter fit), d only by the Hill model.
struct Tabcd {
    double a, b, c, d;
};

Tabcd abcdof(std::span<const double> par, int32_t model, bool zero) {
    const bool hasc = !(zero && (model == lmmodel_power || model == lmmodel_exponential));
    return {par[0], par.size() > 1 ? par[1] : 0, hasc && par.size() > 2 ? par[2] : 0,
            model == lmmodel_hill && par.size() > 3 ? par[3] : 0};
}

// The Hill model's powers (b/x)^c at xs[0..count-1], and its values from them.
void hillpowers(const Tabcd &p, const double *xs, int count, double *pw) {
    // In two passes, so that the division runs as a vector operation and only
    // the power is done point by point.
    const Tpower power(p.c);
    for (int i = 0; i < count; ++i)
        pw[i] = p.b / xs[i];
    for (int i = 0; i < count; ++i)
        pw[i] = power(pw[i]);
}

void hillfrompowers(const Tabcd &p, const double *pw, int count, double *out) {
    for (int i = 0; i < count; ++i)
        out[i] = p.d + (p.a - p.d) / (pw[i] + 1);
}

// f(xs[i]) into out[i], i = 0..count-1, for models 2..8 (the Hill model goes
// through its powers). One loop per model, so that the loop body has no
// branch on the model.
void modelvalues(int32_t model, const Tabcd &p, const double *xs, int count, double *out) {
    const double a = p.a, b = p.b, c = p.c;
    auto fill = [&](auto f) {
        for (int i = 0; i < count; ++i)
            out[i] = f(xs[i]);
    };
    switch (model) {
    case lmmodel_power: {
        const Tpower pw(b);
        fill([&](double xi) { return a * pw(xi) + c; });
        break;
    }
    case lmmodel_exponential:
        fill([&](double xi) { return a * std::exp(b * xi) + c; });
        break;
    case lmmodel_bertalanffy:
        fill([&](double xi) { return a * (1 - b * std::exp(-c * xi)); });
        break;
    case lmmodel_michaelis:
        fill([&](double xi) { return a * xi / (b + xi); });
        break;
    case lmmodel_logistic:
        fill([&](double xi) { return a / (b * std::exp(-c * xi) + 1); });
        break;
    case lmmodel_gompertz:
        // Both clamps act only from above.
        fill([&](double xi) { return a * std::exp(std::min(b * std::exp(std::min(c * xi, 70.0)), 70.0)); });
        break;
    case lmmodel_gaussian: {
        const double twocc = c * c * 2;
        fill([&](double xi) { return a * std::exp(-(xi - b) * (xi - b) / twocc); });
        break;
    }
    }
}

// The residuals of one fit, as levmarresiduals gives them bit for bit but
// with less work. The model value depends on x alone, so it is computed once
// per distinct x (a bootstrap resample repeats about a third of its points)
// and gathered; and the Hill model's powers, the costly part, depend on b
// and c alone, so the Jacobian columns of a and d reuse those of the point
// they start from. Only identical inputs are shared, so nothing is rounded
// differently.
class Tlmmodel {
  public:
    Tlmmodel(const TarrayE &x, const TarrayE &y, int m, int32_t model, bool zero)
        : ys_(y.data() + 1), m_(m), model_(model), zero_(zero) {
        const double *xs = x.data() + 1;
        // Distinct x by bit pattern: equal bits give equal model values,
        // whatever the value (-0, NaN).
        std::vector<std::pair<uint64_t, int>> key(static_cast<std::size_t>(m));
        for (int i = 0; i < m; ++i)
            key[static_cast<std::size_t>(i)] = {std::bit_cast<uint64_t>(xs[i]), i};
        std::sort(key.begin(), key.end());
        idx_.resize(static_cast<std::size_t>(m));
        for (std::size_t t = 0; t < key.size(); ++t) {
            if (t == 0 || key[t].first != key[t - 1].first)
                ux_.push_back(xs[key[t].second]);
            idx_[static_cast<std::size_t>(key[t].second)] = static_cast<int>(ux_.size()) - 1;
        }
        // Too few repeats to pay for the gather: every point on its own.
        if (10 * ux_.size() > 9 * static_cast<std::size_t>(m)) {
            ux_.assign(xs, xs + m);
            idx_.clear();
        }
        u_ = static_cast<int>(ux_.size());
        values_.resize(ux_.size());
        if (model_ == lmmodel_hill)
            for (Tslot &s : slots_)
                s.pw.resize(ux_.size());
    }

    void operator()(std::span<const double> par, double *out) {
        if (model_ < lmmodel_power || model_ > lmmodel_hill)
            return;
        const Tabcd p = abcdof(par, model_, zero_);
        double *v = idx_.empty() ? out : values_.data();
        if (model_ == lmmodel_hill)
            hillfrompowers(p, powers(p), u_, v);
        else
            modelvalues(model_, p, ux_.data(), u_, v);
        if (idx_.empty()) {
            for (int i = 0; i < m_; ++i)
                out[i] = ys_[i] - out[i];
        } else {
            for (int i = 0; i < m_; ++i)
                out[i] = ys_[i] - values_[static_cast<std::size_t>(idx_[static_cast<std::size_t>(i)])];
        }
    }

  private:
    // The powers of the last three (b, c): the Jacobian's columns of b and
    // c take two slots and leave its starting point's in the third.
    struct Tslot {
        uint64_t b = 0, c = 0;
        bool filled = false;
        std::vector<double> pw;
    };

    const double *powers(const Tabcd &p) {
        const uint64_t b = std::bit_cast<uint64_t>(p.b), c = std::bit_cast<uint64_t>(p.c);
        for (const Tslot &s : slots_)
            if (s.filled && s.b == b && s.c == c)
                return s.pw.data();
        Tslot &s = slots_[next_];
        next_ = (next_ + 1) % slots_.size();
        hillpowers(p, ux_.data(), u_, s.pw.data());
        s.b = b;
        s.c = c;
        s.filled = true;
        return s.pw.data();
    }

    const double *ys_;
    int m_;
    int32_t model_;
    bool zero_;
    std::vector<double> ux_;  // the distinct x (or all of them)
    std::vector<int> idx_;    // point i's place in ux_; empty: ux_ is x itself
    int u_ = 0;
    std::vector<double> values_;
    std::array<Tslot, 3> slots_;
    std::size_t next_ = 0;
};

// The working storage of one fit, allocated once per call.
struct Tlmwork {
    std::vector<double> fvec, diag, fjac, qtf, wa1, wa2, wa3, wa4;
    std::vector<int> ipvt;
    Tlmwork(int n, int m)
        : fvec(m), diag(n), fjac(static_cast<std::size_t>(n) * m), qtf(n), wa1(n), wa2(n), wa3(n), wa4(m),
          ipvt(n) {}
};

// lmdif's loop. Returns the info code; par holds the last accepted point,
// w.fvec its residuals, or fnorm is set infinite when the start itself could
// not be evaluated.
int32_t levmarloop(int n, std::span<double> par, Tlmmodel &model, int m, const lmcontrol &c, bool adaptive, int32_t &nfev, double &fnorm, Tlmwork &w,
                   const std::function<bool()> &goon) {
    const int64_t maxfev = static_cast<int64_t>(c.callfactor) * (n + 1);
    int32_t info = 0;
    nfev = 0;
    fnorm = 0;
    if (n < 1 || m < n || c.ftol < 0 || c.xtol < 0 || c.gtol < 0 || maxfev < 1 || !(c.factor > 0))
        return lminfo_improper;
    if (!adaptive)
        for (int j = 0; j < n; ++j)
            if (w.diag[j] <= 0)
                return lminfo_improper;

    const double eps = std::sqrt(std::max(c.epsfcn, epsmch));
    auto evaluate = [&](std::span<const double> p, double *out) {
        model(p, out);
        ++nfev;
        if (goon && !goon())
            info = -1;
        return info >= 0;
    };
    Tfjac fjac{w.fjac.data(), m};

    if (!evaluate(par, w.fvec.data()))
        return info;
    // The norm is not finite exactly when a residual is not (or when the
    // residuals are too large to compare at all).
    fnorm = euclidnorm(m, w.fvec.data(), 0);
    if (!std::isfinite(fnorm)) {
        fnorm = std::numeric_limits<double>::infinity();
        return lminfo_modelstop;
    }
    if (fnorm <= dwarf)
        return lminfo_exact;

    double lambda = 0, delta = 0, xnorm = 0;
    int iter = 0;
    for (;;) {
        // Forward-difference Jacobian, column by column.
        for (int j = 0; j < n; ++j) {
            const double temp = par[j];
            const double h = std::max(eps * eps, eps * std::fabs(temp));
            par[j] = temp + h;
            const bool ok = evaluate(par, w.wa4.data());
            par[j] = temp;
            if (!ok)
                return info;
            double *col = w.fjac.data() + static_cast<std::size_t>(j) * m;
            for (int i = 0; i < m; ++i)
                col[i] = (w.wa4[i] - w.fvec[i]) / h;
            if (!allfinite(col, m))
                return lminfo_modelstop;
        }

        qrfactor(m, n, fjac, w.ipvt.data(), w.wa1.data(), w.wa2.data(), w.wa3.data());

        if (iter == 0) {
            if (adaptive)
                for (int j = 0; j < n; ++j)
                    w.diag[j] = w.wa2[j] == 0 ? 1 : w.wa2[j];
            for (int j = 0; j < n; ++j)
                w.wa3[j] = w.diag[j] * par[j];
            xnorm = euclidnorm(n, w.wa3.data(), 0);
            delta = c.factor * xnorm;
            if (delta == 0)
                delta = c.factor;
        } else if (adaptive) {
            for (int j = 0; j < n; ++j)
                w.diag[j] = std::max(w.diag[j], w.wa2[j]);
        }

        // Q'*fvec into qtf; R's diagonal back into fjac.
        std::copy(w.fvec.begin(), w.fvec.end(), w.wa4.begin());
        for (int j = 0; j < n; ++j) {
            if (fjac(j, j) != 0) {
                double sum = 0;
                for (int i = j; i < m; ++i)
                    sum += fjac(i, j) * w.wa4[i];
                const double temp = -sum / fjac(j, j);
                for (int i = j; i < m; ++i)
                    w.wa4[i] += fjac(i, j) * temp;
            }
            fjac(j, j) = w.wa1[j];
            w.qtf[j] = w.wa4[j];
        }

        // Scaled gradient norm.
        double gnorm = 0;
        for (int j = 0; j < n; ++j) {
            const int l = w.ipvt[j];
            if (w.wa2[l] != 0) {
                double sum = 0;
                for (int i = 0; i <= j; ++i)
                    sum += fjac(i, j) * (w.qtf[i] / fnorm);
                gnorm = std::max(gnorm, std::fabs(sum / w.wa2[l]));
            }
        }
        if (gnorm <= c.gtol)
            return lminfo_gtol;

        double ratio;
        double fnormtrial = 0;
        do {
            levmarpar(n, fjac, w.ipvt.data(), w.diag.data(), w.qtf.data(), delta, lambda, w.wa1.data(),
                      w.wa2.data(), w.wa3.data(), w.wa4.data());
            for (int j = 0; j < n; ++j) {
                w.wa1[j] = -w.wa1[j];
                w.wa2[j] = par[j] + w.wa1[j];
                w.wa3[j] = w.diag[j] * w.wa1[j];
            }
            const double pnorm = euclidnorm(n, w.wa3.data(), 0);
            double actred = -1, prered = std::numeric_limits<double>::infinity();
            if (!allfinite(w.wa2.data(), n) || !std::isfinite(pnorm)) {
                // A step that is not finite (R nearly singular beyond what
                // the pivoting catches): rejected, the bound cut tenfold.
                ++nfev;
                ratio = 0;
                delta *= p1;
                lambda /= p1;
            } else {
                if (nfev <= n + 1)
                    delta = std::min(delta, pnorm);
                if (!evaluate(std::span<const double>(w.wa2.data(), static_cast<std::size_t>(n)), w.wa4.data()))
                    return info;
                // A residual that is not finite is a residual norm too large
                // to compare: actual reduction -1, the step rejected.
                double fnorm1 = euclidnorm(m, w.wa4.data(), 0);
                if (!std::isfinite(fnorm1))
                    fnorm1 = std::numeric_limits<double>::infinity();
                if (p1 * fnorm1 < fnorm) {
                    const double q = fnorm1 / fnorm;
                    actred = 1 - q * q;
                }
                // Predicted reduction: wa3 = R * (the step, permuted).
                for (int j = 0; j < n; ++j) {
                    w.wa3[j] = 0;
                    const double temp = w.wa1[w.ipvt[j]];
                    for (int i = 0; i <= j; ++i)
                        w.wa3[i] += fjac(i, j) * temp;
                }
                const double temp1 = euclidnorm(n, w.wa3.data(), 0) / fnorm;
                const double temp2 = std::sqrt(lambda) * pnorm / fnorm;
                prered = temp1 * temp1 + 2 * temp2 * temp2;
                const double dirder = -(temp1 * temp1 + temp2 * temp2);
                ratio = prered != 0 ? actred / prered : 0;

                if (ratio <= 0.25) {
                    double temp = actred >= 0 ? 0.5 : 0.5 * dirder / (dirder + 0.5 * actred);
                    if (p1 * fnorm1 >= fnorm || temp < p1)
                        temp = p1;
                    delta = temp * std::min(delta, pnorm / p1);
                    lambda /= temp;
                } else if (lambda == 0 || ratio >= 0.75) {
                    delta = pnorm / 0.5;
                    lambda *= 0.5;
                }
                if (ratio >= 1e-4)
                    fnormtrial = fnorm1;
            }

            if (ratio >= 1e-4) {
                for (int j = 0; j < n; ++j) {
                    par[j] = w.wa2[j];
                    w.wa2[j] = w.diag[j] * par[j];
                }
                std::swap(w.fvec, w.wa4); // wa4 is scratch from here on
                xnorm = euclidnorm(n, w.wa2.data(), 0);
                fnorm = fnormtrial;
                ++iter;
            }

            if (fnorm <= dwarf)
                return lminfo_exact;
            info = 0;
            if (std::fabs(actred) <= c.ftol && prered <= c.ftol && 0.5 * ratio <= 1)
                info = lminfo_ftol;
            if (delta <= c.xtol * xnorm)
                info += lminfo_xtol;
            if (info != 0)
                return info;
            if (nfev >= maxfev)
                info = lminfo_budget;
            if (std::fabs(actred) <= epsmch && prered <= epsmch && 0.5 * ratio <= 1)
                info = lminfo_ftolmachine;
            if (delta <= epsmch * xnorm)
                info = lminfo_xtolmachine;
            if (gnorm <= epsmch)
                info = lminfo_gtolmachine;
            if (info != 0)
                return info;
        } while (ratio < 1e-4);
    }
}

} // namespace

double generalpower(double base, double exponent) { return Tpower(exponent)(base); }

void levmarresiduals(std::span<const double> par, int m, double *fvec, const TarrayE &x, const TarrayE &y,
                     int32_t & /*info*/, int32_t model, bool zero) {
    if (model < lmmodel_power || model > lmmodel_hill)
        return;
    const Tabcd p = abcdof(par, model, zero);
    const double *xs = x.data() + 1, *ys = y.data() + 1;
    if (model == lmmodel_hill) {
        hillpowers(p, xs, m, fvec);
        hillfrompowers(p, fvec, m, fvec);
    } else {
        modelvalues(model, p, xs, m, fvec);
    }
    for (int i = 0; i < m; ++i)
        fvec[i] = ys[i] - fvec[i];
}

void levmarfit(int32_t n, std::span<double> par, const TarrayE &x, const TarrayE &y, int32_t m, int32_t model,
               bool zero, const lmcontrol &control, lmstatus &status, int32_t /*trace*/,
               const std::function<bool()> &goon) {
    status = lmstatus{};
    if (n < 1 || m < n || par.size() < static_cast<std::size_t>(n) || x.length() <= m || y.length() <= m) {
        status.info = lminfo_improper;
        return;
    }
    const bool adaptive = control.adaptivescale != 0;
    Tlmwork w(n, m);
    if (!adaptive)
        std::fill(w.diag.begin(), w.diag.end(), 1.0);
    Tlmmodel f(x, y, m, model, zero);
    int32_t info = levmarloop(n, par.first(static_cast<std::size_t>(n)), f, m, control, adaptive, status.nfev,
                              status.fnorm, w, goon);
    if (info < 0)
        info = lminfo_modelstop;
    status.info = info;
    // The norm of the residuals at the returned point (not recomputed after
    // an improper input or a start that could not be evaluated).
    if (info != lminfo_improper && std::isfinite(status.fnorm))
        status.fnorm = euclidnorm(m, w.fvec.data(), 0);
}

double euclidnorm(int count, const double *v, int start) {
    if (count <= 0)
        return 0;
    const double agiant = rgiant / count;
    double s1 = 0, s2 = 0, s3 = 0, x1max = 0, x3max = 0;
    for (int i = start; i < start + count; ++i) {
        const double xabs = std::fabs(v[i]);
        if (xabs > rdwarf && xabs < agiant) {
            s2 += xabs * xabs;
        } else if (xabs <= rdwarf) {
            if (xabs > x3max) {
                const double q = x3max / xabs;
                s3 = 1 + s3 * q * q;
                x3max = xabs;
            } else if (xabs != 0) {
                const double q = xabs / x3max;
                s3 += q * q;
            }
        } else {
            if (xabs > x1max) {
                const double q = x1max / xabs;
                s1 = 1 + s1 * q * q;
                x1max = xabs;
            } else {
                const double q = xabs / x1max;
                s1 += q * q;
            }
        }
    }
    if (s1 != 0)
        return x1max * std::sqrt(s1 + (s2 / x1max) / x1max);
    if (s2 != 0) {
        if (s2 >= x3max)
            return std::sqrt(s2 * (1 + (x3max / s2) * (x3max * s3)));
        return std::sqrt(x3max * ((s2 / x3max) + (x3max * s3)));
    }
    return x3max * std::sqrt(s3);
}

bool lmconverged(int32_t info) {
    switch (info) {
    case lminfo_exact:
    case lminfo_ftol:
    case lminfo_xtol:
    case lminfo_ftolxtol:
    case lminfo_gtol:
    case lminfo_ftolmachine:
    case lminfo_xtolmachine:
    case lminfo_gtolmachine: return true;
    default: return false;
    }
}

std::string lmnotconvergedtext(int32_t evaluations) {
    return "did not converge (stopped after " + std::to_string(evaluations) + " evaluations)";
}
