// The drawing range of data that hold one value only.
//
// An axis fitted to its data has no height when every value is the same (a
// constant column, all points on one level, one category): nothing can be
// placed on it, and the drawing stays blank. Widening by a fraction of the
// range, as rounding an axis does, leaves it empty; so the range is widened
// about the value by one unit of its decimal magnitude instead: 7 gives 6..8,
// 0.35 gives 0.25..0.45, 350 gives 250..450, and 0 gives -1..1. The graph
// engine's autoscale and the charts that scale their own panels share it.
#pragma once

#include <cmath>

// Widens lo..hi as above when lo == hi and is finite; any other range is
// left alone. A value too near either end of the doubles for its unit keeps
// the side that fits; a subnormal one, whose power of ten vanishes, widens
// by itself.
inline void widenemptyrange(double &lo, double &hi) {
    if (lo != hi || !std::isfinite(lo))
        return;
    const double v = lo;
    if (v == 0) {
        lo = -1;
        hi = 1;
        return;
    }
    // 10^e; for e < 0 the division by the exact power gives the double
    // nearest to the decimal, in two steps below 10^-300 so that it neither
    // overflows nor vanishes on the way.
    const int e = static_cast<int>(std::floor(std::log10(std::fabs(v))));
    double unit = e >= 0 ? std::pow(10.0, e) : e >= -300 ? 1.0 / std::pow(10.0, -e) : 1.0 / std::pow(10.0, -e - 300) / 1e300;
    if (!(unit > 0) || v - unit == v)
        unit = std::fabs(v);
    const double below = v - unit, above = v + unit;
    lo = std::isfinite(below) ? below : v;
    hi = std::isfinite(above) ? above : v;
}
