#include "fitting/sinusoidal.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

#include "numlib/parallel.h"
#include "numlib/powerscale.h"
#include "numlib/specialfunctions.h"
#include "numlib/svd.h"

namespace {

constexpr double twopi = 6.283185307179586476925286766559;
constexpr double notanumber = std::numeric_limits<double>::quiet_NaN();
// Candidates between two progress reports.
constexpr int reportstep = 200;

// The basis of the phase mode at x' = (x - minx) 2pi/R, with
// theta_j = x'/(P_j/R) = 2pi (x - minx)/P_j.
void basis(double xp, double range, Tphasemode mode, int partials, const Tsinperiods &periods, double *p) {
    p[1] = 1;
    for (int j = 1; j <= partials; ++j) {
        const double theta = xp / (periods[static_cast<std::size_t>(j)] / range);
        switch (mode) {
        case Tphasemode::free:
            p[2 * j] = std::cos(theta);
            p[2 * j + 1] = std::sin(theta);
            break;
        case Tphasemode::cosines:
            p[j + 1] = std::cos(theta);
            break;
        case Tphasemode::sines:
            p[j + 1] = std::sin(theta);
            break;
        }
    }
}

double mapped(double x, double minx, double range) { return (x - minx) * twopi / range; }

// The Householder reflection that zeroes col[j+1..m-1]: col[j..m-1]
// becomes its vector v, alpha the new col[j]; returns beta = 2/(v.v), 0
// when the column is already zero there (no reflection).
double householder(double *col, int j, int m, double &alpha) {
    double norm = 0;
    for (int i = j; i < m; ++i)
        norm += col[i] * col[i];
    norm = std::sqrt(norm);
    alpha = col[j] > 0 ? -norm : norm;
    col[j] -= alpha;
    double vv = 0;
    for (int i = j; i < m; ++i)
        vv += col[i] * col[i];
    if (vv > 0)
        return 2 / vv;
    alpha = col[j];
    return 0;
}

// t := (I - beta v v^T) t on rows j..m-1, v = col[j..m-1].
void reflect(const double *col, double beta, int j, int m, double *t) {
    double s = 0;
    for (int i = j; i < m; ++i)
        s += col[i] * t[i];
    s *= beta;
    for (int i = j; i < m; ++i)
        t[i] -= s * col[i];
}

} // namespace

Tsinusoidfit sinusoidfit(const TarrayE &x, const TarrayE &y, int n, double minx, double maxx, Tphasemode mode,
                         int partials, const Tsinperiods &periods) {
    Tsinusoidfit r;
    const int ma = sincoefficients(mode, partials);
    const double range = maxx - minx;
    // With fewer points than coefficients the decomposition works on zero
    // rows added below the data: they change neither U^T b nor the fit.
    const int rows = std::max(n, ma);
    TarrayDD u(rows + 1, ma + 1), v(ma + 1, ma + 1);
    TarrayE w(ma + 1), b(rows + 1);
    std::vector<double> p(static_cast<std::size_t>(ma + 1));
    r.a = TarrayE(ma + 1);
    for (int i = 1; i <= n; ++i) {
        basis(mapped(x[i], minx, range), range, mode, partials, periods, p.data());
        for (int j = 1; j <= ma; ++j)
            u[i][j] = p[static_cast<std::size_t>(j)];
        b[i] = y[i];
    }
    svdecomp(u, rows, ma, w, v, r.err);
    if (r.err != 0)
        return r;
    svcutoff(w, ma, 1e-5);
    svbacksub(u, w, v, rows, ma, b, r.a);
    double sse = 0, sst = 0;
    for (int i = 1; i <= n; ++i) {
        basis(mapped(x[i], minx, range), range, mode, partials, periods, p.data());
        double f = 0;
        for (int j = 1; j <= ma; ++j)
            f += r.a[j] * p[static_cast<std::size_t>(j)];
        sse += (y[i] - f) * (y[i] - f);
        sst += (y[i] - r.a[1]) * (y[i] - r.a[1]);
    }
    r.chisq = sse;
    r.r2 = sst > 0 ? 1.0 - sse / sst : notanumber;
    if (n - ma >= 1)
        r.F = sst > 0 ? ((sst - sse) / (ma - 1)) / (sse / (n - ma)) : notanumber;
    else
        r.F = 0;
    return r;
}

