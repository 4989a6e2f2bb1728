#include "numlib/columns.h"

#include <algorithm>
#include <cmath>

#include "numlib/powershift.h"

int binaryexponent(double x) {
    if (x == 0.0 || !std::isfinite(x))
        return 0;
    int e = 0;
    std::frexp(x, &e);
    return e;
}

namespace {

// Column j as its first known value plus the mean of the values less it
// (see powershift.h): a running sum of values sharing a large offset
// (coordinates in metres, times in seconds since an epoch) loses the digits
// in which they differ, and a centred value formed as x - mean keeps the
// mean's own rounding to a double near the offset; (x - c) - ms keeps
// neither.
Tshiftedmean columncentre(const TarrayDD &a, int m, int j) {
    return shiftedmean(m, [&a, j](int i) { return a[i][j]; });
}

} // namespace

double columnmean(const TarrayDD &a, int m, int j, int &count) {
    const Tshiftedmean t = columncentre(a, m, j);
    count = t.count;
    return t.mean();
}

double columnsd(const TarrayDD &a, int m, int j, double centre) {
    double big = 0.0;
    int c = 0;
    for (int i = 1; i <= m; ++i)
        if (isknown(a[i][j])) {
            big = std::max(big, std::fabs(a[i][j] - centre));
            ++c;
        }
    if (c < 2)
        return 0.0;
    const int e = binaryexponent(big);
    double ss = 0.0;
    for (int i = 1; i <= m; ++i)
        if (isknown(a[i][j])) {
            const double x = std::ldexp(a[i][j] - centre, -e);
            ss += x * x;
        }
    return std::ldexp(std::sqrt(ss / (c - 1)), e);
}

void centrecolumns(TarrayDD &a, int m, int n) {
    for (int j = 1; j <= n; ++j) {
        const Tshiftedmean t = columncentre(a, m, j);
        for (int i = 1; i <= m; ++i)
            if (isknown(a[i][j]))
                a[i][j] = t.deviation(a[i][j]);
    }
}

int scalecolumns(TarrayDD &a, int m, int n) {
    for (int j = 1; j <= n; ++j) {
        const double sd = columnsd(a, m, j);
        if (sd == 0.0)
            return j;
        for (int i = 1; i <= m; ++i)
            if (isknown(a[i][j]))
                a[i][j] /= sd;
    }
    return 0;
}

int scaledown(TarrayDD &a, int rows, int n) {
    double big = 0.0;
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= n; ++j)
            big = std::max(big, std::fabs(a[i][j]));
    const int e = binaryexponent(big);
    if (e != 0)
        for (int i = 1; i <= rows; ++i)
            for (int j = 1; j <= n; ++j)
                a[i][j] = std::ldexp(a[i][j], -e);
    return e;
}
