#include "linear/linmod.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "linear/fastlts.h"
#include "linear/linbootstrap.h"
#include "shared/permutationtest.h"
#include "numlib/descriptive.h"
#include "numlib/distributions.h"
#include "numlib/linefit.h"
#include "numlib/linsolve.h"
#include "numlib/powerscale.h"
#include "numlib/powershift.h"
#include "numlib/specialfunctions.h"

namespace {

const std::array<Tlinmethodinfo, linmethodcount> methods{{
    {Tlinmethod::ols, "OLSButton", "Ordinary LS", "Ordinary Least Squares Regression"},
    {Tlinmethod::rma, "RMAButton", "RMA", "RMA Regression"},
    {Tlinmethod::ma, "MAButton", "MA", "MA regression"},
    {Tlinmethod::robust, "RobustButton", "Robust", "Robust Regression"},
    {Tlinmethod::prais, "praisButton", "Prais-Winsten", "Prais-Winsten Regression"},
}};

constexpr const char *regressionfailed = "Error in regression";
constexpr const char *bootstrapfailed = "Bootstrapping failed";

struct Tline {
    double a = 0.0, b = 0.0, sea = 0.0, seb = 0.0; // slope, intercept, their errors
    double cov = 0.0; // the covariance of the intercept and slope estimates
    double rho = MISSING;
};

double meanof(const TarrayE &v, int n) {
    double s = 0.0;
    for (int i = 1; i <= n; ++i)
        s += v[i];
    return s / n;
}

double sumsq(const TarrayE &v, int n) {
    double s = 0.0;
    for (int i = 1; i <= n; ++i)
        s += v[i] * v[i];
    return s;
}

double sumprod(const TarrayE &u, const TarrayE &v, int n) {
    double s = 0.0;
    for (int i = 1; i <= n; ++i)
        s += u[i] * v[i];
    return s;
}

// Variance with divisor n - 1 about the mean, or about 0 through the origin.
double spread(const TarrayE &v, int n, bool zero) {
    double mean = 0.0;
    if (!zero) {
        for (int i = 1; i <= n; ++i)
            mean += v[i];
        mean /= n;
    }
    double s = 0.0;
    for (int i = 1; i <= n; ++i)
        s += (v[i] - mean) * (v[i] - mean);
    return s / (n - 1);
}

// 1 - r0^2 of the uncentred correlation, never below 0 (rounding).
double oneminusr0sq(const TarrayE &x, const TarrayE &y, int n) {
    const double sxx = sumsq(x, n), syy = sumsq(y, n), sxy = sumprod(x, y, n);
    return sxx * syy > 0.0 ? std::max(0.0, 1.0 - sxy * sxy / (sxx * syy)) : 0.0;
}

bool olsline(const TarrayE &x, const TarrayE &y, int n, bool zero, Tline &l) {
    double chi2 = 0.0, q = 0.0;
    bool err = false;
    linefit(x, y, n, TarrayE(), 0, l.b, l.a, l.seb, l.sea, chi2, q, zero, err);
    l.cov = zero || err ? 0.0 : -meanof(x, n) * l.sea * l.sea;
    return !err;
}

void rmaline(const TarrayE &x, const TarrayE &y, int n, bool zero, double sx, double sy, double r, double meanx,
             Tline &l) {
    l.a = zero ? std::sqrt(sumsq(y, n) / sumsq(x, n)) : sy / sx;
    if (r < 0.0)
        l.a = -l.a;
    l.sea = zero ? std::fabs(l.a) * std::sqrt(oneminusr0sq(x, y, n) / (n - 1))
                 : std::fabs(l.a) * std::sqrt((1.0 - r * r) / (n - 2));
    if (zero) {
        l.b = 0.0;
        l.seb = 0.0;
        return;
    }
    l.b = vecmean(y) - l.a * meanx;
    l.cov = -meanx * l.sea * l.sea;
    TarrayE e(n + 1);
    for (int i = 1; i <= n; ++i)
        e[i] = y[i] - l.a * x[i];
    l.seb = std::sqrt(spread(e, n, false) / n + meanx * meanx * l.sea * l.sea);
}

bool maline(const TarrayE &x, const TarrayE &y, int n, bool zero, double meanx, double meany, Tline &l) {
    double sxx, syy, sxy;
    if (zero) {
        sxx = sumsq(x, n) / (n - 1);
        syy = sumsq(y, n) / (n - 1);
        sxy = sumprod(x, y, n) / (n - 1);
    } else {
        sxx = vecvariance(x);
        syy = vecvariance(y);
        sxy = veccovariance(x, y, n);
    }
    // Without covariance every direction through the centre is as good.
    if (sxy == 0.0)
        return false;
    // (D + R) / (2 Sxy) and its equal 2 Sxy / (R - D): each where it does not
    // subtract nearly equal numbers.
    const double D = syy - sxx, R = std::sqrt(D * D + 4.0 * sxy * sxy);
    l.a = D >= 0.0 ? (D + R) / (2.0 * sxy) : 2.0 * sxy / (R - D);
    l.b = zero ? 0.0 : meany - l.a * meanx;
    TarrayE e1(n + 1), e2(n + 1);
    for (int i = 1; i <= n; ++i) {
        e1[i] = y[i] - l.a * x[i];
        e2[i] = l.a * y[i] + x[i];
    }
    const double w1 = spread(e1, n, zero), w2 = spread(e2, n, zero);
    const int df = zero ? n - 1 : n - 2;
    // An exact line (w1 = 0) gives 0, as for least squares.
    l.sea = std::sqrt((l.a * l.a + 1.0) * (l.a * l.a + 1.0) / df / (w2 / w1 + w1 / w2 - 1.0));
    l.seb = zero ? 0.0 : std::sqrt(w1 / n + meanx * meanx * l.sea * l.sea);
    l.cov = zero ? 0.0 : -meanx * l.sea * l.sea;
    return true;
}

bool prais(const TarrayE &x, const TarrayE &y, int n, bool zero, Tline &l, std::vector<std::string> &messages) {
    if (!olsline(x, y, n, zero, l))
        return false;
    double rho = 0.0, previous = MISSING;
    TarrayE e(n + 1), u(n), v(n), xs(n + 1), ys(n + 1);
    for (int round = 1; round <= 10 && std::fabs(rho - previous) > 0.001; ++round) {
        previous = rho;
        for (int i = 1; i <= n; ++i)
            e[i] = y[i] - l.a * x[i] - l.b;
        for (int i = 1; i < n; ++i) {
            u[i] = e[i];
            v[i] = e[i + 1];
        }
        Tline lag;
        rho = olsline(u, v, n - 1, true, lag) ? lag.a : 0.0;
        // The weight of the first row is sqrt(1 - rho^2): a lag slope beyond
        // +-1 is no autocorrelation coefficient (and would give NaN).
        if (std::fabs(rho) > 1.0)
            return false;
        const double w = std::sqrt(std::max(0.0, 1.0 - rho * rho));
        xs[1] = x[1] * w;
        ys[1] = y[1] * w;
        for (int i = 2; i <= n; ++i) {
            xs[i] = x[i] - rho * x[i - 1];
            ys[i] = y[i] - rho * y[i - 1];
        }
        if (!praislinreg(xs, ys, n, zero, l.b, l.a, l.seb, l.sea, rho, messages, &l.cov))
            return false;
    }
    l.rho = rho;
    return true;
}

} // namespace