namespace {

// The candidates of one search share every basis column but those of the
// partial searched, which come last in the coefficient layout. So the
// shared columns are reduced once by Householder reflections (A = Q R,
// Golub and Van Loan 5.2), and a candidate only reflects its one or two new
// columns and finishes the triangle: about 4 m k operations instead of a
// decomposition of the whole m x ma matrix. The least squares then go
// through the singular value decomposition of the small triangle R, whose
// singular values are those of A (A = Q U W V^T), with the same cut at 1e-5
// of the largest, so the solution is the minimum-norm one of the full fit.
class Tscanbase {
  public:
    Tscanbase(const TarrayE &x, const TarrayE &y, int n, double minx, double maxx, Tphasemode mode, int h,
              const Tsinperiods &periods)
        : m_(n), mode_(mode), range_(maxx - minx), ma_(sincoefficients(mode, h)),
          k_(ma_ - (mode == Tphasemode::free ? 2 : 1)), xp_(static_cast<std::size_t>(n)),
          v_(static_cast<std::size_t>(n) * static_cast<std::size_t>(k_)), beta_(static_cast<std::size_t>(k_)),
          r_(static_cast<std::size_t>(k_) * static_cast<std::size_t>(k_)), qtb_(static_cast<std::size_t>(n)) {
        std::vector<double> p(static_cast<std::size_t>(ma_ + 1));
        for (int i = 0; i < m_; ++i) {
            xp_[static_cast<std::size_t>(i)] = mapped(x[i + 1], minx, range_);
            basis(xp_[static_cast<std::size_t>(i)], range_, mode, h - 1, periods, p.data());
            for (int j = 0; j < k_; ++j)
                v_[idx(i, j)] = p[static_cast<std::size_t>(j + 1)];
            qtb_[static_cast<std::size_t>(i)] = y[i + 1];
        }
        for (int j = 0; j < k_; ++j) {
            double alpha = 0;
            beta_[static_cast<std::size_t>(j)] = householder(&v_[idx(0, j)], j, m_, alpha);
            for (int c = j + 1; c < k_; ++c)
                reflect(j, &v_[idx(0, c)]);
            reflect(j, qtb_.data());
            r_[static_cast<std::size_t>(j * k_ + j)] = alpha;
            for (int c = j + 1; c < k_; ++c)
                r_[static_cast<std::size_t>(j * k_ + c)] = v_[idx(j, c)];
        }
    }

    // chisq of the fit with period P for the searched partial; err is set
    // when the small decomposition fails.
    double chisq(double P, int &err) const {
        const int p = ma_ - k_;
        std::vector<double> cols(static_cast<std::size_t>(m_ * p)), qtb(qtb_);
        for (int i = 0; i < m_; ++i) {
            const double theta = xp_[static_cast<std::size_t>(i)] / (P / range_);
            if (mode_ == Tphasemode::free) {
                cols[static_cast<std::size_t>(i)] = std::cos(theta);
                cols[static_cast<std::size_t>(m_ + i)] = std::sin(theta);
            } else
                cols[static_cast<std::size_t>(i)] = mode_ == Tphasemode::cosines ? std::cos(theta) : std::sin(theta);
        }
        for (int c = 0; c < p; ++c)
            for (int j = 0; j < k_; ++j)
                reflect(j, &cols[static_cast<std::size_t>(c * m_)]);
        TarrayDD u(ma_ + 1, ma_ + 1), v(ma_ + 1, ma_ + 1);
        TarrayE w(ma_ + 1), b(ma_ + 1), a(ma_ + 1);
        for (int i = 0; i < k_; ++i)
            for (int j = i; j < k_; ++j)
                u[i + 1][j + 1] = r_[static_cast<std::size_t>(i * k_ + j)];
        // The new columns' own reflections, below the shared rows.
        for (int c = 0; c < p; ++c) {
            double *col = &cols[static_cast<std::size_t>(c * m_)];
            const int j = k_ + c;
            double alpha = 0;
            const double beta = householder(col, j, m_, alpha);
            for (int d = c + 1; d < p; ++d)
                ::reflect(col, beta, j, m_, &cols[static_cast<std::size_t>(d * m_)]);
            ::reflect(col, beta, j, m_, qtb.data());
            for (int i = 0; i < j; ++i)
                u[i + 1][j + 1] = col[i];
            u[j + 1][j + 1] = alpha;
        }
        for (int i = 0; i < ma_; ++i)
            b[i + 1] = qtb[static_cast<std::size_t>(i)];
        TarrayDD rcopy = u;
        int fail = 0;
        svdecomp(u, ma_, ma_, w, v, fail);
        if (fail != 0) {
            err = fail;
            return notanumber;
        }
        svcutoff(w, ma_, 1e-5);
        svbacksub(u, w, v, ma_, ma_, b, a);
        // |b - A a|^2 = |Q^T b - R a|^2: the rows of R, then those below it.
        double sse = 0;
        for (int i = 1; i <= ma_; ++i) {
            double f = 0;
            for (int j = i; j <= ma_; ++j)
                f += rcopy[i][j] * a[j];
            sse += (b[i] - f) * (b[i] - f);
        }
        for (int i = ma_; i < m_; ++i)
            sse += qtb[static_cast<std::size_t>(i)] * qtb[static_cast<std::size_t>(i)];
        return sse;
    }

