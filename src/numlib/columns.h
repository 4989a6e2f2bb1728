// Column-wise preparation of a data matrix a[1..m][1..n] (1-based) for the
// decompositions: means, standard deviations, centring, scaling to unit
// variance, and exact rescaling by a power of two.
//
// Missing values (MISSING) are skipped and left in place by every routine.
// Standard deviations use the divisor c - 1 over a column's c known values.
// Sums of squares are taken after dividing by the power of two just above
// the largest magnitude involved (an exact step), so a column near 1e200 does
// not overflow and one near 1e-300 does not underflow to 0.
#pragma once

#include "numlib/arrays.h"

// The exponent e of the power of two just above |x| (0 for 0 or a value that
// is not finite): multiplying by 2^-e is exact and brings |x| below 1.
int binaryexponent(double x);

// Mean of the known values of column j, formed as the first known value plus
// the mean of the values less it (so values sharing a large offset keep
// their digits); count receives their number. 0 when there are none.
double columnmean(const TarrayDD &a, int m, int j, int &count);

// sqrt(sum (x - centre)^2 / (c - 1)) over the c known values x of column j;
// 0 when c < 2. With centre 0 it is the standard deviation of a centred
// column.
double columnsd(const TarrayDD &a, int m, int j, double centre = 0.0);

// Subtracts each column's mean from its known values, as (x - c) - ms with
// c the first known value and ms the mean of the values less it (see
// columnmean).
void centrecolumns(TarrayDD &a, int m, int n);

// Divides each column of the centred a by its standard deviation. Returns 0,
// or the first column without spread (it and the columns after it are left
// as they were).
int scalecolumns(TarrayDD &a, int m, int n);

// Divides a[1..rows][1..n] by 2^e, the power of two just above its largest
// magnitude (exact), and returns e (0 for an all-zero matrix). The singular
// values of the result are those of a times 2^-e, and their squares neither
// overflow nor underflow.
int scaledown(TarrayDD &a, int rows, int n);
