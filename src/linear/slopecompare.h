// Do several x-y pairs share one slope? Asked of the pairs of a bivariate
// regression that were fitted (a pair whose fit failed takes no part).
//
// RMA and MA: the maximum-likelihood common slope of Warton and Weber (2002,
// Biometrical Journal 44, 161-174) as in Warton et al. (2006, Biological
// Reviews 81, 259-291): from the pooled sums (Sxx = sum (n_k - 1) s2x_k, and
// so on) the initial estimate sign(Sxy) sqrt(Syy / Sxx) (RMA) or the major
// axis of the pooled matrix (MA); then 500 rounds, always all of them, of
// beta = sign(C) sqrt(B / A) (RMA) or the major axis of (A, B, C) (MA), where
// A, B, C sum w_k s2x_k, w_k s2y_k, w_k sxy_k with w_k = n_k (1/v_r +- 1/v_f),
// v_r the variance of the residuals y - beta x and v_f that of the fitted
// axis (y + beta x for RMA, beta y + x for MA), variances with the divisor
// n_k - 2. An estimate still moving by more than 1e-4 in the last round is
// dropped for the initial one. The test: chi2 = -sum (n_k - 2.5) ln(1 - r_k^2),
// r_k the correlation of the residuals with the fitted axis at the common
// slope (kept below 1), on K - 1 degrees of freedom; p = 1 for a negative
// chi2 (rounding). The variances and covariance are those the fits hand over
// (raw second moments through the origin).
//
// Ordinary least squares (with an intercept): the F test of parallel lines
// (Zar, Biostatistical Analysis, comparing several slopes), the common slope's
// extra residual sum of squares over the separate lines' on K - 1 and
// N - 2K degrees of freedom; the same F as R's anova(lm(y ~ x + g),
// lm(y ~ x * g)).
//
// No comparison for least squares through the origin, robust lines and
// Prais-Winsten.
#pragma once

#include <string>
#include <vector>

#include "linear/linmod.h"

enum class Tslopetest { onepair, commonslope, parallel, olszero, robust, prais };

struct Tslopecomparison {
    Tslopetest test = Tslopetest::onepair;
    int pairs = 0; // the fitted pairs compared
    // Common slope: MISSING where the major axis has no direction (a pooled
    // or a round's covariance of 0).
    double initial = MISSING, common = MISSING;
    bool converged = false;
    double chi2 = MISSING, p = MISSING;
    // Parallel lines.
    double F = MISSING;
    int df1 = 0, df2 = 0;
};

// The comparison of the fitted pairs among fits under the options they had.
Tslopecomparison compareslopes(const std::vector<Tlinfit> &fits, const Tlinmodoptions &o);

// The text of the comparison in the report markup (numbers with 5
// significant digits, "Not available" where there is none).
std::string slopecomparisontext(const Tslopecomparison &c);
