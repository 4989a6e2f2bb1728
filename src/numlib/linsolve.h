// Linear systems: inversion with simultaneous solution by Gauss-Jordan
// elimination, and the LU decomposition of a square matrix.
//
// Conventions: 1-based, element 0 allocated and never read. The error flag of
// gaussjordan is an integer owned by the caller; the routine only ever sets it
// to 1 (GAUSS_FAILED) and leaves it untouched on success, so callers set it to
// 0 before the call and test it after.
#pragma once

#include "numlib/arrays.h"

inline constexpr int GAUSS_FAILED = 1;

// Gauss-Jordan elimination with full pivoting (Numerical Recipes gaussj): a
// (n x n) is replaced by its inverse and b (n x m, m right-hand sides as
// columns, m may be 0) by the solutions of a x = b. Accuracy: that of full
// pivoting, residuals a few units of roundoff times cond(a). Among pivot
// candidates of equal magnitude the last in row-major order wins.
// Failures set error := GAUSS_FAILED and return at once with a and b partly
// transformed (not to be used); the routine says nothing, and each caller
// refuses with its own message in the user's terms. A system fails when no
// pivot can be chosen (every candidate is NaN; the textbook's other case, a
// column chosen twice, cannot arise when only columns not yet pivoted are
// searched), or when a pivot is not above n units of roundoff (n DBL_EPSILON)
// times the largest magnitude in a (exact zero included), so the test is the
// same for a times any power of two and a singular matrix that rounding left
// a tiny pivot is refused. The rows are reduced on `threads` threads (0: as
// many as the size is worth); every thread count gives the same bits.
void gaussjordan(TarrayDD &a, int n, TarrayDD &b, int m, int &error, int threads = 0);

// The inverse of a[1..n][1..n] in place, as gaussjordan gives it, with its
// flag. A matrix of order inverselapackmin() or more goes to LAPACK's LU
// factorisation with partial pivoting (dgetrf, dgetri: a third of the
// operations, in cache blocks) when the library can be loaded, every entry
// is finite, and the inverse shows the matrix far enough from singular that
// gaussjordan would take it too: 1 / |inverse|_F, a lower bound of the
// smallest singular value, more than 2^10 n times gaussjordan's pivot floor
// (every pivot of full pivoting is at least the smallest singular value
// over n). The two inverses then agree to rounding (both backward stable).
// Every other matrix, and any smaller one, is gaussjordan's, refusals
// included.
void invert(TarrayDD &a, int n, int &error);

// The order from which invert hands a matrix to LAPACK (a huge value when the
// program has no LAPACK); tests use the setter to run both routes.
int inverselapackmin();
void setinverselapackmin(int n);

// The solutions alone of a x = b (a n x n, b n x m as in gaussjordan), by
// Gaussian elimination with gaussjordan's full pivoting and back
// substitution: the same pivots are chosen, so exactly the systems that
// gaussjordan refuses are refused, with the same flag; a third of its work,
// as no inverse is built. On return b holds the solutions and a its working
// (neither the inverse nor a). Accuracy: that of full pivoting. Threads as in
// gaussjordan.
void gausssolve(TarrayDD &a, int n, TarrayDD &b, int m, int &error, int threads = 0);

// Crout LU decomposition with implicit (scaled) partial pivoting (Numerical
// Recipes ludcmp) of the row-permuted a: on return a holds L strictly below
// the diagonal (unit diagonal implied) and U on and above it; indx[j] is the row
// exchanged with row j at step j; parity is +1 or -1, so det(a) = parity times
// the product of the diagonal. A pivot that comes out exactly 0 is replaced by
// 1e-20 so a singular matrix without a zero row still factors. False (and a,
// indx and parity unspecified) when a row of a is entirely zero; no dialog.
bool ludecomp(TarrayDD &a, int n, TarrayI &indx, double &parity);
