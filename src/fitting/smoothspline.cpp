/*
 * Fits a cubic smoothing spline to points with uncertainties, evaluates it, and finds a smoothing
 * factor by leaving points out. splineprepare turns columns into checked, sorted data with
 * distinct x; splinefit scales these, has smooth solve for the spline and stores the pieces that
 * splinevalue reads through ppvalu and interv. crossvalidate repeats the solve for a series of
 * factors and returns the one that predicts left-out points best. Inside smooth, setupq runs once
 * and chol1d once for each trial p. Arrays count from 1, so n values need length n + 1.
 */
#include "fitting/smoothspline.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "numlib/descriptive.h"
#include "numlib/parallel.h"
#include "numlib/powerscale.h"
#include "platform/dialogs.h"
#include "sheet/extraction.h"

namespace {

// The secant iteration converges in a handful of rounds where it converges
// at all; more means it is cycling.
constexpr int maxsecantrounds = 100;

// Storage of the right shape is kept, so repeated fits of the same size allocate nothing. Columns
// 1 to 4 of a and 1 to 7 of v are used.
void sizefor(Tsmoothfit &fit, int n) {
    if (fit.a.length() != n + 1 || fit.a.rowlength() != 5)
        fit.a.setlength(n + 1, 5);
    if (fit.v.length() != n + 1 || fit.v.rowlength() != 8)
        fit.v.setlength(n + 1, 8);
}

// 36 * sum (a[i][1] dy_i)^2: the weighted sum of squares of the solve with
// p = 0, before the factor 1/(1 + q)^2.
double weightedsquares(const TarrayDD &a, const TarrayE &dy, int n) {
    double s = 0;
    for (int i = 1; i <= n; ++i) {
        const double t = a[i][1] * dy[i];
        s += t * t;
    }
    return 36.0 * s;
}

} // namespace

// Prepares what does not depend on p: gaps in v[.][4], weighted second differences in v[.][1..3],
// the three bands of their products in v[.][5..7], and the changes of slope in a[.][4]. Needs n >=
// 3 and strictly increasing x, since it divides by the gaps.
void setupq(const TarrayE &x, const TarrayE &dy, const TarrayE &y, int n, TarrayDD &v, TarrayDD &a) {
    const int npm1 = n - 1;
    v[1][4] = x[2] - x[1];
    for (int i = 2; i <= npm1; ++i) {
        v[i][4] = x[i + 1] - x[i];
        // With x = 0, 1, 3 and dy = 1 row 2 becomes 1, -1.5, 0.5, and v[2][5] = 1 + 2.25 + 0.25 =
        // 3.5.
        v[i][1] = dy[i - 1] / v[i - 1][4];
        v[i][2] = -dy[i] / v[i][4] - dy[i] / v[i - 1][4];
        v[i][3] = dy[i + 1] / v[i][4];
    }
    // The elimination in chol1d reaches row n at its last step, so this entry needs a defined
    // value.
    v[n][1] = 0;
    for (int i = 2; i <= npm1; ++i)
        v[i][5] = v[i][1] * v[i][1] + v[i][2] * v[i][2] + v[i][3] * v[i][3];
    // The off-diagonal bands multiply neighbouring rows, so they wait until the rows are complete.
    for (int i = 3; i <= npm1; ++i)
        v[i - 1][6] = v[i - 1][2] * v[i][1] + v[i - 1][3] * v[i][2];
    v[npm1][6] = 0;
    for (int i = 4; i <= npm1; ++i)
        v[i - 2][7] = v[i - 2][3] * v[i][1];
    // No row lies two beyond these, so the second band ends in zeros and the last elimination step
    // takes nothing from row n.
    v[npm1 - 1][7] = 0;
    v[npm1][7] = 0;
    // y = 0, 2, 2 at x = 0, 1, 3 has slopes 2 and 0, so a[2][4] = -2.
    double prev = (y[2] - y[1]) / v[1][4];
    for (int i = 2; i <= npm1; ++i) {
        const double diff = (y[i + 1] - y[i]) / v[i][4];
        a[i][4] = diff - prev;
        prev = diff;
    }
}

