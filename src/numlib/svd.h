// Singular value decomposition A = U W V^T of a real m x n matrix, least-squares
// back-substitution with it, and the ordering of singular values.
//
// Conventions: 1-based, element 0 allocated and never read. a holds A in rows
// 1..m, columns 1..n and is overwritten by U; w[1..n] receives the singular
// values (all >= 0, unsorted); v[1..n][1..n] receives V itself (not V^T), so
// column j of U, w[j] and column j of V belong together and every reordering
// moves all three. Sizes are the caller's: a (m+1)x(n+1), w n+1, v (n+1)x(n+1)
// at least; nothing is resized.
//
// The error flag is an integer owned by the caller; a decomposition only ever
// sets it to 1 (SVD_FAILED) or, stopped by its hooks, to 2 (SVD_STOPPED), so
// callers set it to 0 before the call.
#pragma once

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

inline constexpr int SVD_FAILED = 1;
inline constexpr int SVD_STOPPED = 2;

// Golub-Reinsch SVD (Golub and Reinsch 1970, in the formulation of Numerical
// Recipes 2nd ed. svdcmp): Householder bidiagonalisation, accumulation of the
// right and left transformations, implicit-shift QR on the bidiagonal form with
// up to 100 passes per singular value. Accuracy: singular values to a few units
// of roundoff times the largest, U and V orthonormal to rounding (backward
// stable). The Householder products are taken row by row and the QR rotations
// act on transposed copies of U and V, so every inner loop walks contiguous
// memory. The norm estimate of the negligibility tests is max |w[i]| + |r[i]|
// over the bidiagonal.
// Large matrices (m >= n >= svdlapackmin()) go to LAPACK's dgesdd
// (divide and conquer) when the library can be loaded (numlib/lapack.h),
// multi-threaded when they are large enough to gain from it; one at least
// 11/6 times as tall as wide is first reduced by a QR factorisation of a
// column-major copy (dgeqrf, dgesdd of R, dormqr), as dgesdd itself would
// reduce it: the same decomposition to rounding, descending; callers sort with sortsingular as
// always, which then moves nothing and fixes the signs.
// Non-convergence (the 100th pass on one value): error := SVD_FAILED (no
// dialog: callers refuse in their own words) and an immediate return; w[k+1..n] are final,
// the rest of w, a and v are not. hooks.progress, when set, is called with -1
// once per outer iteration of each phase (on the LAPACK path between its
// steps, at most every 50 ms: the reduction's rows and columns, the blocks
// of the QR factorisation and of the back transformations; the one call it
// cannot divide is the bidiagonal divide and conquer, dbdsdc), so a window
// can keep serving its events. When the hooks say stop, the decomposition
// returns at once with error := SVD_STOPPED and none of w, a and v final.
// See runhooks.h for the re-entry rule.
void svdecomp(TarrayDD &a, int m, int n, TarrayE &w, TarrayDD &v, int &error, const Trunhooks &hooks = {});

// The singular values w and right vectors v alone, the same numbers as
// svdecomp gives them (unsorted, as it leaves them), for callers that never
// read U: a is destroyed and holds no U after the call. On LAPACK's route
// for a matrix well taller than wide the last step (U = Q U_R, as much work
// as the factorisation) is left out; elsewhere it is svdecomp itself.
// Failure as svdecomp's.
void svdright(TarrayDD &a, int m, int n, TarrayE &w, TarrayDD &v, int &error);

// The same decomposition over the Extended array family (the same 64-bit
// doubles here), without progress reports.
void svdecompext(TarrayEE &a, int m, int n, TarrayE &w, TarrayEE &v, int &error);

// Least-squares solution x[1..n] of A x = b[1..m] from the decomposition
// (Numerical Recipes svbksb): x = V diag(1/w) U^T b, where a component with
// w[j] = 0 exactly is dropped. Callers that want a rank cut-off zero the small
// w[j] first.
void svbacksub(const TarrayDD &u, const TarrayE &w, const TarrayDD &v, int m, int n, const TarrayE &b, TarrayE &x);

// The rank cut of the least-squares fits in the manner of Numerical Recipes'
// svdfit: every w[1..n] below rel times the largest set to 0, so svbacksub
// drops its component.
void svcutoff(TarrayE &w, int n, double rel);

// As svbacksub over the Extended array family.
void svbacksubext(const TarrayEE &u, const TarrayE &w, const TarrayEE &v, int m, int n, const TarrayE &b,
                  TarrayE &x);

// Sorts w[1..n] descending with the columns of u (rows 1..m) and v (rows 1..n)
// by a stable Shell sort (increments ..., 40, 13, 4, 1; equal values keep their
// order; a column that is in place is not touched), then fixes the signs: a pair of columns u[.][k], v[.][k] with more
// than (m+n) div 2 negative entries is negated, so a decomposition has one
// reproducible sign whichever route computed it (Numerical Recipes 3rd ed.).
void sortsingular(TarrayDD &u, TarrayDD &v, TarrayE &w, int m, int n);

// Order from which svdecomp hands a matrix with m >= n to LAPACK (a huge value
// when the program has no LAPACK); tests use the setter to run both paths.
int svdlapackmin();
void setsvdlapackmin(int n);

// Thin singular value decomposition of x[1..rows][1..n] (x is destroyed):
// k = min(rows, n) components, w[1..k] descending, u [1..rows][1..k] and
// v [1..n][1..k] with x = u diag(w) v^T. A wide matrix (rows < n) is
// decomposed through its transpose, so no n x n array is ever formed; on
// the QR route of svdecomp its rows are that transpose column-major and are
// factored where they lie, without a copy. Signs
// are as the decomposition leaves them. On failure (no convergence) err :=
// SVD_FAILED, stopped by the hooks SVD_STOPPED, and the outputs are undefined.
struct Tthinsvd {
    int k = 0;
    TarrayE w;
    TarrayDD u, v;
};
void thinsvd(TarrayDD &x, int rows, int n, Tthinsvd &out, int &err, const Trunhooks &hooks = {});

// Singular values and right vectors of a tall x[1..rows][1..n] (rows > n),
// x left as it is and no rows x n left factor formed: the rows are reduced
// to their n x n triangular factor in cache-sized blocks on the cores, in
// fixed row ranges combined in row order (the same numbers on any number of
// threads), and the triangle goes to thinsvd. out.u is the triangle's.
void tallsvd(const TarrayDD &x, int rows, int n, Tthinsvd &out, int &err);
