// The computation of the two-block partial least squares window: the first
// p1 selected columns form block 1, the rest block 2; the singular value
// decomposition of the cross-covariance (or cross-correlation) matrix of the
// blocks gives one axis per pair of singular vectors, and an optional
// permutation test asks, per axis, how often rows of block 1 paired at random
// with block 2 give at least the observed share of squared cross-covariance.
//
// Conventions: 1-based arrays, element 0 allocated and never read. Columns
// are centred; standard deviations have the divisor M - 1, as has the cross-
// covariance, so a singular value is the covariance of the paired block
// scores. Messages go through dialogs().
#pragma once

#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "sheet/extraction.h"

inline constexpr const char *PLS_MSG_SIZE = "At least 4 rows and 2+2 columns required";
inline constexpr const char *PLS_MSG_ZEROVAR = "Zero variance in column";
inline constexpr const char *PLS_MSG_ZEROBLOCK1 = "Zero variance in block 1";
inline constexpr const char *PLS_MSG_ZEROBLOCK2 = "Zero variance in block 2";
inline constexpr const char *PLS_MSG_NOCOVARIANCE = "No covariance between the blocks";
inline constexpr const char *PLS_MSG_SVDFAILED = "The singular value decomposition did not converge";

struct Tplsoptions {
    int p1 = 0;               // columns of block 1 (the prompt's answer)
    bool correlation = false; // "Correlation" rather than "Variance-covariance"
    int permutations = 99;    // "Permutation N:"; 0 or less: no test
};

enum class Tplsstatus {
    ok,        // every field filled
    refused,   // a column without values, no variance (in a column under Correlation, in a block
               // under Variance-covariance) or no cross-covariance: message shown
    svdfailed, // the decomposition of the analysis or of a test round failed: PLS_MSG_SVDFAILED
    cancelled, // the progress hook asked to stop during the test
};

struct Tplsresult {
    Tplsstatus status = Tplsstatus::refused;
    int M = 0, N = 0, p1 = 0, p2 = 0, pmin = 0;
    TarrayDD arr;       // [1..M][1..N] centred (and, for correlation, standardised) data
    TarrayE s;          // [1..N] standard deviations of the centred columns
    TarrayDD F1, F2;    // [1..p1][1..pmin], [1..p2][1..pmin] loadings of the blocks
    TarrayE D;          // [1..pmin] singular values, descending (infinite or NaN beyond a double's range)
    double S = 0.0;     // sum of D[a]^2 (likewise)
    TarrayE percent;    // [1..pmin] 100 D[a]^2 / S, formed on the scaled blocks
    double sqcovar = 0.0; // total squared covariance in per cent of its maximum
    bool tested = false;
    int permutations = 0;
    TarrayE p;          // [1..pmin] permutation p values, when tested

    // Block scores of row i on axis a: block 1 or 2.
    double score(int block, int i, int a) const;
};

// The window's size check: at least 4 rows and columns and 2 columns in each
// block; false after PLS_MSG_SIZE.
bool plscheck(const Tmyarray &data, int p1);

// The whole analysis (data checked by plscheck):
// 1. a column without any value is refused with "No values for variable
//    NAME"; other missing cells take their column's mean;
// 2. columns centred; under Correlation divided by their standard deviation
//    (a column without variance: PLS_MSG_ZEROVAR), under Variance-covariance
//    a block whose columns are all constant refused (PLS_MSG_ZEROBLOCK1,
//    PLS_MSG_ZEROBLOCK2); a constant column is one whose values are all equal;
// 3. R12 = X1' X2 / (M - 1) decomposed (thin SVD), singular values descending;
//    each block is first divided by the power of two of its largest
//    magnitude (exact), and the results that carry units multiplied back;
//    squared singular values summing to no more than 1e-24 of the largest
//    squared cross-covariance the columns' spreads allow (no cross-
//    covariance) refused with PLS_MSG_NOCOVARIANCE;
// 4. with options.permutations > 0, that many rounds, each a Fisher-Yates
//    pass (k = M down to 2, j = hooks.draw(k) + 1) continuing from the
//    previous round's order, pairing rows of block 1 with block 2; axis a
//    counts when its share of squared covariance is at least the observed
//    share less 1e-12 of it; a round whose decomposition fails stops the
//    analysis (PLS_MSG_SVDFAILED, status svdfailed); p = (count + 1)/(P + 1).
//    hooks.goon is asked by time (Tpacer) after a round.
// Agrees with R's svd(cov(X1, X2)) and svd(cor(X1, X2)) up to paired signs.
Tplsresult plscompute(const Tmyarray &data, const Tplsoptions &options, const Trunhooks &hooks = {});
