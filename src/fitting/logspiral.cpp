#include "fitting/logspiral.h"

#include <algorithm>
#include <array>
#include <functional>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "numlib/linefit.h"
#include "numlib/powerscale.h"

namespace {

constexpr double pi = std::numbers::pi;
constexpr double infinity = std::numeric_limits<double>::infinity();

// The downhill simplex over the centre (two coordinates, three vertices),
// after Numerical Recipes' amoeba and amotry: reflection, expansion by 2,
// contraction by a half, and shrinking towards the best vertex.
class Tsimplex {
  public:
    using Tpoint = std::array<double, 2>;
    template <class F>
    Tsimplex(F &&f, const std::array<Tpoint, 3> &start) : f_(std::forward<F>(f)), p_(start) {
        for (int i = 0; i < 3; ++i)
            y_[i] = f_(p_[i]);
    }

    // Runs until the vertex values agree to ftol (relative) or to floor
    // (absolute), or more than maxeval evaluations have been counted; the
    // best vertex is then put first in either case. Returns true when the
    // limit stopped it. goon is asked before each step; false ends the search
    // there (stopped set, the vertices as they are).
    bool run(double ftol, double floor, int maxeval, const std::function<bool()> &goon) {
        sumcoordinates();
        nfunk = 0;
        for (;;) {
            if (!goon()) {
                stopped = true;
                return false;
            }
            // ilo takes the last of equal lowest values.
            int ilo = 0, ihi, inhi;
            if (y_[0] > y_[1]) {
                ihi = 0;
                inhi = 1;
            } else {
                ihi = 1;
                inhi = 0;
            }
            for (int i = 0; i < 3; ++i) {
                if (y_[i] <= y_[ilo])
                    ilo = i;
                if (y_[i] > y_[ihi]) {
                    inhi = ihi;
                    ihi = i;
                } else if (y_[i] > y_[inhi] && i != ihi)
                    inhi = i;
            }
            // The relative test alone never holds where the minimum is 0
            // (an exact spiral): there the values are rounding noise, which
            // agrees to no relative tolerance. The floor ends the search once
            // the values differ by no more than that noise.
            const double spread = std::fabs(y_[ihi] - y_[ilo]);
            const bool converged = spread <= 0.5 * ftol * (std::fabs(y_[ihi]) + std::fabs(y_[ilo])) + floor;
            if (converged || nfunk > maxeval) {
                std::swap(p_[0], p_[ilo]);
                std::swap(y_[0], y_[ilo]);
                return !converged;
            }
            nfunk += 2;
            double ytry = tryvertex(ihi, -1.0);
            if (ytry <= y_[ilo])
                tryvertex(ihi, 2.0);
            else if (ytry >= y_[inhi]) {
                const double ysave = y_[ihi];
                ytry = tryvertex(ihi, 0.5);
                if (ytry >= ysave) {
                    for (int i = 0; i < 3; ++i)
                        if (i != ilo) {
                            for (int j = 0; j < 2; ++j)
                                p_[i][j] = 0.5 * (p_[i][j] + p_[ilo][j]);
                            y_[i] = f_(p_[i]);
                        }
                    nfunk += 2;
                    sumcoordinates();
                }
            } else
                --nfunk;
        }
    }

    const Tpoint &best() const { return p_[0]; }
    double bestvalue() const { return y_[0]; }
    int nfunk = 0;
    bool stopped = false;

  private:
    void sumcoordinates() {
        for (int j = 0; j < 2; ++j)
            psum_[j] = p_[0][j] + p_[1][j] + p_[2][j];
    }
    // The point extrapolated by fac through the face opposite vertex ihi;
    // it replaces that vertex when it is better.
    double tryvertex(int ihi, double fac) {
        const double fac1 = (1.0 - fac) / 2;
        const double fac2 = fac1 - fac;
        Tpoint ptry;
        for (int j = 0; j < 2; ++j)
            ptry[j] = psum_[j] * fac1 - p_[ihi][j] * fac2;
        const double ytry = f_(ptry);
        if (ytry < y_[ihi]) {
            y_[ihi] = ytry;
            for (int j = 0; j < 2; ++j) {
                psum_[j] += ptry[j] - p_[ihi][j];
                p_[ihi][j] = ptry[j];
            }
        }
        return ytry;
    }

