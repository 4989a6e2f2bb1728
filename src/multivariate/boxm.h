// Box's M test for equal variance-covariance matrices of two or more groups,
// with Box's F approximation and a Monte Carlo p from random permutations of
// the group labels.
//
// With S_k the covariance of group k (divisor n_k - 1; a group of one row
// gives the zero matrix) and P = sum (n_k - 1) S_k / (N - G) the pooled one:
// M = (N - G) ln|P| - sum (n_k - 1) ln|S_k|, a group whose determinant is
// not positive adding nothing. F after Box (1949), his first case whatever
// the sign of c2 - c1^2:
//   c1 = (2p^2 + 3p - 1)/(6(p + 1)(G - 1)) (sum 1/(n_k - 1) - 1/(N - G)),
//   c2 = (p - 1)(p + 2)/(6(G - 1)) (sum 1/(n_k - 1)^2 - 1/(N - G)^2),
//   df1 = p(p + 1)(G - 1)/2, df2 = (df1 + 2)/|c2 - c1^2|,
//   F = M (1 - c1 - df1/df2)/df1, p the upper tail of F(df1, df2).
// Determinants by Crout's LU decomposition with implicit partial pivoting
// (ludecomp); a matrix with an all-zero row is singular ("Singular
// covariance matrix").
//
// Monte Carlo: boxmpermutations (1999) shuffles of the labels, each continuing from
// the arrangement the previous one left (Fisher-Yates from the last row
// down, j = randomindex(i) + 1), M* computed as M; a permutation counts when
// M* is at least M less 1e-12 times its magnitude (the two-sample tests'
// tolerance); p = (count + 1)/(boxmpermutations + 1), at least 0.0005.
// The test fails at the first permutation with a singular matrix or a
// pooled determinant that is not positive. Cost per permutation: one pass
// over the N x p data for the means and one for the cross-products
// (N p (p + 3)/2 multiplications) and G + 1 p x p factorisations; memory
// O(N p).
#pragma once

#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "sheet/extraction.h"

inline constexpr int boxmpermutations = 1999;

struct Tboxmresult {
    double M = 0, c1 = 0, c2 = 0, df1 = 0, df2 = 0, F = 0, pF = 1;
    bool mcfailed = false; // the Monte Carlo test failed (see above)
    bool cancelled = false; // the hooks stopped the permutations
    int count = 0;         // permutations with M* at least M
    double pMC = 1;
};

// Checks the selection, in this order: fewer than 4 rows or 2 columns ("At
// least 4 rows and 2 columns required"), fewer than 2 groups ("At least two
// groups required"), a row without a group ("Group column can not contain
// unknown values"), a missing cell.
bool boxmcheck(const Tmyarray &a);

// The determinant of a[1..p][1..p] by Crout's decomposition, which
// overwrites a; err set and 0 returned (after the message "Singular
// covariance matrix") when a row of a is all zero.
double det(TarrayDD &a, int p, bool &err);

// The whole test on the rows x[1..N][1..p] with groups[1..N] in 1..G.
// False when the observed statistic cannot be computed (a singular matrix,
// or "Non-positive determinant of pooled covariance matrix"). The hooks
// give the random indices and hear the progress after every permutation;
// their stop ends the run with cancelled set. The window always runs
// boxmpermutations; the benchmarks vary the count.
bool boxm(const TarrayDD &x, int N, int p, const TarrayI &groups, int G, const Trunhooks &hooks, Tboxmresult &r,
          int permutations = boxmpermutations);