const std::array<Tlinmethodinfo, linmethodcount> &linmethods() { return methods; }

bool praislinreg(const TarrayE &xs, const TarrayE &ys, int n, bool zero, double &intercept, double &slope,
                 double &seintercept, double &seslope, double rho, std::vector<std::string> &messages,
                 double *covariance) {
    if (zero) {
        Tline l;
        if (!olsline(xs, ys, n, true, l))
            return false;
        intercept = 0.0;
        slope = l.a;
        seintercept = 0.0;
        seslope = l.sea;
        if (covariance)
            *covariance = 0.0;
        return true;
    }
    TarrayE c(n + 1);
    c[1] = std::sqrt(std::max(0.0, 1.0 - rho * rho));
    for (int i = 2; i <= n; ++i)
        c[i] = 1.0 - rho;
    TarrayDD xtx(3, 3), rhs(3, 2);
    xtx[1][1] = sumsq(c, n);
    xtx[1][2] = xtx[2][1] = sumprod(c, xs, n);
    xtx[2][2] = sumsq(xs, n);
    int err = 0;
    gaussjordan(xtx, 2, rhs, 1, err);
    if (err != 0) {
        messages.push_back("Matrix not invertible - regression failed");
        return false;
    }
    const double cy = sumprod(c, ys, n), xy = sumprod(xs, ys, n);
    const double b = xtx[1][1] * cy + xtx[1][2] * xy;
    const double a = xtx[2][1] * cy + xtx[2][2] * xy;
    double sse = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double r = ys[i] - (b * c[i] + a * xs[i]);
        sse += r * r;
    }
    intercept = b;
    slope = a;
    seintercept = std::sqrt(xtx[1][1] * sse / (n - 2));
    seslope = std::sqrt(xtx[2][2] * sse / (n - 2));
    if (covariance)
        *covariance = xtx[1][2] * sse / (n - 2);
    return true;
}

