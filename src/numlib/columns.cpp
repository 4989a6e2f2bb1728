#include "numlib/columns.h"

#include <algorithm>
#include <cmath>

int binaryexponent(double x) {
    if (x == 0.0 || !std::isfinite(x))
        return 0;
    int e = 0;
    std::frexp(x, &e);
    return e;
}

double columnmean(const TarrayDD &a, int m, int j, int &count) {
    double s = 0.0;
    count = 0;
    for (int i = 1; i <= m; ++i) {
        const double x = a[i][j];
        if (isknown(x)) {
            s += x;
            ++count;
        }
    }
    return count > 0 ? s / count : 0.0;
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
        int c = 0;
        const double mean = columnmean(a, m, j, c);
        for (int i = 1; i <= m; ++i)
            if (isknown(a[i][j]))
                a[i][j] -= mean;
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
