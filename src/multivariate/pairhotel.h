// Paired Hotelling's T^2 test: whether the mean of the differences of
// paired multivariate observations is zero, with an exact p from all sign
// changes of the differences for at most 16 pairs.
//
// The selection holds two groups of equal size in its first group column;
// the r-th row of group 1 is paired with the r-th row of group 2 in row
// order; rows without a group take no part. With D the n x p differences,
// d their mean and S their covariance (divisor n - 1):
// T^2 = n d' S^-1 d, F = T^2 (n - p)/(p (n - 1)) on p and n - p degrees of
// freedom, p from incompletebeta (relative accuracy about 1e-6).
// Exact test: every sign pattern s = 0..2^n - 1 reverses the pairs whose bit
// is set; a pattern counts when its T^2 is at least the observed T^2 less
// 1e-12 times its magnitude, so that the patterns reproducing the observed
// value (s = 0 and its complement) count despite rounding.
// p = (count + 1)/(2^n + 1), never below 3/(2^n + 1). One p x p inversion
// per pattern: 65,536 for n = 16.
#pragma once

#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "sheet/extraction.h"

// The most pairs for which the exact test runs.
inline constexpr int pairhotelexactmax = 16;

struct Tpairhotelresult {
    int n = 0, p = 0;     // pairs, variables
    double T2 = 0, F = 0, pvalue = 1;
    bool exact = false;   // the exact test ran (n <= 16)
    bool exactfailed = false; // an inversion failed in the exact test
    int count = 0;        // patterns with T^2 at least the observed
    double exactp = 1;
};

// Checks the selection, in this order, each refusal with its message and
// false: fewer than 4 rows or 2 columns ("At least 4 rows and 2 columns
// required"); a group of at most one row or not exactly two groups ("Two
// groups not properly marked"); groups of unequal size ("The two groups have
// unequal number of rows"); as many variables as pairs ("Need more cases
// than variables"); a missing cell in a grouped row.
bool pairhotelcheck(const Tmyarray &a);

// The test. False when S of the data cannot be inverted ("Singular
// covariance matrix - the variables may be collinear or constant"). An
// inversion failing in the exact test ends the exact test, with exactfailed
// set; the report says so. The sign patterns ask the hooks by time before
// each (half a second at 16 pairs of 15 variables), with the share done;
// false without a message when they said stop, r then untouched.
bool pairhotel(const Tmyarray &a, Tpairhotelresult &r, const Trunhooks &hooks = {});

// T^2 of the differences D (n x p) with the signs of the pairs whose bit is
// set in pattern reversed; false when S cannot be inverted.
bool pairedT2(const TarrayDD &D, int n, int p, unsigned pattern, double &T2);
