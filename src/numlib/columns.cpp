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

// Column j as its first known value c plus the mean ms of the values less
// it: a running sum of values sharing a large offset (coordinates in
// metres, times in seconds since an epoch) loses the digits in which they
// differ, and a centred value formed as x - mean keeps the mean's own
// rounding to a double near the offset (1e12 has doubles 1.2e-4 apart);
// (x - c) - ms keeps neither.
struct Tcolumncentre {
    Tpowershift shift;
    double ms = 0.0;
    int count = 0;
};

Tcolumncentre columncentre(const TarrayDD &a, int m, int j) {
    Tcolumncentre t;
    for (int i = 1; i <= m; ++i)
        if (powerscaledetail::scalable(a[i][j])) {
            t.shift.c = a[i][j];
            break;
        }
    double s = 0.0;
    for (int i = 1; i <= m; ++i)
        if (isknown(a[i][j])) {
            s += t.shift.scaled(a[i][j]);
            ++t.count;
        }
    t.ms = t.count > 0 ? s / t.count : 0.0;
    return t;
}

} // namespace

double columnmean(const TarrayDD &a, int m, int j, int &count) {
    const Tcolumncentre t = columncentre(a, m, j);
    count = t.count;
    return count > 0 ? t.shift.c + t.ms : 0.0;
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
        const Tcolumncentre t = columncentre(a, m, j);
        for (int i = 1; i <= m; ++i)
            if (isknown(a[i][j]))
                a[i][j] = t.shift.scaled(a[i][j]) - t.ms;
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
