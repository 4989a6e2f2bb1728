// The correlation matrix: one statistic and its p value for every pair of the
// selected columns (Univariate > "Correlation").
//
// Conventions: data is the selection as getarray gives it, [1..M][1..N];
// MISSING marks an absent value. Pair (i, j), j < i, is computed once with
// x = column i and y = column j and stored at [i][j] and [j][i]; the diagonal
// is never written. A pair without a defined statistic holds MISSING in
// rvals and pvals (shown "NA"). p values are two-tailed.
//
// Refusals are error dialogs (dialogs()); the computation then returns false
// and the pairs visited so far keep their new values, the others their old
// ones.
#pragma once

#include <cstdint>
#include <functional>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

enum class Tcorrstatistic { pearson, spearmanD, spearmanrs, kendall, polyserial, partial, phi };

// Permutations of the permutation test.
inline constexpr int corrpermutations = 9999;

struct Tcorroptions {
    Tcorrstatistic statistic = Tcorrstatistic::pearson;
    // Permutation p values (Pearson and the rank statistics only).
    bool permute = false;
    // The uniform deviates of the shuffles, in (0, 1). Empty: the numerical
    // library's uniformrandom (a test hands in a fixed sequence).
    std::function<double()> uniform;
};

struct Tcorrmatrices {
    TarrayDD rvals, pvals; // (N + 1) x (N + 1)
    TarrayDD ppvals;       // the permutation p, MISSING where none was computed
    bool haveperm = false; // the last computation made permutation p values
};

// Computes the chosen statistic for every pair of data[1..M][1..N] (N >= 2)
// into m, resized to N + 1 by N + 1 keeping its contents. False after a
// refusal (its message shown) or when the hooks said stop, which they are
// asked before each pair (by time, with the per cent of pairs done) and
// within its permutations.
//
// - Pearson: r = Sxy / sqrt(Sxx Syy) over the complete pairs (pairwise
//   deletion), r = 0 and p = 1 when either sum of squares is exactly 0; p
//   from t = r sqrt(w), w = (n - 2) / ((1.0000000001 - r)(r + 1.0000000001)),
//   with n - 2 degrees of freedom (R: cor.test(x, y)). The ratio is not padded
//   by a small constant, so data of any magnitude give the same r.
// - Spearman's D and rs, Kendall's tau: spearmanrho and kendalltau of the
//   complete pairs (rs with n <= 9: the exact p of spearmanexact).
// - Polyserial (N = 2 only): maximum likelihood with column 2 as the ordinal
//   codes; see polyserial.
// - Partial (N >= 3; N = 2 gives Pearson): each pair given all other columns,
//   missing values filled with their column means; see partialcorrelations.
// - Phi: the variance of ln(x/y) over that of ln(x / geomean(x)); p tests the
//   equality of the variances of the centred log ratios (R:
//   cor.test(a + b, a - b)). A constant column gives MISSING.
// Permutation p (opt.permute; Pearson and the rank statistics), per pair right
// after its statistic: corrpermutations Fisher-Yates shuffles of y in place
// (for m = n down to 2: k = trunc(u m) + 1, swap y[k], y[m]), accumulating,
// the draws in pair order. A permuted statistic counts when its absolute value
// is at least the observed one times (1 - 1e-12); p = (c + 1) / (B + 1). For
// Spearman's D: min(1, 2 min(c_le + 1, c_ge + 1) / (B + 1)), c_le counting
// permuted D <= D (1 + 1e-12) and c_ge permuted D >= D (1 - 1e-12). A block of
// shuffled copies is drawn in order and then evaluated in parallel, so the
// result does not depend on the number of threads.
bool correlationmatrix(const TarrayDD &data, int M, int N, const Tcorroptions &opt, const Trunhooks &hooks,
                       Tcorrmatrices &m);

// Polyserial correlation of the continuous x[1..n] with the ordinal codes
// y[1..n] (complete pairs): codes shifted to start at 1, thresholds
// tau_c = Phi^-1(F_c / n) (normalinvppnd) from the cumulative proportions, x
// standardised with divisor n; rho maximises the likelihood
// sum ln P(code_k | z_k) over (-1, 1) by mnbrak from -1, 0 and brent with
// tol 1e-6; X^2 = 2 (F(0) - F(rho)), at least 1e-10; p = the chi-square (1 df)
// tail of X^2. False (rho, x2, p untouched) when the codes are not integers,
// span more than 100, or x is constant.
bool polyserial(const TarrayE &x, const TarrayE &y, int n, double &rho, double &x2, double &p);

// Partial correlations of every pair of the M x N matrix f (complete, N >= 3)
// given the other N - 2 columns, into r and p at [i][j] and [j][i]: the
// correlation of the residuals of the pair's two columns regressed on the
// others (R: cor(resid(lm(x ~ Z)), resid(lm(y ~ Z)))). One Cholesky
// decomposition of the correlation matrix of f with complete pivoting, O(N^3)
// for all pairs: a column keeping no more than 1e-12 of its variance after
// the pivots before it counts as linearly dependent on them.
// - No dependency: r_ij = -P_ij / sqrt(P_ii P_jj), P the inverse.
// - Otherwise each pair follows from the dependencies (see the .cpp): a pair
//   whose controls are linearly dependent (always so with three or more
//   dependencies; a constant column is one) gets MISSING and sets singular
//   (the caller shows one message); a column that is a linear function of
//   its controls gives r MISSING; two columns tied by the only dependency
//   give r = +-1.
// p from t = r sqrt(nu / (1 - r^2)), nu = M - N; MISSING when nu <= 0.
// pairwise takes a regression for every pair instead (N^5; the tests'
// reference).
// Said once when some partial correlations are "NA" because the controls
// of their pairs are linearly dependent.
inline constexpr const char *partialsingularmessage =
    "Singular correlation matrix - some variables are linear combinations of others (shown as NA)";

void partialcorrelations(const TarrayDD &f, int M, int N, TarrayDD &r, TarrayDD &p, bool &singular,
                         bool pairwise = false);
