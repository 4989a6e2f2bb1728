// One-way MANOVA: Wilks' lambda with Rao's F approximation, Pillai's trace
// with its F approximation, and pairwise two-sample Hotelling tests on the
// covariance matrix pooled over all groups.
//
// manovaprepare does what depends only on the data: the group means, the
// within-groups (W) and between-groups (B = T - W) matrices of sums of
// squares and cross-products, the eigenvalues of W^-1 B (as those of the
// symmetric W^-1/2 B W^-1/2, W^-1/2 from the Jacobi eigen-decomposition of
// W) and the inverse of the pooled covariance W/(m - k), all in the space
// the data span: the eigenvectors of T (each variable divided by its total
// spread) whose eigenvalues exceed 1e-10 of the largest. Data of full rank
// span all n dimensions; Procrustes-fitted landmarks 2k - 3 of their 2k (in
// 2D), their translation and rotation removed. Lambda, the traces and D^2
// are those of the data in that space, as R's manova gives them on the
// data's principal component scores of nonzero variance. manovatests does
// what depends on the number of constraints c: the degrees of freedom use
// p = min(n - c, rank) variables while the eigenvalues and distances stay
// those of the spanned space.
//
// Wilks: Lambda = prod 1/(1 + l_i); Rao's F with q = k - 1,
// s = sqrt((p^2 q^2 - 4)/(p^2 + q^2 - 5)) (1 when the denominator is not
// positive), df1 = p q, df2 = s (m - k - (p - k + 2)/2) - (p q - 2)/2 (Rao
// 1951; R's summary.manova, test = "Wilks"). Pillai: V = sum l_i/(1 + l_i),
// s = min(p, k - 1), df1 = p (k - 1), df2 = s (m - k - p + s),
// F = (V/s/df1)/((1 - V/s)/df2) (Pillai 1955; R's test = "Pillai"). Upper
// tails from incompletebeta (relative accuracy about 1e-6).
//
// Pairs: D^2 = d' C^-1 d of the two group means, T^2 = D^2 N1 N2/(N1 + N2),
// F = T^2 df2/((N1 + N2 - 2) p), df2 = N1 + N2 - p - 1; a pair is tested
// only when N1 + N2 > rank + 1 (n + 1 for data of full rank). Holm's
// sequential Bonferroni at 0.05 runs over the tested pairs; the
// Bonferroni-corrected p (p times the number of pairs) is not capped at 1.
#pragma once

#include <vector>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "sheet/extraction.h"

struct Tmanovadata {
    int m = 0, n = 0, k = 0;  // cases, variables, groups
    TarrayE eval;             // n+1: eigenvalues of W^-1 B, descending, negatives set to 0
    TarrayDD evec;            // their eigenvectors (columns)
    int scale = 0;            // the data were divided by 2^scale before the sums below
    TarrayDD Gmeans;          // (k+1) x (n+1): group means, of the divided data
    TarrayI sizes;            // k+1: group sizes
    TarrayDD covWbak;         // inverse of the pooled within-group covariance in the spanned space, of the divided data
    bool inverted = false;    // false: the pooled covariance could not be inverted
    int rank = 0;             // dimensions the data span, at most n
};

// Checks the selection and computes the data-dependent part. Refusals, each
// with its message and false, in this order: fewer than 4 rows or 2 columns
// ("Must have at least 4 rows and 2 columns"), n >= m ("Need more cases than
// variables"), fewer than 2 groups ("Must have at least two groups"), a row
// without a group ("Group column can not contain unknown values"), a missing
// cell ("Missing values not allowed (row NAME)"), a group of one row ("Each
// group must have more than one row"), a W that is singular within the
// spanned space (its eigenvalue there at most 1e-10 of the largest: a
// direction in which the groups differ while every group is constant, as a
// variable constant within every group), or data that span nothing (every
// variable constant) ("MANOVA failed, singular within-groups covar matrix"),
// and an eigen-analysis that does not converge ("MANOVA failed, the
// eigenanalysis did not converge"). Informs and goes on: "MANOVA failed"
// when the eigenvalues of W^-1 B sum to 0 (equal group means).
// The sums of products ask the hooks by time before each row, with the share
// done; false without a message when they said stop.
bool manovaprepare(const Tmyarray &a, Tmanovadata &d, const Trunhooks &hooks = {});

struct Tmanovatests {
    int p = 0;                    // variables in the degrees of freedom, min(n - c, rank)
    double wilks = 1, raodf1 = 0, raodf2 = 0, raoF = 0, pW = 1;
    bool raovalid = false;        // false: Rao's F <= 0, F and p read "error"
    double pillai = 0, pillaidf1 = 0, pillaidf2 = 0, pillaiF = 0, pP = 1;
    bool big = false;             // V/s >= 1: F reads "Big", p is 0
    // (k+1) x (k+1), symmetric; -1 where the pair was not tested.
    TarrayDD hotparr, d2arr;
    std::vector<std::vector<bool>> seqbonfsig; // (k+1) x (k+1), symmetric
};

// The tests for c constraints (0 <= c < n). Informs and goes on: "Too many
// variables compared with cases" when df2 of Rao's F is below 1.
Tmanovatests manovatests(const Tmanovadata &d, int c);

// The p value of the two-sample Hotelling test of two groups of N1 and N2
// rows whose means lie D2 apart (squared Mahalanobis), with p variables in
// the degrees of freedom.
double hotelling_p(int N1, int N2, int p, double D2);

// Holm's sequential Bonferroni at level 0.05 over the pairs i > j of a
// symmetric (k+1) x (k+1) matrix of p values: repeatedly the smallest p not
// yet flagged (the first on ties, scanning i then j upwards) is flagged while
// it is below 0.05/(pairs not yet flagged). Untested pairs (p = -1) are
// therefore flagged first, so the procedure runs over the tested ones.
std::vector<std::vector<bool>> sequentialbonferroni(const TarrayDD &p, int k);