// Solves the symmetric banded system for a given p and leaves the solution in a[.][3] and its
// weighted-out differences in a[.][1]. It overwrites v[.][1..3] but not columns 4 to 7, nor
// a[.][4], so it can be called again with another p after a single setupq.
void chol1d(double p, TarrayDD &v, int n, TarrayDD &a) {
    const int nm1 = n - 1;
    const int npm2 = n - 2;
    const double six1mp = 6.0 * (1.0 - p);
    const double twop = 2.0 * p;
    // p blends two matrices: p = 1 leaves the interpolation part, p = 0 the smoothing part. For
    // gaps 1 and 2 and dy = 1 the diagonal is 6 at p = 1 and 6 * 3.5 = 21 at p = 0.
    for (int i = 2; i <= nm1; ++i) {
        v[i][1] = six1mp * v[i][5] + twop * (v[i - 1][4] + v[i][4]);
        v[i][2] = six1mp * v[i][6] + p * v[i][4];
        v[i][3] = six1mp * v[i][7];
    }
    // Three points have one interior unknown, so the system is a single division: -2 / 6 = -0.3333
    // for the example at p = 1.
    if (npm2 < 2) {
        a[1][3] = 0;
        a[2][3] = a[2][4] / v[2][1];
        a[3][3] = 0;
    } else {
        // Factors the matrix in place without exchanging rows: column 1 becomes the diagonal,
        // columns 2 and 3 the multipliers. Each entry is replaced by its ratio only after the rows
        // below have used the old value.
        for (int i = 2; i <= npm2; ++i) {
            double ratio = v[i][2] / v[i][1];
            v[i + 1][1] -= ratio * v[i][2];
            v[i + 1][2] -= ratio * v[i][3];
            v[i][2] = ratio;
            ratio = v[i][3] / v[i][1];
            v[i + 2][1] -= ratio * v[i][3];
            v[i][3] = ratio;
        }
        // The zeros stand for the missing neighbours before row 2, so the forward pass needs no
        // special first step.
        a[1][3] = 0;
        v[1][3] = 0;
        a[2][3] = a[2][4];
        for (int i = 2; i <= npm2; ++i)
            a[i + 1][3] = a[i + 1][4] - v[i][2] * a[i][3] - v[i - 1][3] * a[i - 1][3];
        // The back substitution reads two rows ahead and meets row n first. The zeros at both ends
        // also make the spline's second derivative vanish there.
        a[n][3] = 0;
        a[nm1][3] = a[nm1][3] / v[nm1][1];
        for (int i = npm2; i >= 2; --i)
            a[i][3] = a[i][3] / v[i][1] - a[i + 1][3] * v[i][2] - a[i + 2][3] * v[i][3];
    }
    // Differences the slopes of a[.][3]. For 0, -1/3, 0 over gaps 1 and 2 the slopes are -1/3 and
    // 1/6, giving -1/3, 1/2, -1/6, which add up to 0.
    double prev = 0;
    for (int i = 2; i <= n; ++i) {
        a[i][1] = (a[i][3] - a[i - 1][3]) / v[i - 1][4];
        a[i - 1][1] = a[i][1] - prev;
        prev = a[i][1];
    }
    a[n][1] = -a[n][1];
}

