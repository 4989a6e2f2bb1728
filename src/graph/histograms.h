// Histograms of one sample: bars of equal-width bins, exact 95 % intervals of
// the bin counts, a fitted normal curve and a Gaussian kernel density curve,
// both scaled to the bars; and the default number of bins.
//
// Conventions: the sample is a 1-based vector and the missing value
// 2147483647 is skipped everywhere; n is the number of known values, also
// those outside the bin range. The range [start, end] is cut into k bins of
// width w = (end - start)/k; a value counts in a bin only when
// start <= x <= end, the value end in bin k.
#pragma once

#include <limits>
#include <vector>

#include "graph/graphUnit.h"
#include "numlib/arrays.h"

// Number of points of each curve.
inline constexpr int histcurvepoints = 201;

// The default number of bins by Scott's rule (Scott 1979, Biometrika 66:605)
// with the robust spread A = min(sd, IQR/1.349): the range of the known
// values divided by h = 3.49 A n^(-1/3), rounded half to even, at least 2.
// Q1 and Q3 are the sorted values at trunc(n/4 + 1) and trunc(3n/4 + 1); sd
// has the divisor n - 1. 2 when h = 0 (no spread, one value, none at all) or
// when the quotient is not a finite number in the integer range. The same
// for the sample multiplied by any power of two: the spread is found on the
// values divided by one.
int histbins(const TarrayE &sample);

// Counts of the k bins of [start, end] at 1..k (element 0 unused); values
// outside the range, missing or not a number are not counted. Empty when
// k < 1 or the range is not finite and increasing.
std::vector<long long> histcounts(const TarrayE &sample, int k, double start, double end);

// The Clopper-Pearson 95 % interval of a count c of n, as counts: lower 0 for
// c = 0, upper n for c = n, otherwise through the F distribution's critical
// values (Clopper and Pearson 1934, Biometrika 26:404; the F form in Johnson,
// Kotz and Kemp, Univariate Discrete Distributions, 3.8.3). The accuracy is
// that of fcritical, about 1e-8 relative.
void clopperpearson(long long c, long long n, double &lower, double &upper);

// The heights of the kernel curve at the histcurvepoints points evenly spaced
// from `from` to `to`: area times the Gaussian kernel density of bandwidth h
// of the known values; terms of values beyond 37.6 bandwidths (below the
// smallest normal number) are left out. Each height is its own sum in value
// order, so the heights do not depend on threads (0: as many as the work
// merits).
std::vector<double> histkernelcurve(const TarrayE &known, double h, double area, double from, double to,
                                    int threads = 0);

// The colour of a series' outline and legend entry among several: its
// scheme colour made dark enough to be seen as a line on white.
TAlphaColor histseriesline(TAlphaColor seriescolour);
// The outline of the bars addhistogram draws for series s of m over k bins
// from start to end: one open Polyline in layer 2, over every bar, from the
// axis along the bin tops and back to the axis (zero bins along the axis),
// shifted, negated and laid as the bars are, in histseriesline of the
// series' scheme colour. Several series overlaid blend their translucent
// bars into colours none of them has; their outlines read apart. Nothing
// for an empty or reversed range, k < 1 or s outside 0..m-1.
void addhistogramoutline(grcontext &grc, const TarrayE &sample, int s, int m, int k, double start, double end,
                         bool horizontal, bool downward);

// Adds the histogram of series s (from 0) of m sharing the context:
// - bars (addrect, layer 1, transparent) for every bin with a count, in the
//   given colour or, for colour 0, colour s of the context's discrete scheme
//   for m series; shifted right by s 0.2 w / m so the series stay apart;
// - with intervals, a black error bar per bin (addvertbarline, or
//   addhoribarline for lying bars) at the bin centre from the lower to the
//   upper Clopper-Pearson limit of its count of n;
// - with normal, the normal density of the known values' mean and sample
//   variance, times w n (the expected count per bin), over the bin range
//   widened by a fifth on each side; nothing when the variance is 0;
// - with kernel, the Gaussian kernel density of bandwidth kernelbandwidth
//   (of the known values), times the counted values' area (count times w),
//   over that range widened by 3 bandwidths more; nothing for bandwidth 0.
// Each curve is an open Polyline of histcurvepoints points in layer 2 in
// the series' scheme colour, never closed along the axis.
// start or end equal to the missing value 2147483647 is replaced by the
// smallest or largest known value and written back (a larger given limit is
// taken as given: huge data have huge limits). horizontal lays the bars along the y axis (each
// point's coordinates exchanged); downward negates counts and curves (below
// the axis) and drops the shift (the lower half of a bihistogram).
// Equal start and end show "No spread in data" and add nothing; start above
// end, a range that is not finite, k < 1, or s outside 0..m-1 add nothing
// silently. bandwidth, when known (not NaN), is kernelbandwidth of the
// known values, made beforehand by a caller that keeps it: its quartiles
// sort the values, which a redraw of a million of them need not repeat.
void addhistogram(grcontext &grc, const TarrayE &sample, int s, int m, TAlphaColor colour, int k, double &start,
                  double &end, bool normal, bool kernel, bool horizontal, bool intervals, bool downward,
                  double bandwidth = std::numeric_limits<double>::quiet_NaN());