double correlationpermutation(const TarrayE &x, const TarrayE &y, int n, int P, int threads, const Trunhooks &hooks,
                              bool &stopped) {
    // The covariance of x with a rearranged y is sum (x_i - xbar) y_(l_i) /
    // (n - 1): both means stay, so only the products change.
    TarrayE xc(n + 1);
    const double mean = vecmean(x);
    for (int i = 1; i <= n; ++i)
        xc[i] = x[i] - mean;
    auto covariance = [&xc, &y, n](const TarrayI &labels) {
        double s = 0.0;
        for (int i = 1; i <= n; ++i)
            s += xc[i] * y[labels[i]];
        return s / (n - 1);
    };
    TarrayI labels(n + 1);
    for (int i = 1; i <= n; ++i)
        labels[i] = i;
    const double c0 = covariance(labels);
    Tpermutationplan plan;
    plan.permutations = P;
    plan.draws = fisheryatesdraws(n);
    plan.shuffle = [n](TarrayI &l, Tdeviates &u) { fisheryates(l, n, u); };
    plan.statistic = [&covariance](const TarrayI &l) {
        const double c = covariance(l);
        return c * c;
    };
    plan.work = n;
    plan.threads = threads;
    const Tpermutationcount count = permutationtest(labels, c0 * c0, plan, hooks);
    stopped = count.stopped;
    return count.p(P);
}

