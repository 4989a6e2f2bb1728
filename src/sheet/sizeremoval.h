// Removing a size component from distance measurements (rows = specimens,
// columns = distances), for the Transform menu's size-removal window.
//
// - Isometric Burnaby: the data projected orthogonally to g, the first
//   principal component of their covariance matrix: X (I - g g' / g'g)
//   (Burnaby, T. P. (1966), Growth-invariant discriminant functions and
//   generalized distances, Biometrics 22, 96-110).
// - Allometric Burnaby: the same on log10 of the data; the logged values are
//   not transformed back.
// - Allometric vs. standard: every column scaled to the mean of the first:
//   x_rc (mean(x_1) / x_r1)^b with b the least-squares slope of ln x_c on
//   ln x_1 (so the first column becomes its mean).
// The covariance divides by M - 1, so at least two rows are needed.
#pragma once

#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "sheet/cellwrite.h"
#include "sheet/extraction.h"

enum class Tsizemethod { isoburnaby, alloburnaby, allostandard };

enum class Tsizeerror {
    none,
    nonpositive,  // a logarithmic method met a value <= 0
    eigenfailed,  // the eigen-analysis of the covariance matrix did not converge
    notfinite,    // the values are too large for the covariance matrix
};

// The message for an error ("" for none).
std::string sizeerrortext(Tsizeerror e);

// Covariance matrix C[1..N][1..N] of the M x N data x (divisor M - 1).
TarrayDD covar(const TarrayDD &x, int M, int N);

// The size-free values of arr (missing values already filled), one for every
// cell of arr's data columns, for the cell it came from. On an error nothing
// is returned: all values are checked before any is computed.
std::vector<Tcellvalue> removesize(const Tmyarray &arr, Tsizemethod method, Tsizeerror &error);
