// Measurements x(i) of one quantity with standard deviations s(i): their
// inverse-variance weighted mean and its standard error, and the sum of
// their normal densities scaled to a histogram of the values.
//
// Vectors are 1-based and complete (the caller keeps the rows with both
// cells known); every s(i) > 0.
#pragma once

#include "numlib/arrays.h"

struct Tweightedmean {
    double mean = 0; // sum(x / s^2) / sum(1 / s^2)
    double se = 0;   // sqrt(1 / sum(1 / s^2))
};

// The fixed-effect (inverse-variance) mean (R: metafor::rma(yi = x, sei = s,
// method = "FE")).
Tweightedmean weightedmean(const TarrayE &x, const TarrayE &s);

// Number of points of the density curve.
inline constexpr int combinecurvepoints = 101;

struct Tcombinecurve {
    // Bar area of the histogram: the values counted (start <= x <= end, the
    // histogram's own rule) times the bin width. 0 when nothing is counted
    // or the range is empty, and then there is no curve.
    double area = 0;
    TarrayE x, y; // combinecurvepoints points, 1-based; empty without a curve
};

// The curve over the range widened by a tenth on each side, from
// c0 = 1.1 start - 0.1 end to c1 = 1.1 end - 0.1 start in 100 equal steps:
// y = area / n * sum_i phi((x - x(i)) / s(i)) / s(i), n the number of values,
// so that it covers the bars. No curve when the range is not increasing or
// numbins < 1 (bin width and scale undefined) or when no value is counted.
Tcombinecurve combinecurve(const TarrayE &x, const TarrayE &s, int numbins, double start, double end);
