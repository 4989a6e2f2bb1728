/*
 * Turns a time series into a bias-corrected spectrum with red-noise test levels. redfitseries
 * first puts the selected columns into the form the rest needs, centred and in strictly ascending
 * time; redfitcompute then refuses oversized or too short jobs, builds the trigonometric tables
 * and takes the data's spectrum from them. gettau fits the persistence segment by segment, makear1
 * draws surrogate series with it, and spectrbatch runs these through the same tables. Their
 * average, set against the theoretical AR(1) curve, gives the correction and, with Monte Carlo,
 * the levels. The tables are only read once built, while the error flags and the cached normal
 * deviate are carried through the whole computation.
 */
#include "timeseries/redfit.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>

#include "numlib/descriptive.h"
#include "numlib/distributions.h"
#include "numlib/fourier.h"
#include "numlib/parallel.h"
#include "numlib/teampacer.h"
#include "platform/dialogs.h"
#include "sheet/sheet.h"
#include "timeseries/period.h"

namespace {

// The position in this table is the window number: winwgt's switch, winbw and getdof use the same
// index, so a row can only move together with the matching case there.
constexpr Tredfitwindow windows[] = {
    {"Rectangle", 1.21, 0.500}, {"Welch", 1.59, 0.344},           {"Hanning", 2.00, 0.167},
    {"Triangle", 1.78, 0.250},  {"Blackman-Harris", 2.26, 0.096},
};

constexpr double pi = std::numbers::pi;

// nseg = trunc(2 np / (n50 + 1)), the division in floating point.
int segmentlength(int np, int n50) { return static_cast<int>(2.0 * np / (n50 + 1)); }

// The first point of segment s (1-based) less one: segments overlap by half.
int segmentstart(int s, int nseg) { return ((s - 1) * nseg) / 2; }

// A zero b counts as positive, so the result has the full size of a; brent relies on this to get a
// non-zero step even when the direction it passes is exactly 0.
double sign(double a, double b) { return b >= 0 ? std::fabs(a) : -std::fabs(a); }

} // namespace

std::span<const Tredfitwindow> redfitwindows() { return windows; }

Tredfitsizes redfitsizes(const TarrayE &t, int np, double ofac, double hifac, int n50) {
    Tredfitsizes s;
    s.avgdt = (t[np] - t[1]) / (np - 1);
    s.nseg = segmentlength(np, n50);
    s.df = 1.0 / (ofac * s.avgdt * s.nseg);
    // A span of times beyond the doubles' range leaves no frequency step.
    const double nf = hifac / (2 * s.avgdt) / s.df + 1;
    // The range is tested before the cast because converting an infinite, NaN or too large double
    // to int is undefined. The resulting 0 makes redfitrefusal turn the times down.
    s.nfreq = std::isfinite(nf) && nf >= 1 && nf < 1e9 ? static_cast<int>(nf) : 0;
    return s;
}

int64_t redfitbytes(const TarrayE &t, int np, const Tredfitoptions &o) {
    const Tredfitsizes s = redfitsizes(t, np, o.ofac, redfithifac, o.n50);
    const int64_t nsim = o.mctest ? redfitnsim : 1;
    // The braces widen the first factor, so the whole product is formed in 64 bits. For nseg = 64,
    // nfreq = 65 and n50 = 2 it is 2 * 65 * 66 * 3 = 25740 doubles; 1000 surrogates add 66000
    // more.
    const int64_t tables = 2 * int64_t{s.nseg + 1} * (s.nfreq + 1) * (o.n50 + 1);
    return static_cast<int64_t>(sizeof(double)) * (tables + nsim * (s.nfreq + 1));
}

// The segment test comes first because it also rules out np = 1, for which redfitsizes would
// divide by zero. The memory estimate comes last, as it needs a usable nfreq.
std::string redfitrefusal(const TarrayE &t, int np, const Tredfitoptions &o) {
    if (segmentlength(np, o.n50) < redfitminseg)
        return "At least 5 points per segment required; use fewer segments";
    if (redfitsizes(t, np, o.ofac, redfithifac, o.n50).nfreq < 3)
        return "The time values are too large";
    const int64_t bytes = redfitbytes(t, np, o);
    if (bytes > sheetmemorybudget)
        return memoryrefusal(bytes);
    return {};
}

// ---- the series --------------------------------------------------------

const char *redfitmessage(Tredfiterror e) {
    switch (e) {
    case Tredfiterror::none: return "";
    case Tredfiterror::nocolumns: return "No data selected";
    case Tredfiterror::toomanycolumns: return "One or two columns must be selected";
    case Tredfiterror::unequal: return "Equal number of values in the two columns required";
    case Tredfiterror::toolong: return "Max N=6000 for REDFIT";
    case Tredfiterror::toofew: return "More than one value pair must be given";
    case Tredfiterror::duplicates: return "Duplicate time values not supported";
    }
    return "";
}

// The output vectors are changed in place, so after an error they may hold raw points (toolong) or
// points already centred and sorted (duplicates). Callers should use them only when the result is
// none.
Tredfiterror redfitseries(const Tcolumns &columns, TarrayE &t, TarrayE &x, int &np) {
    // The periodogram takes its points from the selection in the same way.
    switch (lombpoints(columns, t, x, np)) {
    case Tlomberror::none: break;
    case Tlomberror::nocolumns: return Tredfiterror::nocolumns;
    case Tlomberror::toomanycolumns: return Tredfiterror::toomanycolumns;
    case Tlomberror::unequal: return Tredfiterror::unequal;
    default: return Tredfiterror::toofew;
    }
    if (np > redfitmaxpoints)
        return Tredfiterror::toolong;
    double mean = 0;
    for (int i = 1; i <= np; ++i)
        mean += x[i];
    mean /= np;
    for (int i = 1; i <= np; ++i)
        x[i] -= mean;
    // Sorting carries the values along with their times. Equal times then lie next to each other,
    // so comparing neighbours finds every duplicate, and all later steps can count on positive
    // time differences.
    heapsortvec2(np, t, x);
    for (int i = 2; i <= np; ++i)
        if (t[i] == t[i - 1])
            return Tredfiterror::duplicates;
    return Tredfiterror::none;
}