namespace {

// oneregress on data already divided by powers of two.
Tlinfit oneregressscaled(const TarrayE &x, const TarrayE &y, int n, const Tlinmodoptions &o,
                         const Trunhooks &hooks) {
    Tlinfit f;
    f.n = n;
    auto fail = [&f](const char *message) {
        f.error = true;
        f.messages.emplace_back(message);
        return f;
    };
    // Every statistic below divides by n - 2.
    if (n < 3)
        return fail("At least 3 value pairs must be given");
    TarrayE xw(n + 1), yw(n + 1);
    for (int i = 1; i <= n; ++i) {
        if (o.loglog && (x[i] <= 0.0 || y[i] <= 0.0))
            return fail("Cannot logplot zero or negative values");
        xw[i] = o.loglog ? std::log10(x[i]) : x[i];
        yw[i] = o.loglog ? std::log10(y[i]) : y[i];
    }
    // The comparison of slopes takes the sums of the working values as they
    // are, and the window shows them (tablex, tabley): kept for a fit.
    const double sums[5] = {vecsum(xw), vecsum(yw), sumsq(xw, n), sumsq(yw, n), sumprod(xw, yw, n)};
    const TarrayE xtable = xw, ytable = yw;
    // Everything else is formed on the working values less the first pair
    // (already scaled by oneregress, so no further power of two): means, sums
    // of squares and residuals of data sharing a large offset (x near 1e9)
    // keep the digits in which the values differ. A line through the origin
    // cannot move. Locations are given back in the working units, and the
    // intercept is moved back to x = 0 below.
    Tpowershift tx, ty;
    if (!o.zero) {
        tx.c = xw[1];
        ty.c = yw[1];
        for (int i = 1; i <= n; ++i) {
            xw[i] = tx.scaled(xw[i]);
            yw[i] = ty.scaled(yw[i]);
        }
    }
    const double meanx = vecmean(xw), meany = vecmean(yw);
    f.minx = *std::min_element(xtable.data() + 1, xtable.data() + n + 1);
    f.maxx = *std::max_element(xtable.data() + 1, xtable.data() + n + 1);
    f.meanx = tx.location(meanx);
    f.meany = ty.location(meany);
    const double sx = vecstdev(xw);
    if (sx == 0.0)
        return fail("Zero variance on X");
    const double sy = vecstdev(yw);
    if (sy == 0.0)
        return fail("Zero variance on Y");
    const double c = veccovariance(xw, yw, n);
    f.sumx = sums[0];
    f.sumy = sums[1];
    f.sumxx = sums[2];
    f.sumyy = sums[3];
    f.sumxy = sums[4];
    // The comparison of slopes weighs pairs by these moments; on degenerate
    // pairs (an exact line) its iteration turns on their last bits, so they
    // are formed as that comparison has always had them, by the shared
    // routines on the working values.
    if (o.zero) {
        f.varx = f.sumxx / (n - 1);
        f.vary = f.sumyy / (n - 1);
        f.cov = f.sumxy / (n - 1);
    } else {
        const double rawsx = vecstdev(xtable), rawsy = vecstdev(ytable);
        f.varx = rawsx * rawsx;
        f.vary = rawsy * rawsy;
        f.cov = veccovariance(xtable, ytable, n);
    }

    // The centred correlation for every method; the constants keep the
    // divisor positive at r = +-1.
    const double r = std::clamp(c / (sx * sy), -1.0, 1.0);
    f.r = r;
    f.t = r * std::sqrt((n - 2) / ((1.000000000000001 - r) * (r + 1.000000000000001)));
    f.p = incompletebeta((n - 2) / 2.0, 0.5, (n - 2) / ((n - 2) + f.t * f.t));

    Tline l;
    bool fitted = true;
    switch (o.method) {
    case Tlinmethod::ols:
        fitted = olsline(xw, yw, n, o.zero, l);
        break;
    case Tlinmethod::rma:
        rmaline(xw, yw, n, o.zero, sx, sy, r, meanx, l);
        break;
    case Tlinmethod::ma:
        fitted = maline(xw, yw, n, o.zero, meanx, meany, l);
        break;
    case Tlinmethod::robust: {
        const Tfastltsresult lts = fastlts(xw, yw, n, o.zero, hooks);
        fitted = !lts.error;
        if (!lts.message.empty())
            f.messages.push_back(lts.message);
        l.a = lts.slope;
        l.b = lts.intercept;
        break;
    }
    case Tlinmethod::prais:
        fitted = prais(xw, yw, n, o.zero, l, f.messages);
        break;
    }
    // The line at x = 0 of the working values: b = b' + cy - a cx, with
    // var b = var b' - 2 cx cov(b', a) + cx^2 var a.
    const double intercept = l.b + ty.c - l.a * tx.c;
    const double seintercept =
        std::sqrt(std::max(0.0, l.seb * l.seb - 2.0 * tx.c * l.cov + tx.c * tx.c * l.sea * l.sea));
    // The bootstrap comes before the failure of the fit is reported, as the
    // window has always shown the two messages in that order.
    if (o.method != Tlinmethod::prais) {
        const Tlinbootstrap boot = linbootstrap(xw, yw, n, intercept, l.a, o, hooks, tx.c, ty.c);
        if (boot.stopped) {
            f.stopped = true;
            return fail(regressionfailed);
        }
        if (boot.failed)
            f.messages.emplace_back(bootstrapfailed);
        else if (fitted) {
            f.slopelo = boot.slopelo;
            f.slopehi = boot.slopehi;
            f.interceptlo = boot.interceptlo;
            f.intercepthi = boot.intercepthi;
        }
    }
    if (!fitted) {
        f.r = f.t = f.p = MISSING;
        return fail(regressionfailed);
    }

    TarrayE residual(n + 1);
    double sse = 0.0;
    for (int i = 1; i <= n; ++i) {
        residual[i] = yw[i] - l.b - l.a * xw[i];
        sse += residual[i] * residual[i];
    }
    f.s2 = sse / (o.zero ? n - 1 : n - 2);
    f.s = std::sqrt(f.s2);
    f.sxx = f.sumxx;
    f.rootsumxx = std::sqrt(f.sumxx);
    f.sx = sx;

    f.slope = l.a;
    f.intercept = intercept;
    f.seslope = l.sea;
    f.seintercept = seintercept;
    f.rho = l.rho;
    const int df = (o.zero ? n - 1 : n - 2) - (o.method == Tlinmethod::prais ? 1 : 0);
    if (o.method == Tlinmethod::robust) {
        f.tslope = 0.0; // no standard errors, no slope test (not shown)
        f.pslope = 0.0;
    } else if (!(l.sea > 0.0)) {
        // An exact line: t is infinite, shown "NA" beside p = 0.
        f.tslope = MISSING;
        f.pslope = 0.0;
    } else if (df > 0) {
        f.tslope = std::fabs(l.a) / l.sea;
        f.pslope = incompletebeta(df / 2.0, 0.5, df / (df + f.tslope * f.tslope));
    } // no degrees of freedom left (Prais-Winsten on 3 points): no test

    f.residuals = residualstats(xw, yw, l.a, l.b, o.zero ? 1 : 2);
    f.tablex = xtable;
    f.tabley = ytable;
    f.tableresidual = residual;
    // The progress shown is the bootstrap's; the permutations only listen
    // for a stop.
    Trunhooks quiet = hooks;
    quiet.progress = [&hooks](int) { return hooks.goon(-1); };
    f.ppermut = correlationpermutation(xw, yw, n, o.permutations, o.threads, quiet, f.stopped);
    return f;
}

} // namespace