// Finds the smoothest spline whose weighted squared deviations from y add up to at most about S; S
// <= 0 interpolates. Needs n >= 2 and strictly increasing x. On success row i of fit.a holds the
// value and first three derivatives at x[i]. After smoothstalled fit.a is not to be used as
// coefficients.
void smooth(const TarrayE &x, const TarrayE &y, const TarrayE &dy, int n, double S, Tsmoothfit &fit) {
    sizefor(fit, n);
    TarrayDD &a = fit.a;
    fit.err = smoothok;
    // Two points give a straight line; setupq and chol1d need an interior point.
    if (n == 2) {
        a[1][1] = y[1];
        a[2][1] = y[2];
        a[1][2] = (y[2] - y[1]) / (x[2] - x[1]);
        a[1][3] = 0;
        a[2][3] = 0;
        a[1][4] = 0;
        fit.p = 0;
        return;
    }
    TarrayDD &v = fit.v;
    setupq(x, dy, y, n, v, a);

    // These values serve S <= 0: p = 1 interpolates and factor 0 returns y unchanged below.
    double p = 1.0, factor = 0.0;
    if (S > 0) {
        // p = 0 is the weighted least-squares line. If its deviations already fit within S,
        // nothing smoother exists and the search is skipped.
        p = 0;
        chol1d(p, v, n, a);
        const double sf0 = weightedsquares(a, dy, n);
        factor = 6.0;
        if (sf0 > S) {
            double utru = 0;
            // Three times the integral of the square of the piecewise linear function through
            // a[.][3]; it supplies the derivative for the first step of the search.
            for (int i = 2; i <= n; ++i)
                utru += v[i - 1][4] * (a[i - 1][3] * (a[i - 1][3] + a[i][3]) + a[i][3] * a[i][3]);
            // The search runs on 1/sqrt(sf), which is much nearer to a straight line in q than sf
            // itself, so secant steps converge fast.
            const double ooss = 1.0 / std::sqrt(S);
            double oosf = 1.0 / std::sqrt(sf0);
            // A Newton step from q = 0. As sf0 > S here, oosf < ooss and q comes out positive.
            double q = -(oosf - ooss) * sf0 / (6.0 * utru * oosf);
            double prevq = 0, prevsf = oosf;
            for (int round = 1;; ++round) {
                // q from 0 to infinity maps to p from 0 to 1: q = 3 gives p = 0.75.
                p = q / (1.0 + q);
                chol1d(p, v, n, a);
                const double sf = weightedsquares(a, dy, n) / ((1.0 + q) * (1.0 + q));
                // One per cent is close enough: S = 50 accepts 49.5 to 50.5.
                if (std::abs(sf - S) <= 0.01 * S)
                    break;
                oosf = 1.0 / std::sqrt(sf);
                // Equal successive values would make the secant step divide by zero, and a value
                // that is not finite would never satisfy the test above.
                if (oosf == prevsf || round >= maxsecantrounds || !std::isfinite(sf) || !std::isfinite(q)) {
                    fit.err = smoothstalled;
                    fit.p = p;
                    return;
                }
                const double qnew = q - (q - prevq) / (oosf - prevsf) * (oosf - ooss);
                prevq = q;
                prevsf = oosf;
                q = qnew;
            }
            p = q / (1.0 + q);
            // This is 6 * (1 - p): 1.5 for q = 3.
            factor = 6.0 / (1.0 + q);
        }
    } else {
        chol1d(p, v, n, a);
    }
    fit.p = p;
    // Turns the solver's unknowns into values and second derivatives. The next loop reads row i +
    // 1 of both, so this one has to finish first.
    for (int i = 1; i <= n; ++i) {
        a[i][1] = y[i] - factor * dy[i] * dy[i] * a[i][1];
        a[i][3] = 6.0 * p * a[i][3];
    }
    // Row n starts no piece, so it gets no slope or third derivative; the finiteness test below
    // therefore looks at its columns 1 and 3 alone. For y = 0, 2, 2 at x = 0, 1, 3 interpolated,
    // the second derivative at 1 is -2, and the first slope is 2 + 1/3.
    for (int i = 1; i < n; ++i) {
        const double h = v[i][4];
        a[i][4] = (a[i + 1][3] - a[i][3]) / h;
        a[i][2] = (a[i + 1][1] - a[i][1]) / h - (a[i][3] + a[i][4] / 3.0 * h) / 2.0 * h;
    }
    // Uncertainties so far below the values that their squares vanish beside
    // them leave the solve singular: no spline rather than one of NaN.
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= 4; ++j)
            if ((i < n || j == 1 || j == 3) && !std::isfinite(a[i][j])) {
                fit.err = smoothstalled;
                return;
            }
}

// Swaps the indices to c[derivative + 1][piece], the layout ppvalu and monotone read. n points
// make n - 1 pieces, so row n is left out. The entries stay derivatives, not divided by
// factorials.
void smoothcoefficients(const TarrayDD &a, int n, TarrayDD &c) {
    if (c.length() != 5 || c.rowlength() != n + 1)
        c.setlength(5, n + 1);
    for (int i = 1; i < n; ++i)
        for (int j = 1; j <= 4; ++j)
            c[j][i] = a[i][j];
}

