// The building blocks of the FAST-LTS line fit (linear/fastlts.h): random
// and enumerated elementary subsets, the grouped random subsample, the
// robust standardisation, the exact and least-squares solutions of the
// small systems, selection, and the exact univariate LTS location that
// re-centres every candidate line.
//
// Conventions: every vector is 1-based (element 0 allocated, never read);
// p is 1 (line through the origin) or 2 (slope, then the constant). Random
// numbers come from the run hooks' index source, so a draw of a position
// 1..c is hooks.draw(c) + 1, which on the run-time generator is
// trunc(u c) + 1 with u uniform on [0, 1).
#pragma once

#include <vector>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

// ---- Subsets -------------------------------------------------------------

// index[1..k] := k distinct integers of 1..n, drawn one by one and redrawn
// while equal to an earlier one.
void rangen(int n, int k, TarrayI &index, const Trunhooks &hooks);

// Advances index[1..k] to the next k-subset of 1..n in lexicographic order.
// Start from (1, 2, ..., k-1, k-1) so that the first call gives (1..k); the
// caller stops after ncomb(k, n) calls (the first position is not checked).
void genpn(int n, int k, TarrayI &index);

// C(n, k), as the product of (n - i + 1)/(k - i + 1) in doubles rounded to
// the nearest integer.
int ncomb(int k, int n);

// Draws sum(sizes) distinct rows of 1..n without replacement: rows[1..M]
// comes back in ascending order and groups[i] is the group (1..g, the index
// of sizes plus one) that was being filled when rows[i] was drawn. Each
// draw picks the v-th row not drawn yet, keeping the list sorted as it goes.
void rdraw(int n, const std::vector<int> &sizes, TarrayI &rows, TarrayI &groups, const Trunhooks &hooks);

// Ascending sorts of a[1..n] in place. The FAST-LTS algorithm only needs the
// sorted values, which any sorting method gives identically, so these use
// the standard library's introsort rather than the original Shell sort.
void ishsort(TarrayI &a, int n);
void shsort(TarrayE &a, int n);

// ---- Standardisation, selection, solutions --------------------------------

// The k-th smallest of v[1..n] by Hoare's FIND: rearranges v so that
// v[1..k-1] <= v[k] <= v[k+1..n] and sets index[i] to the position the
// value now at i had before the call. index must hold n + 1 elements.
double findq(TarrayE &v, int n, int k, TarrayI &index);

// The median of v[1..n] through findq (the mean of the two middle values
// for even n); rearranges v.
double amdan(TarrayE &v, int n);

// Centre and spread of x and of y as the fit standardised them.
struct Tltsscale {
    double cx = 0, sx = 1, cy = 0, sy = 1;
};

// Standardises x[1..n] and y[1..n] in place: (v - median)/(1.4826 MAD),
// through the origin v/(1.4826 median|v|). A spread of at most 1e-6 falls
// back to 1.2533 times the mean absolute deviation (the normal-consistent
// factor sqrt(pi/2)), which keeps a column whose values are more than half
// equal usable. False when that is also at most 1e-6: the column has no
// spread and the fit cannot go on.
bool statis(TarrayE &x, TarrayE &y, int n, bool origin, Tltsscale &scale);

// Solves the p x p system A[1..p][1..p] b = A[.][p+1] by Gaussian
// elimination with partial pivoting (A is overwritten). Returns -1 when a
// pivot is at most 1e-8 in absolute value (the subset gives no line), else 0
// with b[1..p] filled.
int equat(TarrayDD &A, int p, double b[]);

// Least-squares coefficients b[1..p] of y on x (and the constant when p = 2)
// over the rows rows[1..count], accumulated in that order through the
// cross-product matrix and solved by Gauss-Jordan elimination with partial
// pivoting. False, with b unchanged, when the system is singular (a zero
// pivot or a result that is not finite).
bool lsreg(const TarrayE &x, const TarrayE &y, const TarrayI &rows, int count, int p, double b[]);

// The standardised coefficients back in the units of x and y: b[1] the
// slope, b[2] (p = 2) the intercept.
void rtran(double b[], const Tltsscale &scale, int p);

// ---- Univariate LTS location ----------------------------------------------

struct Tltswindow {
    double location = 0; // mean of the chosen window
    int window = 1;      // its start among the count - hs + 1 windows
};

// Exact univariate LTS of the sorted w[1..count] with coverage hs: the run of
// hs consecutive values with the least sum of squares about its own mean,
// found in one pass with a running update of that sum. Windows tied exactly
// for the minimum: the middle one in scan order (the lower middle for an
// even number). w points at the element before the first value, so a range
// of a longer vector can be scanned in place.
Tltswindow mcduni(const double *w, int count, int hs);

// Working storage of ltslocation, kept by the caller across calls.
struct Tltslocationwork {
    TarrayE sorted, absval;
    TarrayI index;
};

// The LTS location of r[1..N] with coverage hs. The full scan sorts a copy
// and runs mcduni over all of it. The windowed search (for large N) scans
// only 201 window starts from 100 below to 100 above the first of the hs
// values nearest zero, and moves the range in steps of 100 starts while the
// best window lies on its border in the direction it is moving; a range that
// does not fit in 1..N at the start means a full scan.
double ltslocation(const TarrayE &r, int N, int hs, bool windowed, Tltslocationwork &work);