// ---- the persistence ---------------------------------------------------

namespace redfit {

// The power is taken of |a| and the sign put back afterwards, because a negative base with a
// fractional exponent gives NaN. Example: a = 0.5, values 1 then 2, two time units apart: the
// residual is 2 - 0.25 = 1.75 and adds 3.0625.
double ls(double a, const TarrayE &t, const TarrayE &x, int n) {
    const double sa = a > 0 ? 1.0 : a < 0 ? -1.0 : 0.0;
    const double aa = std::fabs(a);
    double s = 0;
    for (int i = 2; i <= n; ++i) {
        const double r = x[i] - x[i - 1] * sa * std::pow(aa, t[i] - t[i - 1]);
        s += r * r;
    }
    return s;
}

// Keeps the search interval in [a, b], the best point in x, the second best in w and the previous
// w in v. Each pass tries a parabola through these three points and falls back to a golden-section
// step when the parabola cannot be relied on.
double brent(double ax, double bx, double cx, double tol, double &xmin, const TarrayE &xfunc,
             const TarrayE &yfunc, int nfunc, Tflags &flags) {
    constexpr int itmax = 100;
    constexpr double cgold = 0.381966, zeps = 1e-18;
    double a = std::min(ax, cx), b = std::max(ax, cx);
    double x = bx, w = bx, v = bx;
    double fx = ls(x, xfunc, yfunc, nfunc), fw = fx, fv = fx;
    // e holds the step before last. Starting it at 0 forces the first pass to a golden-section
    // step, since x, w and v still coincide and define no parabola.
    double d = 0, e = 0;
    for (int iter = 1; iter <= itmax; ++iter) {
        const double xm = 0.5 * (a + b);
        const double tol1 = tol * std::fabs(x) + zeps, tol2 = 2 * tol1;
        // Stops once both ends of the interval lie within about 2 tol1 of x. The zeps term in tol1
        // keeps the tolerance positive when x is 0.
        if (std::fabs(x - xm) <= tol2 - 0.5 * (b - a)) {
            xmin = x;
            return fx;
        }
        bool golden = true;
        if (std::fabs(e) > tol1) {
            // p / q is the step from x to the vertex of the parabola through x, w and v. The sign
            // is moved into p so that q is not negative and the bounds below can be tested without
            // dividing.
            const double r = (x - w) * (fx - fv);
            double q = (x - v) * (fx - fw);
            double p = (x - v) * q - (x - w) * r;
            q = 2 * (q - r);
            if (q > 0)
                p = -p;
            q = std::fabs(q);
            const double etemp = e;
            e = d;
            // The parabolic step is taken only if it is shorter than half the step before last and
            // lands strictly inside (a, b). The first condition forces the steps to shrink, so the
            // search cannot bounce around; a zero q is rejected here too, before the division.
            if (!(std::fabs(p) >= std::fabs(0.5 * q * etemp) || p <= q * (a - x) || p >= q * (b - x))) {
                golden = false;
                d = p / q;
                const double u = x + d;
                // A point this close to an end would tell almost nothing new, so the smallest
                // allowed step towards the middle is used instead.
                if (u - a < tol2 || b - u < tol2)
                    d = sign(tol1, xm - x);
            }
        }
        if (golden) {
            // Steps into the larger part of the interval. From the triple (-2, 0.3679, 2) the
            // middle is 0, so e = -2.3679, d = -0.9044 and the first trial lies near -0.537.
            e = x >= xm ? a - x : b - x;
            d = cgold * e;
        }
        // The function is not evaluated closer than tol1 to x, where differences in the sum would
        // be mostly rounding.
        const double u = std::fabs(d) >= tol1 ? x + d : x + sign(tol1, d);
        const double fu = ls(u, xfunc, yfunc, nfunc);
        // The trial is at least as good: the old x becomes the end of the interval on the far side
        // from u, and the three remembered points move down one place. v and w must be shifted
        // before x is overwritten.
        if (fu <= fx) {
            if (u >= x)
                a = x;
            else
                b = x;
            v = w;
            fv = fw;
            w = x;
            fw = fx;
            x = u;
            fx = fu;
        } else {
            // The trial is worse, so x stays and u becomes an end of the interval. u may still
            // replace w or v, which improves the next parabola.
            if (u < x)
                a = u;
            else
                b = u;
            if (fu <= fw || w == x) {
                v = w;
                fv = fw;
                w = u;
                fw = fu;
            } else if (fu <= fv || v == x || v == w) {
                v = u;
                fv = fu;
            }
        }
    }
    flags.ierr = 1;
    dialogs().error("brent: exceed maximum iterations");
    xmin = x;
    return fx;
}

void minls(int n, const TarrayE &t, const TarrayE &x, double &amin, int &nmu, Tflags &flags) {
    constexpr double a1 = 0.367879441, tol = 3e-8, same = 1e-6;
    nmu = 0;
    double a11 = 0, a12 = 0, a13 = 0;
    // The first search covers the whole range from 1/e; the other two are confined to the parts
    // above and below 1/e, starting halfway to 1 (0.684) and to -1 (-0.316). A second minimum
    // missed by the first search can thus show up in one of them.
    const double f1 = brent(-2.0, a1, 2.0, tol, a11, t, x, n, flags);
    const double f2 = brent(a1, 0.5 * (a1 + 1.0), 2.0, tol, a12, t, x, n, flags);
    const double f3 = brent(-2.0, 0.5 * (a1 - 1.0), a1, tol, a13, t, x, n, flags);
    // ierr is set by brent and not reset between the searches, so one test after the third covers
    // all of them.
    if (flags.ierr == 1) {
        dialogs().error("Error in MINLS (call to brent)");
        return;
    }
    // A confined search that ends at its border 1/e has only run into the edge, so it does not
    // count as a separate minimum. With a single minimum at 0.5 the lower search stops near 0.3679
    // and nmu stays 0.
    if ((std::fabs(a12 - a11) > same && std::fabs(a12 - a1) > same) ||
        (std::fabs(a13 - a11) > same && std::fabs(a13 - a1) > same))
        nmu = 1;
    const double fmin = std::min({f1, f2, f3});
    // fmin is a copy of one of the three sums, so exact comparison is valid here. On a tie the
    // upper search wins, then the lower one.
    amin = fmin == f2 ? a12 : fmin == f3 ? a13 : a11;
}

double rhoest(int n, const TarrayE &x) {
    double sum1 = 0, sum2 = 0;
    for (int i = 2; i <= n; ++i) {
        sum1 += x[i] * x[i - 1];
        sum2 += x[i] * x[i];
    }
    return sum1 / sum2;
}

// The vector's length sets the number of values, so callers must size it exactly to the data plus
// the unused element 0. At least two values are needed because of the division by m - 1.
void avevar(const TarrayE &data, double &ave, double &vvar) {
    const int m = data.length() - 1;
    ave = 0;
    for (int i = 1; i <= m; ++i)
        ave += data[i];
    ave /= m;
    double ep = 0;
    vvar = 0;
    for (int i = 1; i <= m; ++i) {
        const double s = data[i] - ave;
        ep += s;
        vvar += s * s;
    }
    // In exact arithmetic ep is 0; what it holds is the rounding error of the mean, and its square
    // over m removes that error's effect on the sum of squares.
    vvar = (vvar - ep * ep / m) / (m - 1);
}

namespace {
// The once-per-computation warning.
void warnonce(Tflags &flags, const char *text) {
    // The flag is shared through Tflags by all segments of a run, so after the first warning from
    // any of them the others stay silent.
    if (!flags.showerr)
        return;
    dialogs().message(text);
    flags.showerr = false;
}
} // namespace

void tauest(const TarrayE &t, const TarrayE &x, int n, double &tau, double &rhoavg, Tflags &flags) {
    // The estimator runs on the reversed, negated time axis, values in units
    // of their standard deviation.
    TarrayE tscal(n + 1), xscal(n + 1);
    // Reversing the order together with the sign keeps the times ascending: 1, 2, 4 becomes -4,
    // -2, -1. ls depends on this order for its positive time differences.
    for (int i = 1; i <= n; ++i) {
        tscal[i] = -t[n + 1 - i];
        xscal[i] = x[n + 1 - i];
    }
    double ave = 0, var = 0;
    avevar(xscal, ave, var);
    const double sd = std::sqrt(var);
    for (int i = 1; i <= n; ++i)
        xscal[i] /= sd;
    const double dt = (tscal[n] - tscal[1]) / (n - 1);
    double rho = rhoest(n, xscal);
    // The scaling below takes the logarithm of rho, so an estimate of 0 or less, or above 1, is
    // replaced by a nearby usable one. It only sets the scale of the search; the fit itself
    // decides the result.
    if (rho <= 0) {
        rho = 0.05;
        warnonce(flags, "Warning: rho estimation: < 0");
    } else if (rho > 1) {
        rho = 0.95;
        warnonce(flags, "Warning: rho estimation: > 1");
    }
    // Scaled so that the search's start, 1/e per unit of scaled time, is the
    // first estimate.
    const double scalt = -std::log(rho) / dt;
    // Example: dt = 2 and rho = 0.5 give scalt = 0.3466, so a mean interval becomes 0.693 scaled
    // units, and (1/e)^0.693 is 0.5 again.
    for (int i = 1; i <= n; ++i)
        tscal[i] *= scalt;
    double amin = 0;
    int nmu = 0;
    minls(n, tscal, xscal, amin, nmu, flags);
    if (flags.ierr == 1) {
        dialogs().message("Error in MNILS");
        return;
    }
    // Several minima only cause a warning; the deepest one is still used if it lies inside (0, 1).
    // The other two cases go on to fail just below.
    if (nmu == 1)
        warnonce(flags, "Estimation problem: LS function has > 1 minima");
    else if (amin <= 0)
        warnonce(flags, "Estimation problem: a_min =< 0");
    else if (amin >= 1)
        warnonce(flags, "Estimation problem: a_min >= 1");
    // No persistence follows from a minimum outside (0, 1): ln(amin) is
    // undefined or 0 there.
    if (!(amin > 0 && amin < 1)) {
        flags.ierr = 1;
        return;
    }
    // Undoes the scaling, as amin^(scalt dt) must equal exp(-dt / tau). With scalt = 0.3466 and
    // amin = 1/e the logarithm is -1, so tau = 2.885, and for dt = 2 rhoavg = exp(-0.693) = 0.5.
    tau = -1.0 / (scalt * std::log(amin));
    rhoavg = std::exp(-dt / tau);
}

// Averages the segments' lag-1 coefficients rather than their times: the tau from tauest is
// overwritten in each round, and the result is formed from the mean coefficient at the end.
double gettau(const TarrayE &t, const TarrayE &x, int np, int n50, Tflags &flags) {
    const int nseg = segmentlength(np, n50);
    TarrayE twk(nseg + 1), xwk(nseg + 1);
    double rhosum = 0, tau = 0;
    for (int i = 1; i <= n50; ++i) {
        const int start = segmentstart(i, nseg);
        for (int j = 1; j <= nseg; ++j) {
            twk[j] = t[start + j];
            xwk[j] = x[start + j];
        }
        // A trend left in the segment would look like persistence and push the coefficient up. The
        // working copies are refilled for each segment, so the caller's series is not altered.
        detrendlinear(twk, xwk, nseg);
        double rho = 0;
        tauest(twk, xwk, nseg, tau, rho, flags);
        if (flags.ierr == 1)
            return tau;
        // Bias correction of the lag-1 coefficient (Kendall 1954).
        rho = (rho * (nseg - 1) + 1) / (nseg - 4);
        // With nseg = 50 a coefficient of 0.6 has become (0.6 * 49 + 1) / 46 = 0.661. The
        // correction can lift a value beyond 1, so the average is tested again after the loop.
        rhosum += rho;
    }
    const double rho = rhosum / n50;
    const double avgdt = (t[np] - t[1]) / (np - 1);
    // -avgdt / ln(rho) is a persistence only for 0 < rho < 1.
    if (!(rho > 0 && rho < 1)) {
        // The negated test also catches a NaN, which fails both comparisons, as can come from a
        // segment without any variance.
        flags.ierr = 1;
        return tau;
    }
    // Example: a mean coefficient of 0.661 at a mean interval of 1 gives a tau of about 2.41.
    return -avgdt / std::log(rho);
}

// ---- the spectrum ------------------------------------------------------

TarrayE winwgt(const TarrayE &t, int iwin) {
    const int nel = t.length() - 1;
    TarrayE w(nel + 1);
    const double span = t[nel] - t[1];
    const double half = nel / 2.0;
    double sumw2 = 0;
    for (int j = 1; j <= nel; ++j) {
        // The point's position on an even grid of nel steps, so that uneven
        // times give each segment its own weights.
        const double e = nel * (t[j] - t[1]) / span;
        // Maps the position to roughly -1..1 around the middle. For nel = 9 the first point has f
        // = -4/5 and the last f = 1, so the Welch weights there are 0.36 and 0.
        const double f = (e - (half - 0.5)) / (half + 0.5);
        const double arg = 2 * pi * e / (nel - 1);
        double wj = 1;
        // The rectangle, index 0, has no case of its own and keeps the weight 1, as does any
        // unknown index.
        switch (iwin) {
        case 1: wj = 1 - f * f; break;
        case 2: wj = 0.5 * (1 - std::cos(arg)); break;
        case 3: wj = 1 - std::fabs(f); break;
        case 4: wj = 0.4243801 - 0.4973406 * std::cos(arg) + 0.0782793 * std::cos(2 * arg); break;
        default: break;
        }
        w[j] = wj;
        sumw2 += wj * wj;
    }
    // Brings the mean squared weight to 1, so the choice of window does not change the overall
    // power level of the spectrum.
    const double scal = std::sqrt(nel / sumw2);
    for (int j = 1; j <= nel; ++j)
        w[j] *= scal;
    return w;
}

// Rows are laid out segment by segment, then frequency by frequency, then point by point, which is
// the order spectrbatch reads them in. When ask says stop the function still returns normally, so
// the caller must check for a stop before using the tables.
Ttables buildtables(const TarrayE &t, int np, double ofac, double hifac, int n50, int iwin, int threads,
                    const std::function<bool()> &ask) {
    Ttables tb;
    tb.sz = redfitsizes(t, np, ofac, hifac, n50);
    tb.n50 = n50;
    tb.ofac = ofac;
    const int nseg = tb.sz.nseg, nfreq = tb.sz.nfreq;
    const std::size_t nf = static_cast<std::size_t>(n50) * nfreq;
    const std::size_t cells = nf * nseg;
    tb.twk.resize(static_cast<std::size_t>(n50) * nseg);
    tb.ww.resize(static_cast<std::size_t>(n50) * nseg);
    // The entries of the first frequency of each segment stay 0: the loop below starts at i = 2,
    // and spectrbatch handles frequency 0 without the tables.
    for (auto *v : {&tb.wtau, &tb.cphase, &tb.sphase, &tb.cterm, &tb.sterm, &tb.cross})
        v->assign(nf, 0.0);
    // Gigabytes at 6000 points, whose pages took seconds to fill with
    // zeros: filled a step at a time, asking between the steps.
    constexpr std::size_t step = std::size_t{1} << 22;
    for (std::vector<double> *v : {&tb.tcos, &tb.tsin}) {
        // Reserving the full size first means the stepwise resizing never moves the data. One step
        // is 4194304 doubles, or 32 MiB.
        v->reserve(cells);
        while (v->size() < cells) {
            v->resize(std::min(cells, v->size() + step), 0.0);
            if (ask && !ask())
                return tb;
        }
    }
    const double wz = 2 * pi * tb.sz.df;
    TarrayE twk(nseg + 1);
    for (int s = 0; s < n50; ++s) {
        const int start = segmentstart(s + 1, nseg);
        for (int j = 1; j <= nseg; ++j)
            twk[j] = t[start + j];
        const TarrayE w = winwgt(twk, iwin);
        for (int j = 1; j <= nseg; ++j) {
            tb.twk[static_cast<std::size_t>(s) * nseg + j - 1] = twk[j];
            tb.ww[static_cast<std::size_t>(s) * nseg + j - 1] = w[j];
        }
    }
    // The angular frequencies as the running sum of their steps, as the
    // transform's phase takes them.
    std::vector<double> wruns(static_cast<std::size_t>(nfreq) + 1, 0.0);
    for (int i = 2; i <= nfreq; ++i)
        wruns[static_cast<std::size_t>(i)] = i == 2 ? wz : wruns[static_cast<std::size_t>(i) - 1] + wz;
    // Each segment's frequencies are independent of each other.
    const int32_t rows = n50 * (nfreq - 1);
    const int nthreads = threads > 0 ? threads : threadsfor(8.0 * nseg * rows, 2.0e5);
    std::atomic<bool> stop{false};
    parallelrows(rows, nthreads, [&](int32_t row) {
        // The flag carries no data with it, only the wish to stop, so relaxed order is enough.
        // Rows already begun are finished.
        if (stop.load(std::memory_order_relaxed))
            return;
        if (ask && !ask()) {
            stop.store(true, std::memory_order_relaxed);
            return;
        }
        // Turns the 1-based row into a segment and a frequency from 2 upwards. With nfreq = 65 a
        // segment has 64 rows: row 64 is s = 0, i = 65, and row 65 is s = 1, i = 2.
        const int s = (row - 1) / (nfreq - 1);
        const int i = (row - 1) % (nfreq - 1) + 2;
        const double *ts = tb.twk.data() + static_cast<std::size_t>(s) * nseg;
        const double wrun = wruns[static_cast<std::size_t>(i)];
        double csum = 0, ssum = 0, sumtc = 0, sumts = 0;
        for (int k = 0; k < nseg; ++k) {
            const double c = std::cos(2 * wrun * ts[k]), sn = std::sin(2 * wrun * ts[k]);
            csum += c;
            ssum += sn;
            sumtc += ts[k] * c;
            sumts += ts[k] * sn;
        }
        // The angle is chosen so that the shifted cosines and sines are orthogonal over the uneven
        // times. When both sums nearly vanish it would rest on rounding alone, so the
        // time-weighted sums provide it instead.
        const double a = std::fabs(ssum) > 1e-4 || std::fabs(csum) > 1e-4 ? std::atan2(ssum, csum)
                                                                             : std::atan2(-sumtc, sumts);
        // Each row has its own slot here and its own stretch of nseg entries in tcos and tsin, so
        // the threads write without locks.
        const std::size_t at = static_cast<std::size_t>(s) * nfreq + (i - 1);
        const double wtau = a / 2;
        tb.wtau[at] = wtau;
        tb.cphase[at] = std::cos(wtau);
        tb.sphase[at] = std::sin(wtau);
        double *pc = tb.tcos.data() + at * nseg, *ps = tb.tsin.data() + at * nseg;
        double cross = 0, cterm = 0, sterm = 0;
        for (int k = 0; k < nseg; ++k) {
            pc[k] = std::cos(wrun * ts[k] - wtau);
            ps[k] = std::sin(wrun * ts[k] - wtau);
            cross += ts[k] * pc[k] * ps[k];
            cterm += pc[k] * pc[k];
            sterm += ps[k] * ps[k];
        }
        // The sums over the times alone serve every pass.
        tb.cross[at] = cross;
        tb.cterm[at] = cterm;
        tb.sterm[at] = sterm;
    });
    return tb;
}

// Goes through the batch code with one series on one thread, so data and surrogates are treated by
// identical arithmetic.
void spectr(const Ttables &tb, const TarrayE &x, TarrayE &gxx) {
    const TarrayE *xs[] = {&x};
    TarrayE *out[] = {&gxx};
    spectrbatch(tb, xs, out, 1);
}

void spectrbatch(const Ttables &tb, std::span<const TarrayE *const> xs, std::span<TarrayE *const> gxx, int threads,
                 const std::function<bool()> &ask) {
    constexpr double tol1 = 1e-4, tol2 = 1e-8;
    const double const1 = 1 / std::numbers::sqrt2, const2 = 1.0 * const1;
    const int nseg = tb.sz.nseg, nfreq = tb.sz.nfreq, n50 = tb.n50;
    const int nb = static_cast<int>(xs.size());
    const double rootn = std::sqrt(static_cast<double>(nseg));
    // Each series' segments detrended and weighted, with the sums of their
    // values; stored point by point with the series side by side
    // (xw[(s nseg + k) nb + b]), so that the sums over the points run for all
    // series at once in contiguous, vectorisable steps, each series' sum
    // still taken point after point.
    std::vector<double> xw(static_cast<std::size_t>(nb) * n50 * nseg), sumx(static_cast<std::size_t>(nb) * n50);
    TarrayE twk(nseg + 1), xwk(nseg + 1);
    for (int b = 0; b < nb; ++b)
        for (int s = 0; s < n50; ++s) {
            const int start = segmentstart(s + 1, nseg);
            const double *ts = tb.twk.data() + static_cast<std::size_t>(s) * nseg;
            const double *w = tb.ww.data() + static_cast<std::size_t>(s) * nseg;
            for (int j = 1; j <= nseg; ++j) {
                twk[j] = ts[j - 1];
                // The tables hold the times segment by segment, but x is the whole series, so the
                // segment's offset is added only here. Points in the overlap are copied into both
                // segments and detrended separately.
                xwk[j] = (*xs[static_cast<std::size_t>(b)])[start + j];
            }
            detrendlinear(twk, xwk, nseg);
            double sx = 0;
            for (int j = 1; j <= nseg; ++j) {
                const double v = xwk[j] * w[j - 1];
                xw[(static_cast<std::size_t>(s) * nseg + (j - 1)) * nb + b] = v;
                sx += v;
            }
            sumx[static_cast<std::size_t>(b) * n50 + s] = sx;
        }
    // Frequency by frequency, each table row read once for all the series
    // (the tables are far larger than the caches); the segments of a
    // frequency added in order, so the sums do not depend on the threads.
    parallelrows(nfreq, threads, [&](int32_t i) {
        // Returning here leaves this frequency's output untouched with whatever it held before.
        if (ask && !ask())
            return;
        std::vector<double> sumr(static_cast<std::size_t>(nb)), sumi(static_cast<std::size_t>(nb));
        for (int b = 0; b < nb; ++b)
            (*gxx[static_cast<std::size_t>(b)])[i] = 0;
        for (int s = 0; s < n50; ++s) {
            // At frequency 0 the cosine is 1 and the sine 0 for each point, so the transform is
            // just the sum of the weighted values. It need not be 0 despite the detrending,
            // because the weights come afterwards.
            if (i == 1) {
                // Zero frequency: ftrx = sumx / sqrt(nseg), ftix = 0.
                for (int b = 0; b < nb; ++b) {
                    const double f0 = sumx[static_cast<std::size_t>(b) * n50 + s] / rootn;
                    (*gxx[static_cast<std::size_t>(b)])[1] += f0 * f0;
                }
                continue;
            }
            const std::size_t at = static_cast<std::size_t>(s) * nfreq + (i - 1);
            const double *pc = tb.tcos.data() + at * nseg, *ps = tb.tsin.data() + at * nseg;
            double *r = sumr.data(), *im = sumi.data();
            std::fill(sumr.begin(), sumr.end(), 0.0);
            std::fill(sumi.begin(), sumi.end(), 0.0);
            const double *xk = xw.data() + static_cast<std::size_t>(s) * nseg * nb;
            for (int k = 0; k < nseg; ++k, xk += nb) {
                const double c = pc[k], sn = ps[k];
                for (int b = 0; b < nb; ++b) {
                    r[b] += xk[b] * c;
                    im[b] += xk[b] * sn;
                }
            }
            const double cphase = tb.cphase[at], sphase = tb.sphase[at];
            const double rootc = std::sqrt(tb.cterm[at]), roots = std::sqrt(tb.sterm[at]);
            for (int b = 0; b < nb; ++b) {
                const double sx = sumx[static_cast<std::size_t>(b) * n50 + s];
                const double ftrd = const1 * r[b] / rootc;
                double ftid;
                // When the sines vanish at all points, dividing by their root would blow up
                // rounding errors, so a substitute is used. The time-weighted cross sum decides
                // between 0 and the scaled plain sum of the values.
                if (tb.sterm[at] <= tol1)
                    ftid = std::fabs(tb.cross[at]) > tol2 ? 0.0 : const2 * sx / rootn;
                else
                    ftid = const2 * im[b] / roots;
                // The phase of the time origin 0 is wtau alone.
                const double ftrx = ftrd * cphase - ftid * sphase, ftix = ftrd * sphase + ftid * cphase;
                (*gxx[static_cast<std::size_t>(b)])[i] += ftrx * ftrx + ftix * ftix;
            }
        }
        // Since df * ofac * nseg equals 1 / avgdt, this is 2 avgdt / n50. With avgdt = 1 and n50 =
        // 2 the factor is 1.
        const double scal = 2.0 / (n50 * nseg * tb.sz.df * tb.ofac);
        for (int b = 0; b < nb; ++b)
            (*gxx[static_cast<std::size_t>(b)])[i] *= scal;
    });
}

double winbw(int iwin, double df, double ofac) {
    if (iwin < 0 || iwin >= static_cast<int>(std::size(windows)))
        return 0;
    return df * ofac * windows[iwin].bandwidth;
}

// The index is clamped so that an unknown window cannot read outside the table. Two segments with
// the rectangle window give c2 = 0.5 and 4 / (1 + 0.5 - 0.25) = 3.2; with one segment c2 cancels
// and the result is 2 for every window.
double getdof(int iwin, int n50) {
    const double c = windows[std::clamp(iwin, 0, static_cast<int>(std::size(windows)) - 1)].c50;
    const double c2 = 2 * c * c;
    return 2 * n50 / (1 + c2 - c2 / n50);
}

// Deviates are made in pairs: v2's is returned and v1's is kept for the next call. The cache must
// therefore live on across series, or the sequence of uniforms drawn would change.
double gasdev(Tgasdev &cache, const Trunhooks &hooks) {
    if (cache.iset == 1) {
        cache.iset = 0;
        return cache.gset;
    }
    double v1 = 0, v2 = 0, r = 0;
    do {
        double u[2];
        hooks.drawuniforms(u, 2);
        v1 = 2 * u[0] - 1;
        v2 = 2 * u[1] - 1;
        r = v1 * v1 + v2 * v2;
    } while (!(r > 0 && r < 1));
    // The loop has excluded r = 0, where the logarithm is infinite, and r >= 1, where the root's
    // argument would be negative or 0. For v1 = 0.5 and v2 = 0, r = 0.25 and f = 3.33: 0 is
    // returned and 1.665 kept.
    const double f = std::sqrt(-2 * std::log(r) / r);
    cache.gset = v1 * f;
    cache.iset = 1;
    return v2 * f;
}

// Needs tau > 0, which gettau ensures when it reports no error, and red sized np + 1 by the
// caller.
void makear1(const TarrayE &t, int np, double tau, TarrayE &red, Tgasdev &cache, const Trunhooks &hooks) {
    red[1] = gasdev(cache, hooks);
    for (int i = 2; i <= np; ++i) {
        const double dt = t[i] - t[i - 1];
        // Chosen so that the variance stays 1 at any spacing: exp(-2 dt / tau) from the previous
        // value plus sigma^2 adds up to 1. For dt = tau the weights are 0.368 and 0.930.
        const double sigma = std::sqrt(1 - std::exp(-2 * dt / tau));
        red[i] = std::exp(-dt / tau) * red[i - 1] + sigma * gasdev(cache, hooks);
    }
}

} // namespace redfit

