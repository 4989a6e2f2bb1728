// The Box-Cox power transform of the selected columns, with the exponent
// that makes the pooled values most normal.
//
// Box, G. E. P. & Cox, D. R. (1964), An analysis of transformations, J. R.
// Statist. Soc. B 26, 211-252: y = (x^lambda - 1) / lambda, ln x at
// lambda = 0, for positive x. The profile log-likelihood of lambda under a
// normal model is
//     L(lambda) = -(N/2) ln s^2 + (lambda - 1) sum ln x,
// here with the variance divided by N - 1 (SciPy's boxcox_llf divides by N, so
// the two differ by the constant (N/2) ln((N-1)/N) and have the same
// maximum). Zero and negative values are first shifted so that the smallest
// becomes 1.
//
// The values of all selected numeric columns are pooled for the estimate;
// "String" columns carry no values and are skipped.
#pragma once

#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "sheet/cellwrite.h"
#include "sheet/extraction.h"

// Exponents at and beyond these bounds are rejected.
inline constexpr double boxcoxlambdamax = 4.0;
// The value of boxcoxnegloglik outside (-4, 4).
inline constexpr double boxcoxrejected = 1e100;

struct Tboxcoxdata {
    TarrayE vec;             // pooled valid values 1..N, shifted when shifted
    int N = 0;
    double minval = MISSING; // smallest valid value before the shift (MISSING when none)
    bool shifted() const { return minval <= 0.0; }
    // What the shift adds: 1 - minval when shifted, else 0.
    double shift() const { return shifted() ? 1.0 - minval : 0.0; }
    // A value as it enters the transform: x - minval + 1 when shifted.
    double prepared(double x) const { return shifted() ? x - minval + 1.0 : x; }
};

// Pools the valid values of the numeric columns, column by column in
// selection order and within a column in row order, shifted so that the
// smallest becomes 1 when the smallest is <= 0.
Tboxcoxdata poolboxcox(const Tcolumns &columns);

// Whether the pooled values hold at least two different values (else the
// variance of every transform is zero and the likelihood undefined).
bool boxcoxhasspread(const Tboxcoxdata &data);

// (x^lambda - 1) / lambda, or ln x when lambda is 0.
double boxcoxvalue(double x, double lambda);

// -L(lambda) for the pooled values (N >= 2); boxcoxrejected when lambda <= -4
// or lambda >= 4.
double boxcoxnegloglik(const Tboxcoxdata &data, double lambda);

struct Tboxcoxoptimum {
    double lambda = 0.0;
    double loglik = 0.0; // L at lambda
};

// The maximum-likelihood lambda: mnbrak from -4 and 0, then brent with
// tolerance 1e-6. Since -L is 1e100 at and beyond +-4 the first bracket is
// (-4, 0, 6.472136) and the optimum stays inside (-4, 4).
Tboxcoxoptimum optimizelambda(const Tboxcoxdata &data);

// The transformed value of every valid numeric cell of the columns, each for
// the cell it came from (the column's own first row, so leading empty cells
// are allowed for); the shift of `data` applies.
std::vector<Tcellvalue> boxcoxcells(const Tcolumns &columns, const Tboxcoxdata &data, double lambda);
