// The cubic smoothing spline of de Boor, "A Practical Guide to Splines"
// (1978), chapter XIV: routines SMOOTH, SETUPQ and CHOL1D, with the revised
// SMOOTH that runs Reinsch's secant iteration on 1/sqrt(weighted sum of
// squares); its evaluation in piecewise-polynomial form (PPVALU with the
// interval search INTERV); a test of monotonicity; the leave-one-out
// cross-validation of the smoothing factor; and the preparation of the
// smoothing spline window's columns.
//
// Conventions: 1-based vectors and matrices (element 0 unused). The fit
// minimises p * sum((y_i - f(x_i))/dy_i)^2 + (1 - p) * integral f''^2 under
// de Boor's bound S on the weighted sum of squares; the user's smoothing
// factor SF maps to S = SF^2 * n. Every solve is banded and linear in n.
// Accuracy: the interpolating (S = 0) and straight-line ends are exact up to
// rounding; in between the secant iteration stops once the weighted sum of
// squares is within 1 % of S.
#pragma once

#include <string>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

struct Tcolumns;

// The failure flag of smooth.
enum Tsmootherror : int {
    smoothok = 0,
    smoothstalled = 1, // the secant iteration stalled, ran 100 rounds or left the finite numbers
};

// One fit and its working storage (kept between calls, so repeated fits of
// the same size allocate nothing).
struct Tsmoothfit {
    // Rows 1..n, columns 1..4 after a successful fit: a[i][1] = f(x_i),
    // a[i][3] = f''(x_i); for i < n a[i][2] = f'(x_i) and a[i][4] = f''' on
    // [x_i, x_i+1]. During the fit column 4 holds Q'y, column 3 the solution
    // u and column 1 Qu; after a failure they hold no spline.
    TarrayDD a;
    double p = 0;    // the achieved smoothing parameter (1 interpolates, 0 the straight line)
    int err = smoothok;
    TarrayDD v;      // de Boor's work matrix v(n, 7), rows 1..n
};

// Fills the work matrix v (columns 1..7) and Q'y into a[.][4] (SETUPQ).
void setupq(const TarrayE &x, const TarrayE &dy, const TarrayE &y, int n, TarrayDD &v, TarrayDD &a);

// Builds and factors 6(1 - p) Q'D^2Q + pR in v's columns 1..3, solves it for
// u with the right-hand side in a[.][4], leaving u in a[.][3] and Qu in
// a[.][1] (CHOL1D).
void chol1d(double p, TarrayDD &v, int n, TarrayDD &a);

// The smoothing spline through x[1..n] (strictly increasing, n >= 2),
// y[1..n] with the standard deviations dy[1..n] (> 0), under the bound S:
// S <= 0 gives the natural interpolating spline, S at or above the weighted
// sum of squares of the straight line that line, two points their line.
// The secant iteration stops with err = smoothstalled after 100 rounds, on a
// repeated iterate, or when it leaves the finite numbers; a spline that is
// not finite (a singular solve) is smoothstalled too.
void smooth(const TarrayE &x, const TarrayE &y, const TarrayE &dy, int n, double S, Tsmoothfit &fit);

// The piecewise-polynomial coefficients of a fit of n points: c (5 x n)
// gets c[j][i] = a[i][j] for the n - 1 pieces i and orders j = 1..4.
void smoothcoefficients(const TarrayDD &a, int n, TarrayDD &c);

// The left end `left` with xi[left] <= x < xi[left + 1] among the breaks
// xi[1..lxi] (INTERV, revised form), searched from the hint ilo, which it
// updates. mflag: -1 left of xi[1] (left = 1), 1 at or right of xi[lxi] (left
// the last break below xi[lxi]; 0 when x equals xi[lxi]), else 0.
int interv(const TarrayE &xi, int lxi, double x, int &ilo, int &mflag);

// The jderiv-th derivative at x of the piecewise polynomial of order k with
// l pieces on the breaks xi[1..l + 1] and the coefficients c[1..k][1..l]
// (PPVALU). Values beyond either end extend the end pieces.
double ppvalu(const TarrayE &xi, const TarrayDD &c, int l, int k, double x, int jderiv, int &ilo);

// Whether the cubic spline of l pieces has a derivative of one sign in
// [xi_1, xi_l+1): no sign change of f' between breaks and no root of f'
// inside a piece (a root at a piece's left end counts).
bool monotone(const TarrayE &xi, const TarrayDD &c, int l);

