// Linear discriminant analysis in its canonical variates form, with the
// classification of every row by resubstitution and by leave-one-out.
//
// cva: from a data matrix whose rows carry a group number, the group means,
// the pooled within-group covariance Sw, the canonical vectors (eigenvectors
// of W^-1 Bt, scaled so that CV' Sw CV = I over the kept directions), their
// eigenvalues and percentages, the score of every row and the "WcovC"
// loadings Sw CV (after Campbell and Atchley 1981, Syst. Zool. 30:268-280,
// through a whitening of W: M = diag(w') V' Bt V diag(w')). Matches
// MASS::lda up to the sign of each axis: lambda = svd^2 (G-1)/(N-G).
//
// Conventions: 1-based arrays, element 0 allocated and unused. A row whose
// group is MISSINGGROUP is scored and classified by resubstitution but takes
// no part in means, matrices or the cross-validation. No sign convention.
// Each variable is first divided by the power of two of its largest value
// (exact; the results with units are multiplied back), and a direction of W
// whose eigenvalue is then below 1e-7 is dropped.
// The divisors Nv - ng and Nv - 1 - ng are used only when positive; otherwise
// the pooled matrix is taken as zero (it is zero or of rank 1 there, so it
// cannot be inverted with two or more variables), no direction is kept and
// the inversion fails with its usual messages.
//
// Classification: the squared Mahalanobis distance with the inverse of the
// pooled matrix; groups tried in order, a later one wins only when strictly
// nearer, so ties go to the lower group number. Leave-one-out: each grouped
// row is left out, the means and the pooled matrix taken from the others
// (the inverse downdated, see cva); a singleton group whose member is left
// out takes the mean of all remaining grouped rows and stays a candidate.
#pragma once

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

inline constexpr int MISSINGGROUP = 2147483647;

// errtype of the result.
inline constexpr int CVA_OK = 0;
inline constexpr int CVA_CLASSIFYFAILED = 1; // inversion of Sw of all rows failed
inline constexpr int CVA_CROSSFAILED = 2;    // an inversion in the leave-one-out failed
inline constexpr int CVA_EIGENFAILED = 3;    // an eigen-decomposition did not converge: no ordination

inline constexpr const char *CVA_MSG_EIGENFAILED = "The eigenanalysis did not converge";

struct Tcvaresult {
    int n = 0, mk = 0, ng = 0;
    int r = 0;              // number of axes, min(ng - 1, mk)
    TarrayDD Gmeans;        // (ng+1) x (mk+1), group means in centred units
    TarrayDD covW;          // (mk+1) x (mk+1), pooled within-group covariance Sw
    TarrayDD CV;            // (mk+1) x (r+1), canonical vectors in columns
    TarrayDD CVscores;      // (n+1) x (r+1)
    TarrayDD CVvis;         // (mk+1) x (r+1), Sw CV
    TarrayE eigenvalues;    // r+1: lambda_1 >= ... >= lambda_r
    TarrayE percent;        // r+1: 100 lambda_k / sum; MISSING when the sum is 0
    TarrayI classified;     // n+1: group of each row, resubstitution
    TarrayI jackknifed;     // n+1: leave-one-out group, MISSINGGROUP when not made
    int errtype = CVA_OK;
    bool stopped = false; // the hooks said stop: nothing else is valid
};

// The whole analysis; B (n x mk, missing cells already filled) is centred in
// place on the grand mean of the grouped rows. groups[1..n] hold 1..ng or
// MISSINGGROUP. Messages through dialogs(), the last one the analysis's own:
// "Classification failed, singular within-groups covar matrix" or
// "Cross-validation failed, singular within-groups covar matrix"; or
// CVA_MSG_EIGENFAILED, after which the result holds only n, mk, ng and
// CVA_EIGENFAILED (no axes: r = 0, nothing else filled).
// downdate: the leave-one-out downdates the pooled matrix's inverse by the
// left-out row (falling back to the recomputation near singularity);
// false recomputes it for every row, as the reference the tests compare with.
// The four passes over the rows (the two covariance sums, the resubstitution
// and the leave-one-out: 12 s at 10^5 rows of 100 variables) ask the hooks
// by time before each row, with the share done; when they say stop the
// result has stopped set and nothing else valid, with no message.
Tcvaresult cva(TarrayDD &B, int n, int mk, const TarrayI &groups, int ng, bool downdate = true,
               const Trunhooks &hooks = {});

// The group of row x (x[1..mk]) nearest to one of means[1..ng] in squared
// Mahalanobis distance with the inverse Sinv; ties to the lower number.
int nearestgroup(const TarrayE &x, const TarrayDD &means, const TarrayDD &Sinv, int mk, int ng);

// The confusion matrix of given against predicted groups over the grouped
// rows: counts[k][l] (k given, l predicted, 1..ng), with the totals in row and
// column ng+1, and the percentage classified correctly (MISSING without
// grouped rows). Rows whose prediction is not a group are not counted.
struct Tconfusion {
    TarrayII counts;
    double percent = 0.0;
};
Tconfusion confusionmatrix(const TarrayI &groups, const TarrayI &predicted, int n, int ng);