// Finds the piece that holds x among ascending breaks. mflag is -1 left of the breaks, 0 within, 1
// right of them. With breaks 0, 1, 3, x = 2 and x = 3 give piece 2 with 0, x = 5 piece 2 with 1, x
// = -1 piece 1 with -1. ilo is the caller's hint, kept between calls so that nearby x are found
// quickly.
int interv(const TarrayE &xi, int lxi, double x, int &ilo, int &mflag) {
    // At or beyond the last break: the last piece that has length.
    auto atright = [&] {
        mflag = x == xi[lxi] ? 0 : 1;
        int left = lxi;
        while (left > 1) {
            --left;
            if (xi[left] < xi[lxi])
                break;
        }
        return left;
    };
    // Keeps xi[lo] <= x < xi[hi] while halving, and ends when lo and hi are neighbours.
    auto bisect = [&](int lo, int hi) {
        for (;;) {
            const int middle = (lo + hi) / 2;
            if (middle == lo) {
                ilo = lo;
                mflag = 0;
                return lo;
            }
            if (x >= xi[middle])
                lo = middle;
            else
                hi = middle;
        }
    };
    if (ilo < 1)
        ilo = 1;
    int ihi = ilo + 1;
    // A hint at or past the last piece is pulled back to it, unless x lies at or beyond the last
    // break.
    if (ihi >= lxi) {
        if (x >= xi[lxi])
            return atright();
        if (lxi <= 1) {
            mflag = -1;
            return 1;
        }
        ilo = lxi - 1;
        ihi = lxi;
    }
    if (x >= xi[ihi]) {
        // Walks right with doubling steps: from piece 1 the brackets are 2 to 3, 3 to 5, 5 to 9. A
        // distant x thus costs a logarithmic number of comparisons.
        for (int step = 1;;) {
            ilo = ihi;
            ihi = ilo + step;
            if (ihi >= lxi) {
                if (x >= xi[lxi])
                    return atright();
                ihi = lxi;
                break;
            }
            if (x < xi[ihi])
                break;
            step *= 2;
        }
        return bisect(ilo, ihi);
    }
    // The hint was right already, so no search is needed.
    if (x >= xi[ilo]) {
        mflag = 0;
        return ilo;
    }
    // The same walk to the left: from 10 the brackets are 9 to 10, 7 to 9, 3 to 7.
    for (int step = 1;;) {
        ihi = ilo;
        ilo = ihi - step;
        if (ilo <= 1) {
            ilo = 1;
            if (x < xi[1]) {
                mflag = -1;
                return 1;
            }
            break;
        }
        if (x >= xi[ilo])
            break;
        step *= 2;
    }
    return bisect(ilo, ihi);
}

// Value, or derivative jderiv, at x of a spline with l pieces of order k (4 for a cubic). Outside
// the breaks the end piece is continued. ilo is passed on to interv as its hint.
double ppvalu(const TarrayE &xi, const TarrayDD &c, int l, int k, double x, int jderiv, int &ilo) {
    double value = 0;
    // A derivative of order k or higher of such a piece is zero.
    double fmmjdr = k - jderiv;
    if (fmmjdr <= 0)
        return value;
    int mflag = 0;
    const int i = interv(xi, l + 1, x, ilo, mflag);
    const double h = x - xi[i];
    // Nested multiplication that works in the factorials as it goes. For a cubic value it forms
    // c4, then c4 / 3 * h + c3, that / 2 * h + c2, and that * h + c1.
    for (int m = k; fmmjdr > 0; --m, fmmjdr -= 1)
        value = value / fmmjdr * h + c[m][i];
    return value;
}

