// Eigenvalues and eigenvectors of real symmetric matrices.
//
// Two independent methods:
// - symeigen: Householder reduction to tridiagonal form (tridiagonalize)
//   followed by the QL algorithm with implicit shifts (tridiagql);
// - jacobieigen: the cyclic Jacobi method.
// Neither sorts; callers sort with sorteigen (or sorteigen2 when a second
// matrix carries columns that belong to the eigenvalues).
//
// Conventions: 1-based, element 0 allocated and never read. Eigenvectors are the
// columns of the eigenvector matrix: v[k][i] is component k of the vector of
// eigenvalue i, and every reordering moves whole columns. A tridiagonal matrix
// is held as its diagonal d[1..n] and sub-diagonal e[1..n], e[i] coupling rows
// i-1 and i, e[1] = 0. Sizes are the caller's and are not checked.
//
// Error flags are integers owned by the caller: a routine only ever sets them to
// 1 (EIGEN_FAILED), so callers set them to 0 before the call and test them after.
#pragma once

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

inline constexpr int EIGEN_FAILED = 1;

// Householder reduction of the symmetric a[1..n][1..n] to tridiagonal form,
// with the orthogonal matrix of the reduction accumulated into a (Numerical
// Recipes tred2, after Martin, Reinsch and Wilkinson, Handbook for Automatic
// Computation II/2). d receives the diagonal, e the sub-diagonal (e[1] = 0).
// Only the lower triangle of a is read. The symmetric matrix-vector products are
// taken row by row over the lower triangle, so every inner loop walks memory in
// order; results agree with the textbook loop order to rounding.
void tridiagonalize(TarrayDD &a, int n, TarrayE &d, TarrayE &e);

// Eigen-decomposition of the symmetric tridiagonal (d, e) by the QL algorithm
// with implicit Wilkinson shifts (Numerical Recipes tqli). On entry z holds the
// matrix of the reduction (the identity for a matrix that was tridiagonal from
// the start); on return d holds the eigenvalues (unsorted) and z the
// eigenvectors in its columns. e is destroyed. Accuracy: eigenvalues to a few
// units of roundoff times the matrix norm, vectors orthonormal to rounding.
// A rotation whose length falls below 1e-20 ends a QL step early (deflation).
// After 100000 steps on one eigenvalue error is set to EIGEN_FAILED and the
// routine returns: d[1..l-1] are final, the rest of d and z are not. Like
// every routine here it says nothing itself: its callers refuse in their
// own words.
void tridiagql(TarrayE &d, TarrayE &e, int n, TarrayDD &z, int &error);

// Full eigen-decomposition of the symmetric a[1..n][1..n] (lower triangle
// read): tridiagonalize, then tridiagql with the vectors accumulated in a.
// d is resized to n+1 and receives the eigenvalues (unsorted); z, allocated by
// the caller to at least (n+1)x(n+1), receives the eigenvectors; a is destroyed.
// A QL failure sets error to EIGEN_FAILED, so the caller can abandon the
// analysis.
// Large matrices (n >= symeigenlapackmin()) go to LAPACK's dsyevr when the
// library can be loaded (numlib/lapack.h), multi-threaded when they are large
// enough to gain from it; the result is the same decomposition to rounding,
// delivered descending, so the callers' sort (as always) moves nothing.
// pacer, when given, is asked by time on the LAPACK path (taken then by
// lapack::dsyevrsteps: the same numbers) with the per cent done (from
// `from` to `to`), between
// the columns of the reduction and between blocks of vectors; a stop there
// sets error to EIGEN_FAILED, d and z unfinished, which the caller tells by
// pacer->stopped().
void symeigen(TarrayDD &a, int n, TarrayE &d, TarrayDD &z, int &error, Tpacer *pacer = nullptr, double from = 0,
              double to = 100);

// All n eigenvalues of the symmetric a[1..n][1..n] (lower triangle read) into
// d[1..n], descending by signed value, and the unit eigenvectors of the k
// largest into the columns 1..k of z (allocated by the caller to at least
// (n+1) x (k+1)); a is destroyed. For the ordinations that show a few axes of
// a large matrix but need every eigenvalue for the percentages. From order
// symeigenlapackmin() on: LAPACK's Householder reduction (dsytrd), all
// eigenvalues of the tridiagonal by dsterf, the k wanted vectors by dstevr
// (MRRR) and their back-transformation (dormtr), so the cost of the vectors
// is 2 n^2 k instead of 2 n^3. Below it: symeigen and sorteigen. A failure
// sets error to EIGEN_FAILED. pacer, when given, is asked by time on the
// LAPACK path, with the per cent done, between the columns of the reduction
// (taken as dsytrd takes it: lapack::dsytrdpanels) and
// between blocks of vectors; a stop there sets error to EIGEN_FAILED too,
// d and z unfinished, which the caller tells by pacer->stopped(). (Below
// the LAPACK order the decomposition takes a fraction of a second.)
void symeigenleading(TarrayDD &a, int n, int k, TarrayE &d, TarrayDD &z, int &error, Tpacer *pacer = nullptr);

// Order from which symeigen hands the matrix to LAPACK (a huge value when the
// program has no LAPACK). setsymeigenlapackmin changes it for the whole
// program; tests use it to run both paths on the same matrix.
int symeigenlapackmin();
void setsymeigenlapackmin(int n);

// Sorts d[1..n] descending (signed values) by selection, moving the columns
// 1..n of z (rows 1..n) with them. Among equal largest values the one with the
// highest index is taken first. A vector already descending with distinct values
// moves nothing.
void sorteigen(TarrayE &d, TarrayDD &z, int n);

// As sorteigen, moving the columns of z1 over rows 1..n and of z2 over rows
// 1..m.
void sorteigen2(TarrayE &d, TarrayDD &z1, TarrayDD &z2, int n, int m);

// Cyclic Jacobi eigen-decomposition of the symmetric a[1..n][1..n] with
// threshold sweeps (Numerical Recipes jacobi, after Rutishauser, Handbook II/1).
// d (n+1 elements) receives the eigenvalues, v ((n+1)x(n+1)) the eigenvectors,
// nrot the number of rotations; unsorted. Only the diagonal and strict upper
// triangle are read; the strict upper triangle ends zeroed, the diagonal and
// lower triangle stay. Very accurate for small matrices (relative accuracy of
// small eigenvalues of well-scaled matrices), of order n^3 per sweep.
// Any n >= 1 is accepted, including 1x1, zero and all-equal matrices (a zero
// matrix returns at once with v the identity); n < 1 touches nothing and
// returns false. After 50 sweeps without convergence it returns false with
// the current d and v; true when the decomposition converged. hooks.progress,
// when set, is asked with -1 at the start of each sweep, and for n > 100
// (a sweep of seconds) before each row of its rotations too (a caller asks
// its pacer there, see runhooks.h); false stops the decomposition, which
// then returns false with the current d and v.
bool jacobieigen(TarrayDD &a, int n, TarrayE &d, TarrayDD &v, int &nrot, const Trunhooks &hooks = {});
