// Exact rescaling of data by a power of two, so that the sums of squares and
// products of huge or tiny values neither overflow nor underflow.
//
// Multiplying a double by 2^k changes only its exponent (while the result
// stays a normal number), so every sum, product and quotient formed on the
// scaled data is that of the plain data times the matching power of two, bit
// for bit. An analysis scales its data once by 2^-e, e the exponent of its
// largest magnitude, computes, and multiplies back only the results that
// carry units: by 2^e a mean or a slope's unit, by 2^(2e) a variance. Test
// statistics, p values and correlations need nothing. A unit-carrying result
// may not be representable once multiplied back (the variance of values near
// 1e200 or 1e-200): powerunscale makes it infinite or NaN, and the windows
// show "NA" for it.
//
// Missing values (MISSING) and values that are not finite are left alone and
// do not count toward the largest magnitude. Vectors and matrices are
// 1-based (element 0 and row/column 0 are not touched).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "numlib/arrays.h"

namespace powerscaledetail {

inline bool scalable(double v) { return isknown(v) && std::isfinite(v); }

inline double largest(const double *x, std::size_t n) {
    double big = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        if (scalable(x[i]))
            big = std::max(big, std::fabs(x[i]));
    return big;
}

inline double largest(const TarrayE &x) {
    return x.length() > 1 ? largest(x.data() + 1, static_cast<std::size_t>(x.length() - 1)) : 0.0;
}

// e with 2^(e-1) <= big < 2^e; 0 for 0.
inline int exponentof(double big) {
    if (big == 0.0)
        return 0;
    int e = 0;
    std::frexp(big, &e);
    return e;
}

} // namespace powerscaledetail

// The exponent e with 2^(e-1) <= max |x[i]| < 2^e over x[0..n-1]; 0 when no
// value is known, finite and nonzero. Dividing by 2^e brings every value
// below 1 in magnitude, exactly.
inline int powerscaleexponent(const double *x, std::size_t n) {
    return powerscaledetail::exponentof(powerscaledetail::largest(x, n));
}

// The same over x[1..length-1].
inline int powerscaleexponent(const TarrayE &x) {
    return powerscaledetail::exponentof(powerscaledetail::largest(x));
}

// One exponent for two samples compared with each other.
inline int powerscaleexponent(const TarrayE &x, const TarrayE &y) {
    return powerscaledetail::exponentof(std::max(powerscaledetail::largest(x), powerscaledetail::largest(y)));
}

// The same over a[1..rows][1..cols] of a matrix.
inline int powerscaleexponent(const TarrayDD &a) {
    double big = 0.0;
    for (int i = 1; i < a.length(); ++i)
        if (a.rowlength() > 1)
            big = std::max(big, powerscaledetail::largest(a[i].data() + 1, static_cast<std::size_t>(a.rowlength() - 1)));
    return powerscaledetail::exponentof(big);
}

// Multiplies the known finite values of x[1..length-1] by 2^-e.
inline void powerscaleby(TarrayE &x, int e) {
    if (e == 0)
        return;
    for (int i = 1; i < x.length(); ++i)
        if (powerscaledetail::scalable(x[i]))
            x[i] = std::ldexp(x[i], -e);
}

// Multiplies the known finite values of a[1..rows][1..cols] by 2^-e.
inline void powerscaleby(TarrayDD &a, int e) {
    if (e == 0)
        return;
    for (int i = 1; i < a.length(); ++i)
        for (int j = 1; j < a.rowlength(); ++j)
            if (powerscaledetail::scalable(a[i][j]))
                a[i][j] = std::ldexp(a[i][j], -e);
}

// Scales x[1..length-1] by its own exponent and returns it.
inline int powerscale(TarrayE &x) {
    const int e = powerscaleexponent(x);
    powerscaleby(x, e);
    return e;
}

// v times 2^e, the unscaled value of a result with units. MISSING stays
// MISSING, and 0 and values that are not finite stay as they are. A result
// beyond the largest double (the variance of values near 2^600 carries
// 2^1200) is infinite, as the product makes it; one below the smallest
// normal double (the variance of values near 2^-600) is NaN, not the 0 the
// product makes, which would read as a value: the windows show "NA" for
// both. Data brought to a scale (a negative e on values) are multiplied by
// ldexp, where a value too small to hold is rightly 0.
inline double powerunscale(double v, int e) {
    if (!isknown(v) || v == 0 || !std::isfinite(v))
        return v;
    const double u = std::ldexp(v, e);
    if (std::fabs(u) < std::numeric_limits<double>::min())
        return std::numeric_limits<double>::quiet_NaN();
    return u;
}

// v times 2^e, as powerunscale, but NaN where a double cannot hold the
// result (an area of coordinates near 2^600 carries 2^1200): an infinity or a
// zero would read as a value. 0 and values that are not finite stay as they
// are.
inline double powerunscaleheld(double v, int e) {
    const double u = std::ldexp(v, e);
    if (v != 0 && std::isfinite(v) && !(std::isfinite(u) && std::fabs(u) >= std::numeric_limits<double>::min()))
        return std::numeric_limits<double>::quiet_NaN();
    return u;
}
