// Tests of multivariate normality: Mardia's multivariate skewness (chi-square
// test, also with the small-sample correction) and kurtosis (normal
// approximation), and the omnibus test of Doornik and Hansen.
//
// X is the data centred on its column means (optionally first on each
// group's means), S its covariance (divisor n - 1, also within groups).
// Mardia (1970): with D_ij = X_i' S^-1 X_j, b1p = sum_ij D_ij^3 / n^2 and
// b2p = sum_i D_ii^2 / n; skewness A = n b1p/6 on p(p+1)(p+2)/6 degrees of
// freedom, corrected A_c = A k with k = (p+1)(n+1)(n+3)/(n((n+1)(p+1) - 6))
// (never below A, as k >= 1); kurtosis z = (b2p - p(p+2))/sqrt(8p(p+2)/n),
// two-tailed. D (n x n) is never formed: Z = X S^-1 is kept and D_ij = Z_i' X_j
// computed as needed, so memory is O(n p) and time O(n^2 p).
// Doornik and Hansen (2008): the data transformed by C^-1/2 V^-1/2 (C the
// correlation matrix, V the diagonal of S), then for each variable
// D'Agostino's transform of its skewness (z1) and the Wilson-Hilferty
// transform of its kurtosis given the skewness (z2); E_p = sum z1^2 + z2^2,
// chi-square on 2p degrees of freedom. Tails from incgammaq (about 1e-6)
// and erfcomp (1.2e-7).
#pragma once

#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "sheet/extraction.h"

struct Tmultinormresult {
    int n = 0, p = 0;
    double b1p = 0, A = 0, df = 0, pA = 1, Ac = 0, pAc = 1;
    double b2p = 0, z = 0, pz = 1;
    bool illconditioned = false; // b1p came out negative and is shown as 0.0001
    bool omnibus = false;        // the omnibus test was computed
    double Ep = 0, pE = 1;
};

// Refuses fewer than 4 rows or 2 columns ("At least 4 rows and 2 columns
// required") and missing cells.
bool multinormcheck(const Tmyarray &a);

// The tests on the selection, within groups of its first group column when
// withingroups is set (then a row without a group is refused: "Group column
// can not contain unknown values"). False after the messages "Data contains
// column with zero variance", "Data do not have full rank. Suggest run test
// on PCA scores, first K axes", "The eigenanalysis of the correlation matrix
// did not converge" or "Singular covariance matrix". Informs and
// goes on: "Omnibus test failed" (n <= 7, or alpha <= 0 for a variable: the
// omnibus is not computed) and "Ill-conditioned data, p for skewness may be
// inaccurate". The n^2 products of Mardia's sums (half a minute at 10^5 rows)
// ask the hooks by time before each row, with the share of rows done; false
// without a message when they said stop, r then untouched.
bool multinorm(const Tmyarray &a, bool withingroups, Tmultinormresult &r, const Trunhooks &hooks = {});