    std::function<double(const Tpoint &)> f_;
    std::array<Tpoint, 3> p_;
    std::array<double, 3> y_{};
    Tpoint psum_{};
};

// The evaluations of one search share their work arrays.
struct Tspiralobjective {
    const TarrayE &x, &y;
    int N;
    Tspiraltype type;
    TarrayE r, th, fitr, none;

    Tspiralobjective(const TarrayE &x_, const TarrayE &y_, int N_, Tspiraltype t)
        : x(x_), y(y_), N(N_), type(t), r(N_ + 1), th(N_ + 1), fitr(N_ + 1) {}

    double operator()(double xc, double yc, double &a, double &b) {
        for (int k = 1; k <= N; ++k) {
            const double dx = x[k] - xc, dy = y[k] - yc;
            r[k] = std::sqrt(dx * dx + dy * dy);
            th[k] = std::atan2(dy, dx);
        }
        unwrapangles(th, N);
        const bool logarithmic = type == Tspiraltype::logarithmic;
        for (int k = 1; k <= N; ++k) {
            if (logarithmic && r[k] == 0)
                return infinity;
            fitr[k] = logarithmic ? std::log(r[k]) : r[k];
        }
        double a0 = 0, slope = 0, siga = 0, sigb = 0, chi2 = 0, q = 0;
        bool error = false;
        linefit(th, fitr, N, none, 0, a0, slope, siga, sigb, chi2, q, false, error);
        if (error)
            return infinity;
        a = logarithmic ? std::exp(a0) : a0;
        b = slope;
        double sum = 0;
        for (int k = 1; k <= N; ++k) {
            const double e = r[k] - (logarithmic ? a * std::exp(b * th[k]) : a + b * th[k]);
            sum += e * e;
        }
        return std::sqrt(sum / N);
    }
};

// The points brought below 1 by one power of two 2^e for both coordinates
// (they are lengths in one plane), so that the squared distances and
// residuals neither overflow nor vanish, and the results with units
// multiplied back by 2^e.
struct Tscaledpoints {
    TarrayE x, y;
    int e = 0;
    Tscaledpoints(const TarrayE &xin, const TarrayE &yin, int N) : x(N + 1), y(N + 1) {
        for (int k = 1; k <= N; ++k) {
            x[k] = xin[k];
            y[k] = yin[k];
        }
        e = powerscaleexponent(x, y);
        powerscaleby(x, e);
        powerscaleby(y, e);
    }
    double down(double v) const { return std::ldexp(v, -e); }
    double up(double v) const { return std::ldexp(v, e); }
    // a is a length; b is one per radian for the Archimedes spiral and
    // without unit for the logarithmic one.
    void up(Tspiraltype type, double &a, double &b) const {
        a = up(a);
        if (type == Tspiraltype::archimedes)
            b = up(b);
    }
};

} // namespace

void unwrapangles(TarrayE &th, int n) {
    for (int i = 2; i <= n; ++i) {
        while (th[i] - th[i - 1] < -pi)
            th[i] += 2 * pi;
        while (th[i] - th[i - 1] > pi)
            th[i] -= 2 * pi;
    }
}

double spiralmisfit(const TarrayE &xin, const TarrayE &yin, int N, Tspiraltype type, double xc, double yc, double &a,
                    double &b) {
    const Tscaledpoints s(xin, yin, N);
    Tspiralobjective f(s.x, s.y, N, type);
    const double misfit = f(s.down(xc), s.down(yc), a, b);
    s.up(type, a, b);
    return s.up(misfit);
}

