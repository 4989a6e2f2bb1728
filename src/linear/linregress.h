// Least-squares regressions with several variables: multiple regression (one
// dependent, n independent), multivariate regression on one independent
// variable with its Wilks' lambda test, and multivariate multiple regression
// with Wilks' lambda tests of the whole regression and of each independent
// variable (linear/wilks.h). Missing values are the caller's: the windows
// replace them by column means first.
//
// Normal equations X'X b = X'y inverted by gaussjordan; a singular X'X is
// refused with "Matrix not invertible - multiple regression failed"; standard errors sqrt(s^2 (X'X)^-1_ii) with
// s^2 = SSE / (n - Q - 1); two-sided t probabilities and upper-tail F
// probabilities from the incomplete beta function. A value that cannot be
// formed (a negative diagonal of the inverse, no residual degrees of freedom,
// a perfect fit) is MISSING and shown as "NA".
#pragma once

#include <string>
#include <vector>

#include "linear/wilks.h"
#include "numlib/arrays.h"
#include "numlib/runhooks.h"

// One row of a coefficient table.
struct Tcoefficient {
    double b = MISSING, se = MISSING, t = MISSING, p = MISSING;
    double r2 = MISSING; // squared correlation of y with the variable; MISSING for the constant
};

// Multiple regression of column 1 of a on columns 2..p+1 (n rows).
struct Tmultipleresult {
    bool ok = false;
    double R = MISSING, R2 = MISSING, adjR2 = MISSING, F = MISSING, pF = MISSING;
    int df1 = 0, df2 = 0;
    std::vector<Tcoefficient> coef; // constant first, then one per independent variable
    bool stopped = false;           // the hooks said stop: nothing else is valid
};
// Failures show "Matrix not invertible - multiple regression failed" (after
// the solver's message) or "All dependent values equal - multiple
// regression failed" and leave ok false.
// The two passes over the rows ask the hooks by time before each row, with
// the share done.
Tmultipleresult multipleregression(const TarrayDD &a, int n, int p, const Trunhooks &hooks = {});

// Regression of each of columns 2..N on column 1 (M rows).
struct Tmultivarresult {
    bool ok = false;                   // false after "Zero variance on X"
    std::vector<double> slopes, intercepts, errslopes, errintercepts, rs, ps; // index 0 = variate 1
    bool constantvariate = false;      // a variate without variance
    double R2 = MISSING, MSE = MISSING;
    bool testran = false;              // the Wilks test was run
    Twilksresult wilks;
    bool stopped = false;              // the hooks said stop: nothing else is valid
};
// Messages: "Zero variance on X" (ok false), then either "Zero variance on a
// dependent variable, can not run MANOVA" or "Need two more cases than
// variables for MANOVA" when the test cannot run.
// Each variate's line and each column pair of the products asks the hooks by
// time first (seconds at 10^6 rows), with the share done.
Tmultivarresult multivarregression(const TarrayDD &a, int M, int N, const Trunhooks &hooks = {});

// Columns 1..P dependent, P+1..P+Q independent (n rows).
struct Tmultimultiresult {
    bool ok = false;
    TarrayDD B;                             // (Q+1) x P coefficients
    std::vector<std::vector<Tcoefficient>> coef; // [k][m]: dependent k, row m (constant first)
    bool testsrun = false;                  // n >= P + 2 and E decomposes
    Twilksresult overall;
    std::vector<Twilksresult> independent;  // one per independent variable
    std::vector<bool> reducedok;            // its reduced model was inverted
    std::vector<double> depR2, depF, depp;  // per dependent variable
    int depdf1 = 0, depdf2 = 0;
    bool stopped = false;                   // the hooks said stop: nothing else is valid
};
// Failure of the full inversion: "Matrix not invertible - multiple regression
// failed" after the solver's message, ok false. "Need two more cases than
// variables for MANOVA" once when n < P + 2.
// Every pass over the rows (a column pair of products, a dependent
// variable, a reduced model) asks the hooks by time first (seconds at 10^6
// rows), with the share of the models done.
Tmultimultiresult multimultiregression(const TarrayDD &a, int n, int P, int Q, const Trunhooks &hooks = {});
