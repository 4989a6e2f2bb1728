// The script routines that build and take apart vectors and matrices, apply
// functions element by element, do linear algebra and statistics, and give
// special functions and random numbers. Each converts the script's arrays to
// the numerical library's 1-based vectors and matrices and back; a fault ends
// the run with its message (thrown as std::runtime_error).
//
// Conventions: vectors are one-dimensional arrays [1..n], matrices
// two-dimensional [1..m, 1..n], new ones hold reals. An element equal to
// 2147483647 is the missing value: mean, skew, kurtosis, cov and linfit leave
// it out, the other routines compute with it as a number. A result that is
// not finite (ln 0, the root of a negative number, a covariance of fewer than
// two complete rows) is returned as the missing value, never as NaN or
// infinity. A routine given no array where it wants one (inv, arrmult, svd,
// eig, cov, linfit) returns nothing; an array of the wrong shape, or a
// library failure, ends the run with a message.
#pragma once

#include "scripting/scriptengine.h"

#include <cstdint>

// Largest number of cells a script may ask `vector`, `array` or `tablesize`
// for (about 160 MB of values); larger or negative sizes end the run.
inline constexpr int64_t scriptmaxcells = 10'000'000;
// Throws the run-ending error naming the limit when rows x cols (cols 0 for a
// vector) is negative or above scriptmaxcells.
void scriptchecksize(int64_t rows, int64_t cols);

// The missing value of the data sheet, as scripts see it.
inline constexpr double scriptmissing = 2147483647.0;

// construction and access
void script_vector(Tscriptargs &a);
void script_array(Tscriptargs &a);
void script_nrows(Tscriptargs &a);
void script_ncols(Tscriptargs &a);
void script_row(Tscriptargs &a);
void script_column(Tscriptargs &a);
// statistics of a vector
void script_mean(Tscriptargs &a);
void script_skew(Tscriptargs &a);
void script_kurtosis(Tscriptargs &a);
// element-wise functions
void script_arrabs(Tscriptargs &a);
void script_arrcos(Tscriptargs &a);
void script_arrsin(Tscriptargs &a);
void script_arrtan(Tscriptargs &a);
void script_arrsqrt(Tscriptargs &a);
void script_arrln(Tscriptargs &a);
void script_arrexp(Tscriptargs &a);
// linear algebra
void script_inv(Tscriptargs &a);
void script_arrmult(Tscriptargs &a);
void script_svd(Tscriptargs &a);
void script_eig(Tscriptargs &a);
void script_cov(Tscriptargs &a);
// scalar functions and random numbers
void script_tan(Tscriptargs &a);
void script_arctan2(Tscriptargs &a);
void script_fresnel(Tscriptargs &a);
void script_normal(Tscriptargs &a);
void script_gamma(Tscriptargs &a);
void script_invnorm(Tscriptargs &a);
void script_invchi2(Tscriptargs &a);
void script_linfit(Tscriptargs &a);
