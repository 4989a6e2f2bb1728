// Descriptive statistics of one sample, as the summary statistics window
// shows them.
//
// Conventions: sample variance with divisor n - 1;
// quartiles by linear interpolation at rank (n + 1)p (R's quantile type 6);
// skewness G1 and excess kurtosis G2 with the small-sample adjustments of
// SAS and SPSS (e1071's type 2), with the window's own rules where those are
// undefined: skewness 0 for n <= 2, kurtosis sum(z^4)/n - 3 for n <= 3, both
// 0 for a constant sample; geometric mean 0 when a value is 0 or negative.
// One value has no spread: its variance, standard deviation, standard error,
// skewness, kurtosis and coefficient of variation are MISSING (shown as not
// available), never a made-up 0.
// Huge and tiny samples give the statistics of the sample divided by a power
// of two, multiplied back: the variance of values near 2^600 or 2^-600, not
// representable as a double, is MISSING.
#pragma once

#include "numlib/arrays.h"

struct Tunisummary {
    int n = 0;
    double min = 0, max = 0, sum = 0, mean = 0;
    double stderror = 0, variance = 0, stdev = 0; // variance MISSING when not representable
    double median = 0, p25 = 0, p75 = 0;
    double skewness = 0, kurtosis = 0, geomean = 0;
    // 100 s / mean in per cent; MISSING when the mean is 0 (undefined).
    double coeffvar = 0;
};

// The known values of vec[1..] (the missing value left out), sorted
// ascending, in x[1..n]; returns n.
int knownsorted(const TarrayE &vec, TarrayE &x);

// The statistics of x[1..n], sorted ascending, n >= 1.
Tunisummary unisummary(const TarrayE &x);

// A variance v of data divided by 2^e, multiplied back by 2^(2e); MISSING
// where that is no normal number (beyond the largest double, or below the
// smallest with full precision), since an infinity or a zero would be a
// wrong value.
double unscaledvariance(double v, int e);