// Tells whether the spline keeps one direction over its l pieces. It first compares the signs of
// the slopes at the breaks, then looks for a zero slope inside each piece. A slope that merely
// touches zero there also counts as a failure, while a constant spline passes.
bool monotone(const TarrayE &xi, const TarrayDD &c, int l) {
    const double d = c[2][1];
    for (int i = 2; i <= l; ++i)
        if ((d < 0 && c[2][i] > 0) || (d > 0 && c[2][i] < 0))
            return false;
    for (int i = 1; i <= l; ++i) {
        const double w = xi[i + 1] - xi[i];
        const double c2 = c[2][i], c3 = c[3][i], c4 = c[4][i];
        auto inside = [w](double h) { return h >= 0 && h < w; };
        if (c4 != 0) {
            // The slope in a piece is c2 + c3 h + c4 h^2 / 2. With 1, -2, 2 the discriminant is 0
            // and the root h = 1: a piece of width 2 fails, one of width 1 passes, because its
            // right end belongs to the next piece.
            const double disc = c3 * c3 - 2.0 * c2 * c4;
            if (disc >= 0) {
                const double r = std::sqrt(disc);
                if (inside((-c3 - r) / c4) || inside((-c3 + r) / c4))
                    return false;
            }
        } else if (c3 != 0) {
            if (inside(-c2 / c3))
                return false;
        }
    }
    return true;
}

namespace {

// What one thread needs to score candidates: the left-out copies and one fit.
struct Tcrossvalwork {
    TarrayE x, y, dy;
    Tsmoothfit fit;
    TarrayDD c;
};

// The root of the summed squared prediction errors of candidate SF, or
// MISSING when a fit fails or, with monotoneonly, is not monotone. goon is
// asked before each left-out fit (a candidate of 10^4 points makes 10^4 of
// them); false ends the scoring with MISSING.
double crossvalscore(const TarrayE &x, const TarrayE &y, const TarrayE &dy, int n, bool monotoneonly, double SF,
                     Tcrossvalwork &w, const std::function<bool()> &goon) {
    const int m = n - 1;
    if (w.x.length() != m + 1) {
        w.x.setlength(m + 1);
        w.y.setlength(m + 1);
        w.dy.setlength(m + 1);
    }
    double score = 0;
    // The first and last points stay in: without them the spline would have to be extrapolated to
    // predict them.
    for (int i = 2; i <= n - 1; ++i) {
        if (!goon())
            return MISSING;
        // Packs the other points without a gap: with n = 5 and i = 3 points 1, 2, 4, 5 go to
        // places 1 to 4.
        for (int j = 1, k = 1; j <= n; ++j) {
            if (j == i)
                continue;
            w.x[k] = x[j];
            w.y[k] = y[j];
            w.dy[k] = dy[j];
            ++k;
        }
        // The limit grows with the number of points, so SF is the allowed root mean square
        // deviation in units of dy: SF = 0.5 with 8 points gives S = 2.
        smooth(w.x, w.y, w.dy, m, SF * SF * m, w.fit);
        if (w.fit.err != smoothok)
            return MISSING;
        smoothcoefficients(w.fit.a, m, w.c);
        if (monotoneonly && !monotone(w.x, w.c, m - 1))
            return MISSING;
        int ilo = 1;
        const double pred = ppvalu(w.x, w.c, m - 1, 4, x[i], 0, ilo);
        score += (pred - y[i]) * (pred - y[i]);
    }
    return std::sqrt(score);
}

} // namespace