// The smoothing factor among 0, 0.025, ..., 10 with the smallest root of
// the summed squared leave-one-out prediction errors of the points 2..n-1
// (the ends are never left out), each point predicted by the fit of the
// other n - 1 under S = SF^2 (n - 1). With monotoneonly, a candidate any of
// whose fits is not monotone is dropped, as is one whose fit fails. Ties
// keep the smaller factor; n <= 3 gives 0. -1 when no candidate is scored
// (or the hooks stopped the run). Candidates are scored on several threads
// with the same result as one; the hooks are asked by time (Tpacer) before
// each left-out fit, on the calling thread, with the per cent of the
// candidates scored.
// The factor does not depend on the scale of x or of y and dy together: they
// are scored divided by powers of two.
inline constexpr int crossvalcandidates = 401;
inline constexpr double crossvalstep = 0.025;
double crossvalidate(const TarrayE &x, const TarrayE &y, const TarrayE &dy, int n, bool monotoneonly,
                     const Trunhooks &hooks = {}, int threads = 0);

// The smoothing spline window's data, from its selected columns in order:
// x, y, the standard deviation of y (a missing cell the column's mean; no
// column: 0.1 * the standard deviation of the kept y), the x values to
// evaluate at, x's standard deviation or lower interval bound (missing: the
// point's x), the x interval's upper bound (0: column 5 is a standard
// deviation; missing: the point's x) and a second y standard deviation for
// the error bars (missing: 0). Rows without x or y are left out.
struct Tsplinedata {
    int ncols = 0;
    int npoints = 0;
    TarrayI rows;                // 1..npoints: the kept rows of the selection
    TarrayE x, y, dy;            // 1..npoints, in row order
    TarrayE dx1, dx2, dy2;       // 1..npoints, with six and seven columns
    int ninterp = 0;
    TarrayE interpx;             // 1..ninterp
    int npointsred = 0;
    TarrayE xred, yred, dyred;   // 1..npointsred: sorted by x, equal x merged
};

// The points xs[1..n] (ascending, index[k] the point number of xs[k] in y
// and dy) with each run of equal x made one point: y the inverse-variance
// weighted mean, dy = 1/sqrt(sum 1/dy^2) (a single point keeps |dy|). The
// weights are taken relative to the run's smallest dy, so that huge and
// tiny uncertainties neither overflow nor underflow.
// Returns the number of merged points in xred, yred, dyred (resized).
int mergeequalx(int n, const TarrayE &xs, const TarrayE &index, const TarrayE &y, const TarrayE &dy, TarrayE &xred,
                TarrayE &yred, TarrayE &dyred);

// Reads the columns into d, sorting by x and merging equal x into the
// inverse-variance weighted mean with dy = 1/sqrt(sum 1/dy^2). Refusals, as
// error dialogs with false: "At least two columns must be selected",
// "Unequal numbers of points", "No values for variable NAME", "Uncertainties
// must be positive (row NAME)", "Need additional column with x upper
// boundaries", "At least two different x values must be given", "All y
// values are equal".
bool splineprepare(const Tcolumns &c, Tsplinedata &d);

// The data divided by powers of two, so that their squares and cubes
// neither overflow nor underflow: every x (x, dx1, dx2, interpx, xred) by
// 2^ex, ex that of the largest merged |x|; every y and uncertainty of y (y,
// dy, dy2, yred, dyred) by 2^ey, ey that of the largest merged |y| or dy.
// The fit of the scaled data is that of the data, scaled: a value by 2^-ey,
// a smoothing factor not at all.
Tsplinedata splinescaled(const Tsplinedata &d, int &ex, int &ey);

// The window's fit of the merged points at the smoothing factor SF
// (S = SF^2 * npointsred), evaluated at every extracted point (expy) and at
// the interpolation points (interpy, with the differences of neighbours).
// The spline itself is that of the data scaled by splinescaled (breaks xs,
// exponents ex and ey); the evaluations are multiplied back.
struct Tsplineresult {
    Tsmoothfit fit;
    int ex = 0, ey = 0;
    TarrayE xs;           // 1..npointsred: the scaled breaks
    TarrayDD coefsm;      // 5 x npointsred, of the scaled data
    TarrayE expy;         // 1..npoints
    TarrayE interpy;      // 1..ninterp
    TarrayE diff;         // 1..ninterp - 1: interpy[k + 1] - interpy[k]
};

// False when the fit failed (fit.err set); the evaluations are then not made.
bool splinefit(const Tsplinedata &d, double SF, Tsplineresult &r);

// The fitted spline at x (the end pieces extended beyond the data).
double splinevalue(const Tsplinedata &d, const Tsplineresult &r, double x, int &ilo);