// x and y are divided by the powers of two of their largest magnitudes first
// (exact), x and y each by its own (both by the larger for the major axis,
// which depends on the units), so that sums of squares of values beyond 1e154
// or below 1e-154 neither overflow nor underflow: r, t and p are those of the
// data at any scale, and every result with units is multiplied back (slopes
// by 2^(ey - ex), intercepts by 2^ey, and so on). A second moment too large to
// represent becomes infinite and shows "NA". Log-log fits take logarithms,
// which need no scaling.
Tlinfit oneregress(const TarrayE &x, const TarrayE &y, int n, const Tlinmodoptions &o, const Trunhooks &hooks) {
    int ex = 0, ey = 0;
    if (!o.loglog && n > 0) {
        ex = powerscaleexponent(x.data() + 1, static_cast<std::size_t>(n));
        ey = powerscaleexponent(y.data() + 1, static_cast<std::size_t>(n));
        if (o.method == Tlinmethod::ma)
            ex = ey = std::max(ex, ey);
    }
    TarrayE xs(n + 1), ys(n + 1);
    for (int i = 1; i <= n; ++i) {
        xs[i] = std::ldexp(x[i], -ex);
        ys[i] = std::ldexp(y[i], -ey);
    }
    Tlinfit f = oneregressscaled(xs, ys, n, o, hooks);
    f.ex = ex;
    f.ey = ey;
    f.scaled = {f.varx, f.vary, f.cov, f.sumx, f.sumy, f.sumxx, f.sumyy, f.sumxy};
    auto unscale = [](std::initializer_list<double *> v, int e) {
        for (double *p : v)
            *p = powerunscale(*p, e);
    };
    unscale({&f.minx, &f.maxx, &f.meanx, &f.sx, &f.sumx, &f.rootsumxx}, ex);
    unscale({&f.meany, &f.sumy, &f.s, &f.intercept, &f.seintercept, &f.interceptlo, &f.intercepthi,
             &f.residuals.SEE},
            ey);
    unscale({&f.slope, &f.seslope, &f.slopelo, &f.slopehi}, ey - ex);
    unscale({&f.sxx, &f.sumxx, &f.varx}, 2 * ex);
    unscale({&f.s2, &f.sumyy, &f.vary}, 2 * ey);
    unscale({&f.cov, &f.sumxy}, ex + ey);
    powerscaleby(f.tablex, -ex);
    powerscaleby(f.tabley, -ey);
    powerscaleby(f.tableresidual, -ey);
    return f;
}