// Returns the factor with the lowest score, 0 for n <= 2, where no interior point can be left out,
// and -1 when stopped or when no candidate could be scored.
double crossvalidate(const TarrayE &xdata, const TarrayE &ydata, const TarrayE &dydata, int n, bool monotoneonly,
                     const Trunhooks &hooks, int threads) {
    if (n <= 2)
        return 0;
    // Scored on x and on y with dy divided by powers of two: the same factor
    // wins, and no squared error of huge or tiny data overflows or vanishes.
    TarrayE x = xdata, y = ydata, dy = dydata;
    powerscale(x);
    // y and dy share one exponent because their ratio decides the smoothing; x may have its own.
    const int ey = powerscaleexponent(y, dy);
    powerscaleby(y, ey);
    powerscaleby(dy, ey);
    if (threads <= 0)
        threads = threadsfor(double(crossvalcandidates) * n * n * 50.0, 1.0e6);
    threads = std::max(1, std::min(threads, crossvalcandidates));
    std::vector<Tcrossvalwork> work(static_cast<std::size_t>(threads));
    std::vector<double> scores(crossvalcandidates, MISSING);
    // Blocks of candidates; within a block every candidate writes only its
    // own score. A candidate of many points takes seconds: the hooks are
    // asked by time before each of its left-out fits, on this thread, with
    // the per cent of the candidates scored; the other threads leave once
    // they have said stop.
    const int block = std::max(threads, 8);
    Tpacer pacer(hooks);
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> scored{0};
    // Threads other than the caller merely look at the stop state; the hooks themselves are called
    // from the calling thread.
    const std::function<bool()> goon = [&] {
        if (std::this_thread::get_id() != caller)
            return !pacer.stopped();
        return pacer.goon([&] { return 100 * scored.load(std::memory_order_relaxed) / crossvalcandidates; });
    };
    for (int first = 0; first < crossvalcandidates; first += block) {
        const int count = std::min(block, crossvalcandidates - first);
        if (threads == 1) {
            for (int k = first; k < first + count; ++k) {
                scores[static_cast<std::size_t>(k)] =
                    crossvalscore(x, y, dy, n, monotoneonly, crossvalstep * k, work[0], goon);
                scored.fetch_add(1, std::memory_order_relaxed);
            }
        } else {
            // Each share of the block takes one working store of its own.
            std::atomic<int> next{first};
            parallelrows(std::min(threads, count), std::min(threads, count), [&](int32_t t) {
                Tcrossvalwork &w = work[static_cast<std::size_t>(t - 1)];
                // The shared counter hands out each candidate once, so a slow one does not hold up
                // the rest of the block.
                for (int k = next.fetch_add(1); k < first + count; k = next.fetch_add(1)) {
                    scores[static_cast<std::size_t>(k)] =
                        crossvalscore(x, y, dy, n, monotoneonly, crossvalstep * k, w, goon);
                    scored.fetch_add(1, std::memory_order_relaxed);
                }
            });
        }
        // Candidates cut short hold MISSING, so after a stop the incomplete scores are dropped
        // instead of compared.
        if (!pacer.goon(100 * scored.load(std::memory_order_relaxed) / crossvalcandidates))
            return -1;
    }
    // A failed candidate never wins, since MISSING is not below the starting value; this relies on
    // MISSING exceeding real scores. Of equal scores the smaller factor stays.
    double best = MISSING, bestSF = 0;
    for (int k = 0; k < crossvalcandidates; ++k) {
        const double s = scores[static_cast<std::size_t>(k)];
        if (s < best) {
            best = s;
            bestSF = crossvalstep * k;
        }
    }
    return best == MISSING ? -1 : bestSF;
}

// Joins points of equal x, which the spline's gaps do not allow, and returns how many remain. xs
// must be sorted, with index[k] the place of xs[k] in y and dy. Values 3 and 5 at one x with dy =
// 1 become 4 with dy 0.7071.
int mergeequalx(int n, const TarrayE &xs, const TarrayE &index, const TarrayE &y, const TarrayE &dy, TarrayE &xred,
                TarrayE &yred, TarrayE &dyred) {
    xred.setlength(n + 1);
    yred.setlength(n + 1);
    dyred.setlength(n + 1);
    int m = 0;
    for (int k = 1; k <= n;) {
        int end = k;
        while (end < n && xs[end + 1] == xs[k])
            ++end;
        ++m;
        xred[m] = xs[k];
        const int first = static_cast<int>(index[k]);
        if (end == k) {
            yred[m] = y[first];
            dyred[m] = std::abs(dy[first]);
        } else {
            // Weights (smallest dy / dy)^2, at most 1 and their sum at least
            // 1: the weighted mean and 1/sqrt(sum 1/dy^2) = smallest dy /
            // sqrt(sum), whatever the size of the uncertainties.
            double least = std::abs(dy[static_cast<int>(index[k])]);
            for (int j = k + 1; j <= end; ++j)
                least = std::min(least, std::abs(dy[static_cast<int>(index[j])]));
            double sw = 0, swy = 0;
            for (int j = k; j <= end; ++j) {
                const int p = static_cast<int>(index[j]);
                // For dy 1 and 2 the weights are 1 and 0.25: y = 3 and 5 give 4.25 / 1.25 = 3.4
                // with uncertainty 1 / sqrt(1.25) = 0.894.
                const double r = least / dy[p];
                const double w = r * r;
                sw += w;
                swy += w * y[p];
            }
            yred[m] = swy / sw;
            dyred[m] = least / std::sqrt(sw);
        }
        k = end + 1;
    }
    xred.setlength(m + 1);
    yred.setlength(m + 1);
    dyred.setlength(m + 1);
    return m;
}

