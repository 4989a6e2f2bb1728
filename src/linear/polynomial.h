// Polynomial regression of y on x, order 1 to 5: least squares through a
// singular value decomposition on the standardised abscissa and the centred
// ordinate, the coefficients then turned back to the raw x scale.
//
// Why standardise: raw powers of x up to x^5 differ by many orders of
// magnitude, so the design matrix is badly scaled; on s = (x - mean)/sd the
// same fit is well conditioned, and shifting x by a constant changes nothing
// but the constant term. Singular values below 1e-5 of the largest are
// dropped (a rank cut), so more coefficients than points, or coefficients of
// very different size, give a minimum-norm fit rather than amplified noise.
//
// Units: x and y are first multiplied by the powers of two 2^-ex, 2^-ey
// that bring their largest magnitudes into [1/2, 1), exactly, and the
// coefficient of x^k found on those is multiplied back by 2^(ey - k ex),
// chi^2 by 2^(2 ey). So data times powers of two give the same R^2, F and p
// and coefficients in the new units; one that a double cannot hold is
// infinite or NaN, while the fitted curve, taken from the scaled coefficients,
// is still there.
//
// Accuracy: the fitted values and chi^2 to rounding of the decomposition;
// the raw coefficients inherit the conditioning of the back conversion
// (about s^-k for the power k). p from incompletebeta, about 1e-6 relative.
#pragma once

#include <string>

#include "numlib/arrays.h"

inline constexpr int polyminorder = 1;
inline constexpr int polymaxorder = 5;
inline constexpr const char *polynomialfailedmessage = "Polynomial fit failed: the decomposition did not converge";

struct Tpolyresult {
    int order = 0;
    int err = 0;    // 0, or SVD_FAILED: the decomposition did not converge
    TarrayE a;      // a[1] = a0 .. a[order+1] = a_order, on the raw x scale
    // The coefficients as fitted, on x in units of 2^ex and y of 2^ey.
    TarrayE scaled;
    int ex = 0, ey = 0;
    double chisq = 0, r2 = 0, F = 0, p = 0;
    // chisq + 2q (+ 2q(q+1)/(N-q-1)) for q = order + 1 coefficients; NaN when
    // N - q - 1 <= 0. chisq in y's unit squared plus a count: neither free of
    // y's unit nor in it, so y in another unit changes them otherwise than
    // by a factor (infinite where chisq is, about 2q where chisq is tiny).
    double aic = 0, aicc = 0;
    std::string equation; // 4 significant digits, highest power first
};

// Least squares on the basis 1, x, .., x^(ma-1) in the manner of Numerical
// Recipes' svdfit with unit standard deviations (x, y 1-based, ndata points;
// ndata < ma allowed). err := SVD_FAILED when the decomposition does not
// converge (no message: the window gives polynomialfailedmessage).
// F on (ma - 1, ndata - ma) degrees of freedom, 0 without residual degrees of
// freedom; R^2 = 1 - SSE/SST with SST about the mean of y. Both NaN where
// they divide 0 by 0.
void svdfit(const TarrayE &x, const TarrayE &y, int ndata, TarrayE &a, int ma, double &chisq, double &r2,
            double &F, int &err);

// The fit of order to the complete pairs x[1..N], y[1..N] (x not all equal).
// R^2, F and p are NaN where they have no value (all y equal, F on no
// residual degrees of freedom, an exact fit); p is the upper tail of F on
// (order, N - 1 - order) degrees of freedom.
Tpolyresult polynomialfit(const TarrayE &x, const TarrayE &y, int order);

// The fitted value at x in the data's units.
double polyfitted(const Tpolyresult &r, double x);

// a0 + a1 x + .. + a_k x^k with the coefficients a[1..k+1].
double polyvalue(const TarrayE &a, int order, double x);

// The equation "a2x2+a1x+a0" with 4 significant digits: the term above a
// coefficient that is zero or positive ends with "+", a negative one brings
// its own minus sign.
std::string polyequation(const TarrayE &a, int order);
