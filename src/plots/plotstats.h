// The numbers behind the percentile plot and the normal probability plot,
// as plain functions of a column's values: no windows, no graph.
#pragma once

#include <string>

#include "numlib/arrays.h"

// How a percentile falls between two ranks.
enum class Tpercentilemethod { rounding, interpolation };

// The percentiles 1 to 100 of the sorted values d[1..n] (n >= 1), in
// v[1..100]. Percentile i sits at the rank q = (i / 100) (n + 1), computed in
// that order in double precision (Weibull's plotting position, Hyndman and
// Fan 1996 definition 6). Interpolation: linear between the ranks floor(q)
// and floor(q) + 1, the smallest value below rank 1 and the largest from
// rank n on. Rounding: the value at rank q rounded half to even, kept within
// 1..n. Values of opposite sign near the largest double are interpolated
// without overflowing.
TarrayE percentilecurve(const TarrayE &d, int n, Tpercentilemethod method);

// A percentile as the numbers tab shows it: 6 significant digits, fixed
// notation for 0 and for magnitudes from 0.00001 with at most 6 digits
// before the point, else "E" with at least two exponent digits; the
// locale's decimal separator.
std::string percentiletext(double v);

// One column of the normal probability plot.
struct Tnormprob {
    int n = 0;       // valid values
    TarrayE x;       // normal order statistic medians, 1..n
    TarrayE y;       // the values sorted ascending, 1..n
    TarrayE rows;    // position in the column of the value y[i], 1..n
    bool available = false; // the line and r exist
    double r = 0;    // Pearson's correlation of x and y (probability-plot correlation)
    double a = 0;    // intercept and slope of the line y = a + b x
    double b = 0;
    // "Zero standard deviation on X" or "... on Y" when the values allow no
    // line at all: the plot is refused with it; empty otherwise.
    std::string refusal;
};

// The normal probability plot of the values vec[1..nall], missing ones
// skipped. x[i] is the standard normal quantile (normalinvapprox) of the
// median of the i-th of n uniform order statistics (normalosmedians,
// Filliben 1975). The line is the reduced major axis, slope sd(y)/sd(x)
// through the means (divisor n - 1 throughout), so it does not depend on
// which variable is taken as the response. With fewer than 2 values, or
// when a standard deviation is zero (refusal then says which), or when the
// line's slope or
// intercept lies beyond the range of a double, the result is not available;
// x, y and rows are always filled. The sums are formed on the values divided
// by a power of two: huge and tiny values give the same r, and the line
// multiplied back.
Tnormprob normprobcolumn(const TarrayE &vec, int nall);