// Reads the columns by position: x, y, uncertainties of y, x values to interpolate at, lower and
// upper x boundaries, and a seventh read into dy2. The first two are required. A refusal shows its
// message and returns false, with d possibly half filled.
bool splineprepare(const Tcolumns &c, Tsplinedata &d) {
    d = Tsplinedata{};
    d.ncols = c.numcolumns;
    if (d.ncols < 2) {
        dialogs().error("At least two columns must be selected");
        return false;
    }
    auto col = [&](int k) -> const Tcolumn & { return *c.columnlist[static_cast<std::size_t>(k - 1)]; };
    const Tcolumn &cx = col(1), &cy = col(2);
    // Compares column k with the y column and reports a difference itself, so callers just return.
    auto unequal = [&](int k) {
        if (col(k).nall == cy.nall)
            return false;
        dialogs().error("Unequal numbers of points");
        return true;
    };
    if (unequal(1))
        return false;
    const int nall = cy.nall;
    d.rows.setlength(nall + 1);
    d.x.setlength(nall + 1);
    d.y.setlength(nall + 1);
    // Rows lacking x or y are dropped; d.rows remembers where the kept ones came from, so that
    // later columns are read at the same rows.
    for (int r = 1; r <= nall; ++r)
        if (cx.vec[r] != MISSING && cy.vec[r] != MISSING) {
            ++d.npoints;
            d.rows[d.npoints] = r;
            d.x[d.npoints] = cx.vec[r];
            d.y[d.npoints] = cy.vec[r];
        }
    const int np = d.npoints;
    d.rows.setlength(np + 1);
    d.x.setlength(np + 1);
    d.y.setlength(np + 1);
    d.dy.setlength(np + 1);

    // A column read at the kept rows, a missing cell taking fallback(k).
    auto atrows = [&](const Tcolumn &cc, TarrayE &out, auto fallback) {
        out.setlength(np + 1);
        for (int k = 1; k <= np; ++k) {
            const double v = cc.vec[d.rows[k]];
            out[k] = v != MISSING ? v : fallback(k);
        }
    };
    if (d.ncols < 3) {
        // The spread of y divided by a power of two, multiplied back: the
        // squares of huge or tiny y neither overflow nor underflow.
        TarrayE ys = d.y;
        const int e = powerscale(ys);
        // Without a third column each point gets a tenth of the standard deviation of y. It is 0
        // when the y values are equal, which is refused at the end.
        const double s = std::ldexp(0.1 * vecstdev(ys), e);
        for (int k = 1; k <= np; ++k)
            d.dy[k] = s;
    } else {
        if (unequal(3))
            return false;
        const Tcolumn &cdy = col(3);
        if (cdy.n == 0) {
            dialogs().error("No values for variable " + cdy.name);
            return false;
        }
        // A missing uncertainty takes the column's mean.
        const double mean = vecmean(cdy.vec);
        atrows(cdy, d.dy, [mean](int) { return mean; });
        // Written as a negation so that a NaN is refused too. The weights divide by these values.
        for (int k = 1; k <= np; ++k)
            if (!(d.dy[k] > 0)) {
                dialogs().error("Uncertainties must be positive (row " + nameat(c.rownames, d.rows[k]) + ")");
                return false;
            }
    }
    // This column is a list of its own: its length may differ from y, and missing cells are
    // skipped.
    if (d.ncols >= 4) {
        const Tcolumn &ci = col(4);
        d.interpx.setlength(ci.nall + 1);
        for (int r = 1; r <= ci.nall; ++r)
            if (ci.vec[r] != MISSING)
                d.interpx[++d.ninterp] = ci.vec[r];
        d.interpx.setlength(d.ninterp + 1);
    }
    if (d.ncols == 5) {
        dialogs().error("Need additional column with x upper boundaries");
        return false;
    }
    if (d.ncols >= 6) {
        if (unequal(5) || unequal(6))
            return false;
        // A missing boundary becomes x itself, so it marks no extent on that side.
        atrows(col(5), d.dx1, [&](int k) { return d.x[k]; });
        atrows(col(6), d.dx2, [&](int k) { return d.x[k]; });
    }
    if (d.ncols >= 7) {
        if (unequal(7))
            return false;
        atrows(col(7), d.dy2, [](int) { return 0.0; });
    }

    // Sorting works on a copy, so d.x and d.y stay in row order. x = 3, 1, 2 gives xs = 1, 2, 3
    // and index = 2, 3, 1.
    TarrayE xs = d.x, index(np + 1);
    for (int k = 1; k <= np; ++k)
        index[k] = k;
    heapsortvec2(np, xs, index);
    d.npointsred = mergeequalx(np, xs, index, d.y, d.dy, d.xred, d.yred, d.dyred);
    if (d.npointsred < 2) {
        dialogs().error("At least two different x values must be given");
        return false;
    }
    // The default uncertainty is the same for each point, so the first one stands for them; the
    // check above ensures that it exists.
    if (d.ncols < 3 && !(d.dy[1] > 0)) {
        dialogs().error("All y values are equal");
        return false;
    }
    return true;
}