  private:
    std::size_t idx(int i, int j) const { return static_cast<std::size_t>(j) * static_cast<std::size_t>(m_) + i; }
    // Applies the shared reflection j to a column of m values.
    void reflect(int j, double *t) const { ::reflect(&v_[idx(0, j)], beta_[static_cast<std::size_t>(j)], j, m_, t); }

    int m_;
    Tphasemode mode_;
    double range_;
    int ma_, k_;
    std::vector<double> xp_, v_, beta_, r_, qtb_;
};

} // namespace

double sinusoidvalue(const TarrayE &a, Tphasemode mode, int partials, const Tsinperiods &periods, double minx,
                     double maxx, double x) {
    const int ma = sincoefficients(mode, partials);
    std::vector<double> p(static_cast<std::size_t>(ma + 1));
    basis(mapped(x, minx, maxx - minx), maxx - minx, mode, partials, periods, p.data());
    double f = 0;
    for (int j = 1; j <= ma; ++j)
        f += a[j] * p[static_cast<std::size_t>(j)];
    return f;
}

double sinusoidamplitude(const TarrayE &a, Tphasemode mode, int j) {
    if (mode != Tphasemode::free)
        return std::fabs(a[j + 1]);
    // hypot: the squares of coefficients near 2^600 or 2^-600 would
    // overflow or underflow.
    return std::hypot(a[2 * j], a[2 * j + 1]);
}

double sinusoidsignedamplitude(const TarrayE &a, Tphasemode mode, int j) {
    return mode == Tphasemode::free ? sinusoidamplitude(a, mode, j) : a[j + 1];
}

double sinusoidphase(const TarrayE &a, Tphasemode mode, int j) {
    return mode == Tphasemode::free ? std::atan2(a[2 * j + 1], a[2 * j]) : 0.0;
}

void sinusoidinterval(double range, double c, int k, double &lo, double &hi) {
    lo = range / (c * (k + 1) / 1000.0 + 1);
    const double below = c * (k - 1) / 1000.0 + 1;
    hi = below > 0 ? range / below : 2 * range;
}

double sinusoidsearch(const TarrayE &x, const TarrayE &y, int n, double minx, double maxx, Tphasemode mode, int h,
                      const Tsinperiods &periods, int &err, const Trunhooks &hooks, int threads) {
    const double range = maxx - minx;
    const double c = n / 2.0 - 0.5;
    // Candidates are scored in blocks of reportstep, each block spread over
    // the threads; the best is then taken in candidate order, so ties go to
    // the earlier candidate whatever the threads did.
    // The reduction needs at least as many points as coefficients; fewer
    // (which the window refuses) go through the whole fit.
    std::optional<Tscanbase> base;
    if (n >= sincoefficients(mode, h))
        base.emplace(x, y, n, minx, maxx, mode, h, periods);
    std::vector<double> chisq(sinscansteps);
    std::vector<int> failed(sinscansteps);
    double best = std::numeric_limits<double>::infinity();
    bool any = false;
    double bestperiod = range;
    // A candidate of a million points takes milliseconds, a block of them
    // a second: the hooks are asked by time before each candidate, on this
    // thread; the others leave once they have said stop.
    Tpacer pacer(hooks);
    const std::thread::id caller = std::this_thread::get_id();
    auto scan = [&](int pass, auto period) {
        int bestk = -1;
        for (int from = 0; from < sinscansteps; from += reportstep) {
            if (!pacer.goon((pass * sinscansteps + from) * 100 / (2 * sinscansteps)))
                return -2;
            const int count = std::min(reportstep, sinscansteps - from);
            parallelrows(count, threads, [&](int32_t i) {
                const int k = from + i - 1;
                if (std::this_thread::get_id() == caller
                        ? !pacer.goon([&] { return (pass * sinscansteps + k) * 100 / (2 * sinscansteps); })
                        : pacer.stopped())
                    return;
                int fail = 0;
                if (base)
                    chisq[static_cast<std::size_t>(k)] = base->chisq(period(k), fail);
                else {
                    Tsinperiods trial = periods;
                    trial[static_cast<std::size_t>(h)] = period(k);
                    const Tsinusoidfit f = sinusoidfit(x, y, n, minx, maxx, mode, h, trial);
                    fail = f.err;
                    chisq[static_cast<std::size_t>(k)] = f.err != 0 ? notanumber : f.chisq;
                }
                failed[static_cast<std::size_t>(k)] = fail;
            });
            if (pacer.stopped())
                return -2;
            for (int k = from; k < from + count; ++k) {
                if (failed[static_cast<std::size_t>(k)] != 0)
                    err = SVD_FAILED;
                const double s = chisq[static_cast<std::size_t>(k)];
                // The first candidate always becomes the best; one whose
                // decomposition failed never does.
                if (std::isnan(s))
                    continue;
                if (!any || s < best) {
                    any = true;
                    best = s;
                    bestk = k;
                    bestperiod = period(k);
                }
            }
        }
        return bestk;
    };
    auto coarse = [&](int k) { return range / (c * k / 1000.0 + 1); };
    const int k = scan(0, coarse);
    if (k == -2)
        return notanumber;
    double lo = 0, hi = 0;
    sinusoidinterval(range, c, std::max(k, 0), lo, hi);
    auto fine = [&](int i) { return lo + (i / 1000.0) * (hi - lo); };
    if (scan(1, fine) == -2)
        return notanumber;
    return bestperiod;
}

