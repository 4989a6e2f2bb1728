/*
 * Measures how strongly the bearings from a point to its close neighbours share one axis, and
 * lists the points where they do so significantly. pointalignments finds the extent of the
 * pattern, skips points near its edge and passes each other one to neighbouraxis, which scans all
 * n points again, so the work grows with the square of n.
 */
#include "spatial/alignments.h"

#include <algorithm>
#include <cmath>

Tneighbouraxis neighbouraxis(const TarrayE &x, const TarrayE &y, int n, int ind, double R) {
    Tneighbouraxis a;
    double C = 0, S = 0, dsum = 0;
    for (int j = 1; j <= n; ++j) {
        if (j == ind)
            continue;
        const double d = std::hypot(x[ind] - x[j], y[ind] - y[j]);
        // Written as a negation so that a NaN distance is skipped too.
        if (!(d < R))
            continue;
        dsum += d;
        double theta = std::atan2(y[j] - y[ind], x[j] - x[ind]);
        if (theta < 0)
            theta += 2 * M_PI;
        // Doubling makes opposite bearings agree: neighbours at 30 and 210 degrees both give 60,
        // so they add up in C and S instead of cancelling.
        double phi = 2 * theta;
        while (phi >= 2 * M_PI)
            phi -= 2 * M_PI;
        C += std::cos(phi);
        S += std::sin(phi);
        ++a.m;
    }
    const int m = a.m;
    if (m < 2)
        return a;
    a.mean = dsum / (m * R);
    a.Rbar = std::sqrt(C * C + S * S) / m;
    a.theta = std::atan2(S, C) / 2;
    const double r2 = a.Rbar * a.Rbar;
    const double s = (2.0 * m - 1) * r2 + m * r2 * r2 / 2;
    a.p = std::exp(-s / 2);
    static constexpr double thresholds[6][3] = {{0.988, 0.997, 0.9992}, {0.885, 0.941, 0.97},
                                                 {0.768, 0.847, 0.905},  {0.677, 0.754, 0.816},
                                                 {0.618, 0.69, 0.753},   {0.572, 0.642, 0.702}};
    if (m <= 7) {
        // Row m - 2 belongs to m neighbours: with m = 5 and Rbar = 0.7 the row starts at 0.677, so
        // p becomes 0.07. Below the row's first threshold the exponential value stays.
        const double *t = thresholds[m - 2];
        if (a.Rbar >= t[2])
            a.p = 0;
        else if (a.Rbar >= t[1])
            a.p = 0.03;
        else if (a.Rbar >= t[0])
            a.p = 0.07;
    }
    return a;
}

std::vector<Talignment> pointalignments(const TarrayE &x, const TarrayE &y, int n, double R, double alpha,
                                        bool dispersionfilter, const Trunhooks &hooks, bool *stopped) {
    std::vector<Talignment> found;
    if (n < 1)
        return found;
    double xmin = x[1], xmax = x[1], ymin = y[1], ymax = y[1];
    for (int i = 2; i <= n; ++i) {
        xmin = std::min(xmin, x[i]);
        xmax = std::max(xmax, x[i]);
        ymin = std::min(ymin, y[i]);
        ymax = std::max(ymax, y[i]);
    }
    Tpacer pacer(hooks);
    for (int i = 1; i <= n; ++i) {
        if (!pacer.goon([&] { return 100.0 * (i - 1) / n; })) {
            if (stopped != nullptr)
                *stopped = true;
            return {};
        }
        // When R exceeds half the width or height, no point passes.
        if (!(xmin + R <= x[i] && x[i] <= xmax - R && ymin + R <= y[i] && y[i] <= ymax - R))
            continue;
        const Tneighbouraxis a = neighbouraxis(x, y, n, i, R);
        const double dispersion = dispersionfilter ? a.mean : 0.666;
        if (alpha > a.p && 0.6 < dispersion && dispersion < 0.74)
            found.push_back({i, a.theta});
    }
    return found;
}