Tspiralfit spiralfit(const TarrayE &xin, const TarrayE &yin, int N, Tspiraltype type, int maxevaluations,
                     const Trunhooks &hooks) {
    Tspiralfit fit;
    Tpacer pacer(hooks);
    fit.type = type;
    const Tscaledpoints scaled(xin, yin, N);
    const TarrayE &x = scaled.x, &y = scaled.y;

    // Start: the mean of the local centres of curvature.
    TarrayE s(N), phi(N);
    for (int i = 1; i <= N - 1; ++i) {
        const double dx = x[i + 1] - x[i], dy = y[i + 1] - y[i];
        s[i] = std::sqrt(dx * dx + dy * dy);
        phi[i] = std::atan2(dy, dx);
    }
    unwrapangles(phi, N - 1);
    double x0 = 0, y0 = 0;
    for (int i = 1; i <= N - 2; ++i) {
        const double rho = s[i] * std::tan(pi / 2 - (phi[i + 1] - phi[i]));
        x0 += x[i] + rho * std::cos(phi[i] + pi / 2);
        y0 += y[i] + rho * std::sin(phi[i] + pi / 2);
    }
    x0 /= N - 2;
    y0 /= N - 2;
    // Nearly straight runs put a centre of curvature far away.
    if (!(std::fabs(x0) <= 1e6) || !(std::fabs(y0) <= 1e6)) {
        x0 = y0 = 0;
        for (int k = 1; k <= N; ++k) {
            x0 += x[k];
            y0 += y[k];
        }
        x0 /= N;
        y0 /= N;
    }
    fit.startx = x0;
    fit.starty = y0;
    // The scaling and the start are passes over the points of their own.
    if (!pacer.goon(-1)) {
        Tspiralfit none;
        none.stopped = true;
        return none;
    }

    // A tenth of a zero coordinate would collapse the simplex onto a line.
    auto offset = [&](const TarrayE &v, double c) {
        if (c != 0)
            return c / 10;
        double lo = v[1], hi = v[1];
        for (int k = 2; k <= N; ++k) {
            lo = std::min(lo, v[k]);
            hi = std::max(hi, v[k]);
        }
        return hi > lo ? (hi - lo) / 10 : 0.1;
    };
    Tspiralobjective f(x, y, N, type);
    Tsimplex simplex(
        [&f](const Tsimplex::Tpoint &c) {
            double a = 0, b = 0;
            return f(c[0], c[1], a, b);
        },
        {{{x0, y0}, {x0 + offset(x, x0), y0}, {x0, y0 + offset(y, y0)}}});
    // The search's length cannot be foreseen: no per cent.
    fit.limit = simplex.run(spiralftol, spiralfloor, maxevaluations, [&pacer] { return pacer.goon(-1); });
    if (simplex.stopped) {
        Tspiralfit none;
        none.stopped = true;
        return none;
    }
    fit.evaluations = simplex.nfunk;
    fit.xc = simplex.best()[0];
    fit.yc = simplex.best()[1];
    fit.rms = f(fit.xc, fit.yc, fit.a, fit.b);

    TarrayE th(N + 1);
    for (int k = 1; k <= N; ++k)
        th[k] = std::atan2(y[k] - fit.yc, x[k] - fit.xc);
    unwrapangles(th, N);
    fit.thmax = -2147483647.0;
    fit.thmin = 2147483647.0;
    for (int k = 1; k <= N; ++k) {
        fit.thmax = std::max(fit.thmax, th[k]);
        fit.thmin = std::min(fit.thmin, th[k]);
    }
    // The square in the scaled units first: that of the rms of points near
    // 2^-600 would underflow to a 0 that reads as a value.
    fit.mse = powerunscale(fit.rms * fit.rms, 2 * scaled.e);
    scaled.up(type, fit.a, fit.b);
    for (double *v : {&fit.xc, &fit.yc, &fit.rms, &fit.startx, &fit.starty})
        *v = scaled.up(*v);
    return fit;
}

void spiralcurve(const Tspiralfit &fit, bool extrapolate, TarrayE &cx, TarrayE &cy) {
    double A = fit.thmin, B = fit.thmax;
    if (extrapolate) {
        const double range = B - A;
        if (fit.type == Tspiraltype::logarithmic) {
            if (fit.b > 0)
                A -= range;
            else
                B += range;
        } else if (fit.b > 0)
            A = 0;
        else
            B += range;
    }
    constexpr int points = 201;
    cx = TarrayE(points + 1);
    cy = TarrayE(points + 1);
    for (int i = 1; i <= points; ++i) {
        const double th = A + (i - 1) * (B - A) / (points - 1);
        const double rho = fit.type == Tspiraltype::logarithmic ? fit.a * std::exp(fit.b * th) : fit.a + fit.b * th;
        cx[i] = fit.xc + rho * std::cos(th);
        cy[i] = fit.yc + rho * std::sin(th);
    }
}