Tlinband linband(const Tlinfit &f, bool zero, bool forecast) {
    Tlinband band;
    const int n = f.n;
    double t = 0.0;
    studentinv(0.025, zero ? n - 1 : n - 2, t); // the lower quantile: negative
    for (std::size_t i = 0; i <= 10; ++i) {
        const double x = f.minx + static_cast<double>(i) * (f.maxx - f.minx) / 10.0;
        // Ratios of quantities in the units of the data, which stay finite
        // where their squares (s2, sxx) would not.
        const double u = zero ? x / f.rootsumxx : (x - f.meanx) / (std::sqrt(n - 1.0) * f.sx);
        const double leverage = zero ? u * u : 1.0 / n + u * u;
        const double se = f.s * std::sqrt((forecast ? 1.0 : 0.0) + leverage);
        band.x[i] = x;
        band.fit[i] = zero ? f.slope * x : f.meany + f.slope * (x - f.meanx);
        band.lower[i] = band.fit[i] + t * se;
        band.upper[i] = band.fit[i] - t * se;
    }
    return band;
}

namespace {

// Every statistic of a fit divides by n - 2: a pair with fewer than three
// complete rows refuses the selection, before any window shows a plot of it.
std::string enoughpairs(std::vector<Tlinpair> &pairs) {
    for (const Tlinpair &p : pairs)
        if (p.n < 3) {
            pairs.clear();
            return "At least 3 value pairs must be given";
        }
    return "";
}

} // namespace

std::string linmodpairs(const Tcolumns &c, std::vector<Tlinpair> &pairs) {
    pairs.clear();
    const int k = c.numcolumns;
    if (k == 0)
        return "No data selected";
    if (k == 1) {
        const Tcolumn &col = *c.columnlist[0];
        Tlinpair p;
        p.name = p.yname = col.name;
        p.x = TarrayE(col.nall + 1);
        p.y = TarrayE(col.nall + 1);
        p.xall = TarrayE(col.nall + 1);
        p.yall = TarrayE(col.nall + 1);
        for (int i = 1; i <= col.nall; ++i) {
            p.xall[i] = i;
            p.yall[i] = col.vec[i];
        }
        for (int i = 1; i <= col.nall; ++i)
            if (isknown(col.vec[i])) {
                ++p.n;
                p.x[p.n] = i;
                p.y[p.n] = col.vec[i];
            }
        p.x.setlength(p.n + 1);
        p.y.setlength(p.n + 1);
        pairs.push_back(std::move(p));
        return enoughpairs(pairs);
    }
    if (k % 2 != 0)
        return "Need either one or an even number of columns";
    for (int j = 0; j + 1 < k; j += 2) {
        const Tcolumn &cx = *c.columnlist[static_cast<std::size_t>(j)];
        const Tcolumn &cy = *c.columnlist[static_cast<std::size_t>(j + 1)];
        if (cx.nall != cy.nall) {
            pairs.clear();
            return "x-y columns must have equal numbers of values";
        }
        Tlinpair p;
        p.xname = cx.name;
        p.yname = cy.name;
        p.name = cx.name + "-" + cy.name;
        p.x = TarrayE(cx.nall + 1);
        p.y = TarrayE(cx.nall + 1);
        p.xall = TarrayE(cx.nall + 1);
        p.yall = TarrayE(cx.nall + 1);
        for (int i = 1; i <= cx.nall; ++i) {
            p.xall[i] = cx.vec[i];
            p.yall[i] = cy.vec[i];
        }
        for (int i = 1; i <= cx.nall; ++i)
            if (isknown(cx.vec[i]) && isknown(cy.vec[i])) {
                ++p.n;
                p.x[p.n] = cx.vec[i];
                p.y[p.n] = cy.vec[i];
            }
        p.x.setlength(p.n + 1);
        p.y.setlength(p.n + 1);
        pairs.push_back(std::move(p));
    }
    return enoughpairs(pairs);
}
