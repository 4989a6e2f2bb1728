// Intraclass correlations of n cases (rows) rated by k raters (columns):
// the two-way ANOVA table of cases by raters and the six coefficients of
// Shrout and Fleiss (1979, Psychological Bulletin 86, 420-428), ICC(1,1),
// ICC(1,k) (one-way random), ICC(2,1), ICC(2,k) (two-way random) and
// ICC(3,1), ICC(3,k) (two-way mixed), each with its 95 % interval from
// their F-distribution formulas (Model 2 with Satterthwaite's approximate
// degrees of freedom v).
//
// The F quantiles come from the inverse incomplete beta function, valid for
// any positive real degrees of freedom (as R's qf), so a Model 2 interval
// whose v lies between 0 and 1 is still defined; for v <= 0 the Model 2
// bounds are MISSING. Coefficients and bounds may be negative and are
// reported as computed.
#pragma once

#include <string>

#include "numlib/arrays.h"
#include "numlib/twowaysums.h"

struct Tintraclass {
    // Empty when computed; otherwise the message that refused the table.
    std::string error;
    Ttwowaysums ss;
    double SSwithin = 0;
    int dfraters = 0, dfcases = 0, dfwithin = 0, dfresidual = 0, dftotal = 0;
    double MSC = 0, MSR = 0, MSW = 0, MSE = 0;
    double Fraters = 0, Fcases = 0;
    // Index 0..5: ICC(1,1), ICC(1,k), ICC(2,1), ICC(2,k), ICC(3,1), ICC(3,k).
    double icc[6] = {}, lower[6] = {}, upper[6] = {};
    double v = 0; // Model 2's approximate degrees of freedom
};

// n, k at least 2, no missing values. Refuses a table whose residual sum of
// squares is 0 or below ("Zero error sum-of-squares, can not continue").
Tintraclass intraclass(const TarrayDD &x, int n, int k);

// The F value exceeded with probability alpha under F(d1, d2), real d1, d2
// > 0: (d2 / d1) q / (1 - q) with q = invincbeta(d1 / 2, d2 / 2, 1 - alpha).
// MISSING when d1 or d2 is not positive.
double fquantileupper(double d1, double d2, double alpha);
