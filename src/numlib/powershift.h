// Data brought near 0 before their sums of squares and products are formed:
// divided by the power of two of their largest magnitude (exact, see
// powerscale.h) and less a provisional value, the first value.
//
// Values that share a large common part (coordinates in metres, times in
// seconds since an epoch, an instrument's base reading) lose that part's
// digits in every running sum of the raw values: eighteen thousand values
// near 1e12 sum to near 2e16, where doubles are 2 apart, so their mean is
// off in the digits where the values differ, and a sum of squares about it
// is wrong in its first digit. Less a value from among the data the
// differences are formed exactly (two doubles within a factor of two of
// each other subtract without rounding), and every later sum keeps as many
// digits as the data's spread allows.
//
// An analysis takes one Tpowershift for all the values it compares, works on
// scaled(x), and gives back a location (a mean, a median, a fitted value) by
// location(m), a difference (a residual, a standard deviation) by
// powerunscale(v, e) and a sum of squares by powerunscale(v, 2 e). Missing
// values (MISSING) and values that are not finite are left alone.
#pragma once

#include <cmath>
#include <cstddef>
#include <initializer_list>

#include "numlib/arrays.h"
#include "numlib/powerscale.h"

struct Tpowershift {
    int e = 0;      // the data are divided by 2^e
    double c = 0;   // and then less c, in the divided units

    // x in the units the analysis works in.
    double scaled(double x) const {
        if (!powerscaledetail::scalable(x))
            return x;
        return (e == 0 ? x : std::ldexp(x, -e)) - c;
    }
    // A location formed on scaled values, back in the data's units.
    double location(double m) const {
        return powerscaledetail::scalable(m) ? powerunscale(m + c, e) : m;
    }
};

// The mean of n values get(1..n) (MISSING ones skipped) in the data's units
// (e = 0), as a shift by the first known finite value c and the mean ms of
// the values less it: for the shared routines that keep the data's units
// (the mean, variance and covariance of a vector, a matrix's column means
// and centring). A deviation is formed as (x - c) - ms, in which the mean's
// own rounding to a double near a large offset (1e12 has doubles 1.2e-4
// apart) does not show.
struct Tshiftedmean {
    Tpowershift shift;
    double ms = 0;  // the mean of the known values less shift.c
    int count = 0;  // the known values
    double mean() const { return count > 0 ? shift.c + ms : 0.0; }
    double deviation(double x) const { return shift.scaled(x) - ms; }
};

template <class Get> Tshiftedmean shiftedmean(int n, Get get) {
    Tshiftedmean t;
    for (int i = 1; i <= n; ++i)
        if (powerscaledetail::scalable(get(i))) {
            t.shift.c = get(i);
            break;
        }
    double sum = 0;
    for (int i = 1; i <= n; ++i) {
        const double x = get(i);
        if (isknown(x)) {
            sum += t.shift.scaled(x);
            ++t.count;
        }
    }
    t.ms = t.count > 0 ? sum / t.count : 0.0;
    return t;
}

// The shift of x[0..n-1]: e from its largest magnitude, c its first known
// finite value divided by 2^e (0 when there is none).
inline Tpowershift powershiftof(const double *x, std::size_t n) {
    Tpowershift t;
    t.e = powerscaleexponent(x, n);
    for (std::size_t i = 0; i < n; ++i)
        if (powerscaledetail::scalable(x[i])) {
            t.c = std::ldexp(x[i], -t.e);
            break;
        }
    return t;
}

// The same over x[1..length-1].
inline Tpowershift powershiftof(const TarrayE &x) {
    return x.length() > 1 ? powershiftof(x.data() + 1, static_cast<std::size_t>(x.length() - 1)) : Tpowershift{};
}

// One shift for two samples compared with each other: e from both, c the
// first known value of x (of y when x has none).
inline Tpowershift powershiftof(const TarrayE &x, const TarrayE &y) {
    Tpowershift t;
    t.e = powerscaleexponent(x, y);
    for (const TarrayE *v : {&x, &y})
        for (int i = 1; i < v->length(); ++i)
            if (powerscaledetail::scalable((*v)[i])) {
                t.c = std::ldexp((*v)[i], -t.e);
                return t;
            }
    return t;
}

// The same over a[1..rows][1..cols]; c is the first known value in row
// order.
inline Tpowershift powershiftof(const TarrayDD &a) {
    Tpowershift t;
    t.e = powerscaleexponent(a);
    for (int i = 1; i < a.length(); ++i)
        for (int j = 1; j < a.rowlength(); ++j)
            if (powerscaledetail::scalable(a[i][j])) {
                t.c = std::ldexp(a[i][j], -t.e);
                return t;
            }
    return t;
}
