// Selected eigenvalues and eigenvectors of a symmetric tridiagonal matrix:
// bisection with Sturm sequences, then inverse iteration. Used for the Slepian
// tapers, where only a handful of the eigenpairs of a matrix of the series'
// order are wanted, so O(n) work per eigenpair beats a full QL decomposition.
//
// Conventions (as in EISPACK, whose routines these follow):
// - d[1..n] the diagonal, e[1..n] the sub-diagonal with e[i] coupling rows i-1
//   and i, e2[1..n] the squares of e; e[1] and e2[1] are not part of the matrix.
// - Eigenvalue indices count from the smallest.
// - Eigenvectors are packed 0-based by columns with leading dimension nm:
//   component i (1-based) of vector r (1-based) at z[(r-1)*nm + (i-1)].
// - Every work vector has at least n+1 elements (1-based); the caller allocates
//   them so that repeated calls allocate nothing.
// - The relative machine precision is fixed at 1.25e-15 (a little above the
//   double epsilon, which keeps the splitting and stopping tests safe).
#pragma once

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

// The eigenvalues with indices m11 .. m11+m-1 of the tridiagonal matrix, by
// bisection with Sturm sequence counts (EISPACK TRIDIB; Barth, Martin and
// Wilkinson, Handbook for Automatic Computation II/5).
// - e2 is rewritten: e2[i] = 0 where e[i] is negligible (|e[i]| <= machep *
//   (|d[i]| + |d[i-1]|)), splitting the matrix into submatrices; e2[1] = 0.
// - eps1: absolute accuracy; when <= 0 it is replaced (and returned) by
//   -machep * max(|lower|, |upper|) of each submatrix's Gerschgorin interval.
//   Bisection stops when upper - lower <= 2 machep (|lower| + |upper|) + |eps1|.
// - w[1..m] receives the eigenvalues in ascending order, ind[1..m] the number
//   (from 1, top first) of the submatrix each belongs to; lb, ub the interval
//   that contains exactly these eigenvalues.
// - ierr: 0 on success; 3n+1 (or 3n+2) when no interval separates eigenvalue
//   m11 (or m11+m-1) from its neighbour, i.e. it is multiple; then no
//   eigenvalues are computed.
// rv4, rv5: work vectors.
// pacer, when given, is asked (with percent) before every Sturm count (one
// pass over the matrix: the tapers of 10^6 points take some 300 of them); after
// a stop the routine returns at once, w holding nothing of use.
void tridiageigvals(int n, double &eps1, const TarrayE &d, const TarrayE &e, TarrayE &e2, double &lb, double &ub,
                    int m11, int m, TarrayE &w, TarrayI &ind, int &ierr, TarrayE &rv4, TarrayE &rv5,
                    Tpacer *pacer = nullptr, double percent = -1);

// The eigenvectors of the m eigenvalues w[1..m] (with their submatrix tags ind
// and e2 as left by tridiageigvals), by inverse iteration (EISPACK TINVIT;
// Peters and Wilkinson, Handbook II/18): Gaussian elimination with partial
// pivoting of T - w I, at most 5 iterations from a uniform start vector.
// Eigenvalues closer than 0.001 * norm (norm = the sum of the absolute elements
// of the submatrix) form a group whose vectors are orthogonalised against each
// other; coincident ones are perturbed by machep * norm. Each vector has unit
// Euclidean length and is written over its whole length (0 outside its
// submatrix) into z (packed as above, nm >= n).
// ierr: 0, or -r when vector r did not converge; that vector is stored as all
// zeros and the routine goes on with the next.
// rv1, rv2, rv3, rv4, rv6: work vectors.
// pacer, when given, is asked (with percent) before every vector and every
// step of its iteration; after a stop the routine returns at once, z holding
// nothing of use.
void tridiageigvecs(int nm, int n, const TarrayE &d, const TarrayE &e, const TarrayE &e2, int m, const TarrayE &w,
                    const TarrayI &ind, TarrayE &z, int &ierr, TarrayE &rv1, TarrayE &rv2, TarrayE &rv3,
                    TarrayE &rv4, TarrayE &rv6, Tpacer *pacer = nullptr, double percent = -1);
