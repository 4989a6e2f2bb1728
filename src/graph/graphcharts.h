// Builders of series drawn as areas and statistical shapes: grouped bars,
// steps, stems, polylines, filled silhouettes, box plots and rose diagrams,
// and the kernel bandwidth they share with histograms and violins.
//
// Builders take the graph context first and only append objects; they never
// scale or render. Data vectors are 1-based; the series builders skip missing
// values (2147483647). A horizontal (swapped) shape has every point's two
// coordinates exchanged, its values along the x axis.
#pragma once

#include "graph/graphUnit.h"
#include "numlib/arrays.h"

// One rectangle per known value i in layer 1, from 0 to the value, the bar of
// series a of b: from offset + i + (a - 1) w - 1.25 to offset + i + a w - 1.25
// with w = 0.5/b, coloured colours[i].
void addbars(grcontext &grc, const TarrayE &values, double offset, int a, int b, const TarrayCol &colours,
             bool horizontal);
// A step line in layer 1: flat from offset + i - 1 to offset + i at each
// known value, risers between consecutive values.
void addsteps(grcontext &grc, const TarrayE &values, double offset, TAlphaColor colour, bool horizontal);
// Stems from 0 to each known value at offset + i - 1, with a dot on top.
void addstems(grcontext &grc, const TarrayE &values, double offset, TAlphaColor colour, bool horizontal);
// One Polyline through the points with both coordinates known, in order
// (added even when none are).
void addpolyline(grcontext &grc, const TarrayE &x, const TarrayE &y, int layer, TAlphaColor colour,
                 TStrokeDash style, bool swap);
// A translucent filled Polygon without outline between the known points and
// the axis: the points, then (last x, 0) and (first x, 0). Nothing without a
// known point.
void addsilhouette(grcontext &grc, const TarrayE &x, const TarrayE &y, int layer, TAlphaColor colour, bool swap);
// addsilhouette over the points (i, values[i]) of the known values.
void addsilhouetteseries(grcontext &grc, const TarrayE &values, int layer, TAlphaColor colour, bool horizontal);

// Quartile methods of addboxplot.
inline constexpr int quartileinterpolation = 1; // any other value: rounding

// The box plot of values (sorted ascending in place, unless they already
// are) at position, width wide.
//
// Quartiles at the positions (n + 1)/4, (n + 1)/2, 3(n + 1)/4: interpolated
// between neighbours (Hyndman and Fan 1996, definition 6; R's
// quantile(type = 6)), or the value at the position rounded half to even.
// Whiskers reach the most extreme values within 1.5 interquartile ranges of
// the box with outliers, else the extremes; outliers beyond are circles, beyond
// 3 ranges stars. The notch spans the median +- 1.58 IQR/sqrt(n) (McGill,
// Tukey and Larsen 1978), cut at the quartiles. An empty vector adds nothing.
void addboxplot(grcontext &grc, TarrayE &values, double position, double width, int method, bool notch,
                bool outliers, bool horizontal, TAlphaColor fill);

// The rose diagram of angles (degrees, 0..360) in k bins from 0 degrees:
// the largest bin count goes to largest (also without draw). With draw:
// tan sectors per bin (radius the count, or its square root with equalarea;
// count labels with counts, on the first half of the bins only with
// orientations) and, with kernel, the dark red curve of a wrapped Gaussian
// kernel density scaled to the diagram's area. Angles outside 0..360 and
// missing values are not counted. The third vector is not read.
void addrose(grcontext &grc, const TarrayE &angles, const TarrayE &unused, int k, bool equalarea, bool orientations,
             bool draw, bool sectors, bool kernel, bool counts, int &largest);

// Silverman's rule of thumb (Silverman 1986, eq. 3.31):
// 0.9 min(sd, (Q3 - Q1)/1.34) n^(-1/5), with Q1, Q3 the sorted values at
// trunc(n/4 + 1) and trunc(3n/4 + 1) and sd the sample standard deviation
// (divisor n - 1); sd alone when the quartiles coincide. 0 for an empty
// vector or a single value. Every element counts as a value. The values
// multiplied by a power of two give the bandwidth multiplied by it, also
// where their squares would overflow or underflow.
double kernelbandwidth(const TarrayE &values);