namespace {

// The searches and the fit on the scaled pairs; r.periods come in and go
// out in the scaled x units, r.a and r.chisq in the scaled y units.
void compute(const TarrayE &x, const TarrayE &y, int n, const Tsinusoidoptions &o, const Trunhooks &hooks,
             int threads, Tsinusoidresult &r) {
    double minx = x[1], maxx = x[1];
    for (int i = 2; i <= n; ++i) {
        minx = std::min(minx, x[i]);
        maxx = std::max(maxx, x[i]);
    }
    if (o.fitperiods)
        for (int h = 1; h <= o.partials; ++h) {
            Trunhooks part = hooks;
            if (hooks.progress)
                part.progress = [&hooks, h, &o](int percent) {
                    return hooks.progress(((h - 1) * 100 + percent) / o.partials);
                };
            const double found = sinusoidsearch(x, y, n, minx, maxx, o.mode, h, r.periods, r.err, part, threads);
            if (std::isnan(found)) {
                r.stopped = true;
                return;
            }
            r.periods[static_cast<std::size_t>(h)] = found;
        }
    const Tsinusoidfit f = sinusoidfit(x, y, n, minx, maxx, o.mode, o.partials, r.periods);
    r.a = f.a;
    r.chisq = f.chisq;
    r.r2 = f.r2;
    r.F = f.F;
    if (f.err != 0)
        r.err = f.err;
    const int df1 = r.ma - 1, df2 = n - r.ma;
    if (df2 <= 0 || std::isnan(f.r2))
        r.p = notanumber;
    else if (f.chisq == 0)
        r.p = 0; // an exact fit of data that vary
    else {
        r.p = incompletebeta(df2 / 2.0, df1 / 2.0, df2 / (df2 + df1 * f.F));
        if (r.p > 1)
            r.p = 2 - r.p;
    }
}

} // namespace

Tsinusoidresult sinusoidalcompute(const TarrayE &xin, const TarrayE &yin, int n, const Tsinusoidoptions &o,
                                  const Trunhooks &hooks, int threads) {
    Tsinusoidresult r;
    r.mode = o.mode;
    r.partials = o.partials;
    r.ma = sincoefficients(o.mode, o.partials);
    // x and y brought below 1 by powers of two, so that the squares of the
    // scan and the fit neither overflow nor vanish; x and the periods share
    // one exponent, so the phases are those of the plain data bit for bit.
    TarrayE x(n + 1), y(n + 1);
    for (int i = 1; i <= n; ++i)
        x[i] = xin[i], y[i] = yin[i];
    const int ex = powerscale(x), ey = powerscale(y);
    r.periods = o.periods;
    for (double &P : r.periods)
        P = std::ldexp(P, -ex);
    compute(x, y, n, o, hooks, threads, r);
    if (r.stopped)
        return r;
    for (double &P : r.periods)
        P = std::ldexp(P, ex);
    for (int j = 1; j < r.a.length(); ++j)
        r.a[j] = std::ldexp(r.a[j], ey);
    // The criterion adds counts to the sum of squares in the data's units,
    // which at 2^-600 rightly leaves the counts; the sum itself a double
    // cannot hold there is not a number.
    const double chisq = std::ldexp(r.chisq, 2 * ey);
    r.chisq = powerunscale(r.chisq, 2 * ey);
    const int k = o.mode == Tphasemode::free ? 2 * o.partials : o.partials;
    r.aic = n - k - 1 > 0 ? chisq + 2.0 * k + 2.0 * k * (k + 1) / (n - k - 1) : notanumber;
    return r;
}