// Returns a copy divided by powers of two, with the exponents in ex and ey. Quantities along x
// share one exponent and those along y the other, which keeps ratios such as y to dy intact.
Tsplinedata splinescaled(const Tsplinedata &d, int &ex, int &ey) {
    ex = powerscaleexponent(d.xred);
    ey = powerscaleexponent(d.yred, d.dyred);
    Tsplinedata s = d;
    for (TarrayE *v : {&s.x, &s.dx1, &s.dx2, &s.interpx, &s.xred})
        powerscaleby(*v, ex);
    for (TarrayE *v : {&s.y, &s.dy, &s.dy2, &s.yred, &s.dyred})
        powerscaleby(*v, ey);
    return s;
}

// Solves in scaled units and stores breaks, coefficients and exponents in r before splinevalue is
// called, which needs them. When the fit fails it returns false before the evaluated values are
// renewed.
bool splinefit(const Tsplinedata &d, double SF, Tsplineresult &r) {
    const int n = d.npointsred;
    const Tsplinedata s = splinescaled(d, r.ex, r.ey);
    r.xs = s.xred;
    smooth(s.xred, s.yred, s.dyred, n, SF * SF * n, r.fit);
    if (r.fit.err != smoothok)
        return false;
    smoothcoefficients(r.fit.a, n, r.coefsm);
    // One hint serves both loops, so a search starts from the piece found last.
    int ilo = 1;
    r.expy.setlength(d.npoints + 1);
    // Covers the points as given, including those merged for the fit, in row order.
    for (int j = 1; j <= d.npoints; ++j)
        r.expy[j] = splinevalue(d, r, d.x[j], ilo);
    r.interpy.setlength(d.ninterp + 1);
    for (int k = 1; k <= d.ninterp; ++k)
        r.interpy[k] = splinevalue(d, r, d.interpx[k], ilo);
    // Three interpolated values have two differences, at places 1 and 2, so ninterp is the length
    // needed; max keeps it at 1 when there are none.
    r.diff.setlength(std::max(d.ninterp, 1));
    for (int k = 1; k < d.ninterp; ++k)
        r.diff[k] = r.interpy[k + 1] - r.interpy[k];
    return true;
}

// Takes x and returns y in the data's own units. With ex = 3 and ey = 2, x = 12 is looked up as
// 1.5 and a result of 0.75 comes back as 3.
double splinevalue(const Tsplinedata &d, const Tsplineresult &r, double x, int &ilo) {
    return std::ldexp(ppvalu(r.xs, r.coefsm, d.npointsred - 1, 4, std::ldexp(x, -r.ex), 0, ilo), r.ey);
}
