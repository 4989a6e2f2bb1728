// Straight-line least squares and the filling of missing values.
#pragma once

#include "numlib/arrays.h"

// Fits y = a + b x by least squares over the indexes 1..ndata at which neither
// x nor y is MISSING (Numerical Recipes fit, in the centred form
// t = x - mean(x) that avoids the cancellation of the textbook normal
// equations). The sums are formed on x and y divided by the powers of two of
// their largest magnitudes and less a value from among them (Tpowershift,
// numlib/powershift.h), so that a line through data sharing a large offset
// (x near 1e9 or 1e12) keeps the digits in which the data differ, and values
// near 2^±600 neither overflow nor underflow. mwt != 0 weights each pair by
// 1 / sig[i]^2 (sig: standard errors of y); otherwise sig is not read.
// - a, b: intercept and slope; siga, sigb: their standard errors; chi2: sum of
//   squared residuals (divided by sig^2 when weighted); q: goodness-of-fit
//   probability Q((k-2)/2, chi2/2) when weighted, 1 when not (the errors are
//   then scaled by the residual scatter sqrt(chi2 / (k-2))). k is the number of
//   complete pairs, not ndata.
// - origin: the line through the origin, a = 0, b = Sxy / Sxx, siga = 0;
//   unweighted, sigb is the least-squares error sqrt(chi2 / ((k-1) Sxx)) (as
//   R's summary(lm(y ~ 0 + x)) gives it, not the shortcut |b| sqrt((1 -
//   r0^2) / (k-1)) with the uncentred r0, which is r0 times smaller), 0 for
//   an exact fit; weighted, sigb = 0.
// - error := true when the fit is impossible (no complete pair, all weights 0,
//   or all x equal); b is then 0 and the other outputs keep their values.
// At least three complete pairs are needed for chi2-based values (siga, sigb
// scaled by the scatter, q); with fewer they are not defined.
void linefit(const TarrayE &x, const TarrayE &y, int ndata, const TarrayE &sig, int mwt, double &a, double &b,
             double &siga, double &sigb, double &chi2, double &q, bool origin, bool &error);

// Replaces every MISSING element of m (rows 1..length-1, columns 1..length of
// row 0 - 1) by the mean of the known values of its column. A column without
// any known value is left as it is.
void fillmissingmeans(TarrayDD &m);

// Fills the MISSING elements of v[1..n] (n = length - 1): leading ones take the
// first known value, trailing ones the last known value, inner runs the linear
// interpolation between the known values around them. A vector without any
// known value is left unchanged.
void fillmissinginterp(TarrayE &v);
