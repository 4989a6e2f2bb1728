// Matrix and planar-geometry helpers: pseudo-inverse, varimax rotation, convex
// hull, the rank helpers of the analysis of similarities, principal-axes
// rotations of point sets and the point-in-convex-polygon test.
//
// Conventions: 1-based, element 0 allocated and never read.
#pragma once

#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "numlib/triangle.h"

// Moore-Penrose pseudo-inverse of the square a[1..n][1..n] through the singular
// value decomposition (svdecomp): ainv = V W+ U^T, where singular values below
// n * machine epsilon * the largest are taken as 0 (the LAPACK/NumPy pinv rule,
// so rounding noise does not count as rank). ainv is resized to (n+1)x(n+1);
// rank receives the number of singular values kept; a ends holding U. When the
// decomposition fails ainv is left empty (length 0) and rank is not written;
// callers test for it and refuse in their own words.
void pseudoinverse(TarrayDD &a, int n, TarrayDD &ainv, int &rank);

// Kaiser-normalised varimax rotation of the loadings a[1..nv][1..nf] by
// successive rotations of factor pairs (Kaiser 1959, in the angle formulation
// of Harman, Modern Factor Analysis): a receives the rotated loadings, t
// [1..nf][1..nf] the accumulated rotation, h[1..nv] the communalities (sums of
// squared loadings, unchanged by the rotation). A pair is not rotated when its
// optimal angle is below 1 degree (tan 4 theta < tan 4 deg); a sweep without a
// rotation ends the iteration. Rows with zero communality cannot be normalised:
// they are left out of the criterion (and stay zero). At most 1000 sweeps.
// The third parameter is kept for the callers' interface and has no effect.
void varimax(int nf, int nv, int unused, TarrayEE &a, TarrayEE &t, TarrayE &h);

// Convex hull of the points (x[i], y[i]) by gift wrapping (Jarvis 1973): the
// vertices counter-clockwise from the lowest point (the first such point in
// input order on ties) into hx[1..m], hy[1..m], both resized to m+1. Points
// with a MISSING coordinate and repeated points are ignored. Collinear points
// on an edge do not block it; which of them become vertices follows the input
// order. Points all on one line give its two end points, the lower (on a
// horizontal line the left) first, whatever the input order. One distinct
// point gives itself; none gives m = 0.
void convexhull(const TarrayE &x, const TarrayE &y, TarrayE &hx, TarrayE &hy);
// The same hull, the pacer asked by time between the pieces of the work (the
// sort goes in blocks of 65,536 points and their merges, the wrapping
// candidate by candidate: at 10^6 points the hull is half a second or more);
// false after a stop, hx and hy then holding nothing of use.
bool convexhull(const TarrayE &x, const TarrayE &y, TarrayE &hx, TarrayE &hy, Tpacer &pacer);

// Replaces the strictly lower triangle of d[1..n][1..n] by the ranks of its
// values (ties by their mean rank); diagonal and upper triangle untouched.
// Distances derived from the data (derived true) are ranked by rankderived,
// so distances equal to 12 significant digits are tied; a matrix read from
// the sheet (derived false) keeps the exact ranks of rankvec.
void rankdistmatrix(TarrayDD &d, int n, bool derived = true);
// The same on a triangle: the pairs (i, j), i > j, ranked in place in the
// same order and with the same ranks as the square's lower triangle; the
// diagonal untouched. The pairs are ranked in the triangle's own storage,
// with working copies of 16 bytes a pair (the values and their places).
// Both sort the values after the rounding of derived ones by a radix sort
// of their bits, linear in the number of pairs. pacer, when given, is
// asked (by time, with -1) throughout: the rounding, each pass of the sort
// and the giving of ranks go in blocks of some 65,000 pairs with a question
// before each, so a stop is heard within a millisecond of work. After a
// stop d holds nothing of use.
void rankdistmatrix(Ttriangle &d, bool derived = true, Tpacer *pacer = nullptr);

// Mean ranks of the analysis of similarities from the lower triangle of the
// rank matrix r and the groups g[1..n]: rw := the mean rank of the nw pairs in
// the same group (0 when nw = 0), rb := (total - within sum) / nb (0 when
// nb = 0), total being the sum of all ranks.
void anosimranks(const TarrayDD &r, const TarrayI &g, int n, int nw, int nb, double &rb, double &rw, double total);
void anosimranks(const Ttriangle &r, const TarrayI &g, int n, int nw, int nb, double &rb, double &rw, double total);

// Rotates the points (x[i], y[i]), i = 1..n (n >= 2), about the origin so the
// first principal axis of their sample covariance matrix (divisor n-1, Jacobi
// eigen-analysis) lies along +x: a proper rotation by the angle of the largest
// eigenvector, the centre moving with the points. Points with no spread stay.
// False, with the points as they were, when the eigen-analysis does not
// converge (a coordinate that is not finite); the caller reports it.
bool rotateprincipal2d(TarrayE &x, TarrayE &y, int n);

// Replaces the points (x[i], y[i], z[i]) by their coordinates on the principal
// axes of their 3x3 sample covariance matrix (divisor n-1), largest variance
// first, computed from the raw (uncentred) coordinates. The eigenvector matrix
// is used as the eigen-solver returns it, so the result may be a reflection.
// Points with no spread stay as they are. False, with the points as they
// were, when the eigen-analysis does not converge; the caller reports it.
bool rotateprincipal3d(TarrayE &x, TarrayE &y, TarrayE &z, int n);

// True when (x0, y0) lies inside or on the convex polygon with vertices
// (px[i], py[i]), i = 1..length-1, listed counter-clockwise (y upwards): no edge
// has the point strictly to its right. Not checked for convexity; a clockwise
// polygon reports its interior as outside; no vertices gives true.
bool insideconvex(double x0, double y0, const TarrayE &px, const TarrayE &py);
