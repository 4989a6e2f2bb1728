// The grids of the ternary plot: a kernel density of the points and the
// radial-basis interpolation of a fourth value, both on the 69 x 80 grid
// over the rectangle (0, 0)-(1, s), s = sqrt(3)/2, that the plot clips to
// its triangle.
//
// Conventions: 1-based. Column j of the grid lies at u = (j - 1)/79, row r
// at v = (69 - r) s / 68, so row 1 is the top (v = s) and row 69 the base.
#pragma once

#include <vector>

#include "numlib/arrays.h"

inline constexpr int ternarygridrows = 69;    // the integer part of 80 s
inline constexpr int ternarygridcolumns = 80;

// Position (u, v) of grid column j and row r.
double ternarygridu(int j);
double ternarygridv(int r);

// The point of a composition a, b, c (columns 1, 2, 3): x = (c + a/2)/T,
// y = s a/T with T = a + b + c. False when a value is missing or T is 0, so
// that the row has no point (a row of three zeros is the caller's to report).
bool ternarypoint(double a, double b, double c, double &x, double &y);

// Gaussian kernel density with bandwidth 0.08 at every grid node: the sum of
// exp(-d^2 / (2 0.08^2)) over the n points (x[i], y[i], from 1) divided by
// pi 0.08^2, not by n.
TarrayDD tridensity(const TarrayE &x, const TarrayE &y, int n);

// Points with exactly equal coordinates merged into one, whose value is the
// mean of theirs; the first occurrence keeps its place. x, y, z from 1; the
// result's vectors likewise, their length - 1 the number of distinct points.
void mergecoincident(TarrayE &x, TarrayE &y, TarrayE &z);

// Radial-basis interpolation with the distance r as basis function and a
// linear trend, through the n points (x[i], y[i], z[i], from 1):
// f(u, v) = a0 + a1 u + a2 v + sum w_i |(u, v) - p_i|, the weights and
// trend from the (n + 3) x (n + 3) system [D P; P' 0] [w; a] = [z; 0]
// solved by gausssolve (gaussjordan's pivots and refusals). The kernel -r
// gives the same interpolant (the weights change sign), which is what a
// reference with kernel "linear" computes. Nodes more than 0.03 above the triangle get 0.
// False when the solver fails (coincident or collinear points make the
// system singular); grid is then left as it was and the caller says so.
// Time of order n^3 for the solve and 5,520 n for the evaluation; memory
// (n + 3)^2 doubles.
bool gridspline(TarrayDD &grid, const TarrayE &x, const TarrayE &y, const TarrayE &z, int n);