// ---- the test ----------------------------------------------------------

namespace {

double sum1(const double *v, int n) {
    double s = 0;
    for (int i = 1; i <= n; ++i)
        s += v[i];
    return s;
}

} // namespace

Tredfitresult redfitcompute(const TarrayE &t, const TarrayE &x, int np, const Tredfitoptions &o,
                            const Trunhooks &hooks) {
    using namespace redfit;
    Tredfitresult r;
    r.options = o;
    // The status is still the default, refused, so an early return here already reports the right
    // state.
    if (const std::string refusal = redfitrefusal(t, np, o); !refusal.empty()) {
        dialogs().error(refusal);
        return r;
    }
    Tflags flags;
    // This thread asks the hooks; the other threads of the tables and the
    // spectra only look whether it heard stop.
    Tteampacer pacer(hooks);
    if (!pacer.ask(0)) {
        r.status = Tredfitstatus::stopped;
        return r;
    }
    // The tables of 6000 points take seconds: asked between their rows.
    const Ttables tb = buildtables(t, np, o.ofac, redfithifac, o.n50, o.iwin, o.threads, [&] { return pacer.goon(0); });
    if (pacer.stopped()) {
        r.status = Tredfitstatus::stopped;
        return r;
    }
    const double avgdt = tb.sz.avgdt, df = tb.sz.df;
    const int nout = tb.sz.nfreq;
    r.nout = nout;
    r.nseg = tb.sz.nseg;
    r.freq = TarrayE(nout + 1);
    r.gxx = TarrayE(nout + 1);
    for (int i = 1; i <= nout; ++i)
        r.freq[i] = (i - 1) * df;
    spectr(tb, x, r.gxx);
    // The area under the spectrum serves as the data's variance. The surrogates and the
    // theoretical curve are all scaled to this one number, so they can be compared with gxx
    // directly.
    const double varx = df * sum1(r.gxx.data(), nout);
    r.varx = varx;

    const double tau = gettau(t, x, np, o.n50, flags);
    if (flags.ierr == 1) {
        dialogs().error("Error in GETTAU");
        r.status = Tredfitstatus::gettaufailed;
        return r;
    }
    r.tau = tau;

    // The surrogates: series drawn one after the other in blocks of 100,
    // the spectra of a block side by side, each row scaled to the data's
    // variance, then summed in order.
    const int nsim = o.mctest ? redfitnsim : 1;
    // Even without Monte Carlo one surrogate is drawn, because the bias correction needs an
    // average spectrum; it then rests on that single series.
    const int nrows = o.mctest ? nsim : 1;
    TarrayEE grr(nrows + 1, nout + 1);
    TarrayE sum(nout + 1);
    Tgasdev cache;
    constexpr int block = 100;
    // These buffers are reused by every block, so the results of a block must be copied or summed
    // before the next one begins.
    std::vector<TarrayE> reds(static_cast<std::size_t>(std::min(block, nsim)), TarrayE(np + 1));
    std::vector<TarrayE> works(reds.size(), TarrayE(nout + 1));
    const int nthreads = o.threads > 0 ? o.threads
                                       : threadsfor(2.0 * o.n50 * tb.sz.nseg * nout * std::min(block, nsim), 2.0e6);
    // A block's spectra of a long series take seconds: the hooks are asked
    // by time between its frequencies, on this thread, the per cent
    // counting the block's frequencies done.
    std::atomic<int> freqsdone{0};
    int k0 = 1, kn = 0;
    const std::function<bool()> ask = [&] {
        return pacer.goon([&] {
            // Example: in the block 101..200 with half the frequencies done, 100 + 50 of 1000
            // series count, which is 15 per cent. k0 and kn are captured by reference and must be
            // current before each batch.
            const double inblock = static_cast<double>(kn - k0 + 1) * freqsdone.fetch_add(0) / nout;
            return 100.0 * (k0 - 1 + inblock) / nsim;
        });
    };
    for (; k0 <= nsim; k0 += block) {
        kn = std::min(nsim, k0 + block - 1);
        freqsdone = 0;
        if (!pacer.goon(static_cast<int>(static_cast<int64_t>(k0 - 1) * 100 / nsim))) {
            r.status = Tredfitstatus::stopped;
            return r;
        }
        // Drawn on this thread and strictly in order, since each call uses up uniforms and the
        // cached deviate. That fixes the random sequence whatever the number of threads.
        for (int k = k0; k <= kn; ++k)
            makear1(t, np, tau, reds[static_cast<std::size_t>(k - k0)], cache, hooks);
        std::vector<const TarrayE *> in;
        std::vector<TarrayE *> out;
        for (int k = k0; k <= kn; ++k) {
            in.push_back(&reds[static_cast<std::size_t>(k - k0)]);
            out.push_back(&works[static_cast<std::size_t>(k - k0)]);
        }
        spectrbatch(tb, in, out, nthreads, [&] {
            const bool go = ask();
            freqsdone.fetch_add(1, std::memory_order_relaxed);
            return go;
        });
        // Must come before the results are used, as a stopped batch leaves works partly old or
        // unfilled.
        if (pacer.stopped()) {
            r.status = Tredfitstatus::stopped;
            return r;
        }
        for (int k = k0; k <= kn; ++k) {
            const TarrayE &work = works[static_cast<std::size_t>(k - k0)];
            double *g = grr[o.mctest ? k : 1].data();
            for (int i = 1; i <= nout; ++i)
                g[i] = work[i];
        }
        for (int k = k0; k <= kn; ++k) {
            const double *g0 = grr[o.mctest ? k : 1].data();
            // Gives every surrogate the same area as the data's spectrum, so the levels reflect
            // the shape of red noise and not the chance variance of a single draw.
            const double s = varx / (df * sum1(g0, nout));
            if (o.mctest) {
                double *g = grr[k].data();
                for (int i = 1; i <= nout; ++i) {
                    g[i] *= s;
                    sum[i] += g[i];
                }
            } else {
                for (int i = 1; i <= nout; ++i)
                    sum[i] += s * g0[i];
            }
        }
    }

    TarrayE avg(nout + 1);
    for (int i = 1; i <= nout; ++i)
        avg[i] = sum[i] / nsim;
    // Every summed row already had the area varx, so this factor differs from 1 only by rounding.
    const double avgscale = varx / (df * sum1(avg.data(), nout));
    for (int i = 1; i <= nout; ++i)
        avg[i] *= avgscale;

    // The theoretical AR(1) spectrum with the fitted persistence, scaled to
    // the data's variance.
    const double rho = std::exp(-avgdt / tau);
    // The curve is stretched so that its cosine reaches pi at the last frequency of the grid. For
    // rho = 0.5 it falls from 0.75 / 0.25 = 3 at frequency 0 to 0.75 / 2.25 = 0.333 there, before
    // scaling.
    const double fnyq = r.freq[nout];
    r.gredth = TarrayE(nout + 1);
    for (int i = 1; i <= nout; ++i)
        r.gredth[i] = (1 - rho * rho) / (1 - 2 * rho * std::cos(pi * r.freq[i] / fnyq) + rho * rho);
    const double thscale = varx / (df * sum1(r.gredth.data(), nout));
    for (int i = 1; i <= nout; ++i)
        r.gredth[i] *= thscale;

    r.corr = TarrayE(nout + 1);
    r.gxxc = TarrayE(nout + 1);
    for (int i = 1; i <= nout; ++i) {
        // The ratio shows how much uneven sampling and windowing distort a spectrum whose true
        // shape is known. Where the surrogates average 3 against a theoretical 2, corr is 1.5, and
        // a data value of 6 becomes 4.
        r.corr[i] = avg[i] / r.gredth[i];
        r.gxxc[i] = r.gxx[i] / r.corr[i];
    }

    for (TarrayE *v : {&r.ci80, &r.ci90, &r.ci95, &r.ci99})
        *v = TarrayE(nout + 1);
    if (o.mctest) {
        // With 1000 surrogates these are the 800th, 900th, 950th and 990th smallest values.
        const int i80 = static_cast<int>(nsim * 0.80), i90 = static_cast<int>(nsim * 0.90);
        const int i95 = static_cast<int>(nsim * 0.95), i99 = static_cast<int>(nsim * 0.99);
        TarrayE column(nsim + 1);
        // Each frequency is ranked on its own, so the levels hold point by point and not for the
        // spectrum as a whole.
        for (int i = 1; i <= nout; ++i) {
            for (int k = 1; k <= nsim; ++k)
                column[k] = grr[k][i];
            heapsortvec(nsim, column);
            // Divided by the same correction as the data's spectrum, so that the levels belong
            // with gxxc and not with gxx.
            r.ci80[i] = column[i80] / r.corr[i];
            r.ci90[i] = column[i90] / r.corr[i];
            r.ci95[i] = column[i95] / r.corr[i];
            r.ci99[i] = column[i99] / r.corr[i];
        }
    }

    r.dof = getdof(o.iwin, o.n50);
    const double dof = r.dof;
    r.fac80 = chi2inv(dof, 0.20, flags.ierr) / dof;
    r.fac90 = chi2inv(dof, 0.10, flags.ierr) / dof;
    r.fac95 = chi2inv(dof, 0.05, flags.ierr) / dof;
    r.fac99 = chi2inv(dof, 0.01, flags.ierr) / dof;
    if (flags.ierr != 1) {
        // With this false-alarm level about one point per segment length exceeds the limit by
        // chance; nseg = 64 gives 1/64 = 0.0156.
        r.alphacrit = 1.0 / r.nseg;
        r.faccrit = chi2inv(dof, r.alphacrit, flags.ierr) / dof;
    }
    if (flags.ierr == 1) {
        r.status = Tredfitstatus::chi2failed;
        return r;
    }

    // Runs of the sign of the corrected spectrum against the theoretical
    // one, and the 5% interval of their number.
    auto sgn = [](double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; };
    r.runs = 1;
    // A new run starts wherever the sign differs from that of the previous frequency. An exact 0
    // is a sign of its own, so passing through it counts as two changes.
    for (int i = 2; i <= nout; ++i)
        r.runs += sgn(r.gxxc[i] - r.gredth[i]) != sgn(r.gxxc[i - 1] - r.gredth[i - 1]);
    const double h = std::sqrt(nout / 2.0);
    // nearbyint rounds halves to even in the default rounding mode.
    r.runslow = static_cast<int>(std::nearbyint(std::pow(h * 1.0088719 - 0.79557086, 2)));
    // For nout = 65, h is 5.70, and the two bounds come to 24.56 and 41.38, rounded to 25 and 41.
    r.runshigh = static_cast<int>(std::nearbyint(std::pow(h * 0.9955133 + 0.75751462, 2)));
    r.runsshown = o.iwin == 0 && o.ofac == 1 && o.n50 == 1 && o.mctest;
    r.bandwidth = winbw(o.iwin, r.freq[2] - r.freq[1], o.ofac);
    r.status = Tredfitstatus::ok;
    return r;
}
