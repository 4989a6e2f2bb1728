/*
 * Turns compositions into points of the triangle and fills the grid over it, either with a kernel
 * density or with an interpolated surface. ternarygridu and ternarygridv give the node positions
 * that both fillers use, so grids from either can be drawn the same way. For the surface,
 * mergecoincident has to run before gridspline, because two equal points give the system two equal
 * rows.
 */
#include "plots/ternarygrid.h"

#include <cmath>
#include <map>
#include <numbers>
#include <utility>

#include "numlib/linsolve.h"

namespace {

const double s = std::sqrt(3.0) / 2;

} // namespace

double ternarygridu(int j) { return (j - 1) / 79.0; }
double ternarygridv(int r) { return (ternarygridrows - r) * s / 68; }

bool ternarypoint(double a, double b, double c, double &x, double &y) {
    if (a == MISSING || b == MISSING || c == MISSING)
        return false;
    const double t = a + b + c;
    if (t == 0)
        return false;
    // For parts 2, 1, 1 the total is 4, so x = (1 + 1) / 4 = 0.5 and y = s / 2. Only proportions
    // matter: 4, 2, 2 gives the same point.
    x = (c + a / 2) / t;
    y = s * a / t;
    return true;
}

TarrayDD tridensity(const TarrayE &x, const TarrayE &y, int n) {
    constexpr double h = 0.08;
    const double norm = std::numbers::pi * h * h;
    TarrayDD grid(ternarygridrows + 1, ternarygridcolumns + 1);
    for (int r = 1; r <= ternarygridrows; ++r) {
        const double v = ternarygridv(r);
        for (int j = 1; j <= ternarygridcolumns; ++j) {
            const double u = ternarygridu(j);
            double sum = 0;
            for (int i = 1; i <= n; ++i) {
                const double dx = u - x[i], dy = v - y[i];
                sum += std::exp(-(dx * dx + dy * dy) / (2 * h * h));
            }
            grid[r][j] = sum / norm;
        }
    }
    return grid;
}

void mergecoincident(TarrayE &x, TarrayE &y, TarrayE &z) {
    const int n = x.length() - 1;
    std::map<std::pair<double, double>, int> seen; // point -> its place in the result
    std::vector<double> mx, my, sum;
    std::vector<int> count;
    for (int i = 1; i <= n; ++i) {
        // try_emplace leaves an existing entry alone, so it->second is the place of the first
        // occurrence whether or not the point is new.
        const auto [it, added] = seen.try_emplace({x[i], y[i]}, static_cast<int>(mx.size()));
        if (added) {
            mx.push_back(x[i]);
            my.push_back(y[i]);
            sum.push_back(z[i]);
            count.push_back(1);
        } else {
            sum[static_cast<std::size_t>(it->second)] += z[i];
            ++count[static_cast<std::size_t>(it->second)];
        }
    }
    const int m = static_cast<int>(mx.size());
    x = TarrayE(m + 1);
    y = TarrayE(m + 1);
    z = TarrayE(m + 1);
    for (int k = 1; k <= m; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        x[k] = mx[i];
        y[k] = my[i];
        z[k] = sum[i] / count[i];
    }
}

bool gridspline(TarrayDD &grid, const TarrayE &x, const TarrayE &y, const TarrayE &z, int n) {
    const int order = n + 3;
    TarrayDD a(order + 1, order + 1), b(order + 1, 2);
    for (int i = 1; i <= n; ++i) {
        // The diagonal is 0, so the solver has to pivot. The bottom right 3 x 3 block of a and the
        // last three rows of b are not written here: the method relies on new arrays holding
        // zeros.
        for (int j = 1; j <= n; ++j)
            a[i][j] = std::hypot(x[i] - x[j], y[i] - y[j]);
        a[i][n + 1] = a[n + 1][i] = 1;
        a[i][n + 2] = a[n + 2][i] = x[i];
        a[i][n + 3] = a[n + 3][i] = y[i];
        b[i][1] = z[i];
    }
    int error = 0;
    gausssolve(a, order, b, 1, error);
    if (error != 0)
        return false; // a half-reduced system interpolates nothing
    // gausssolve leaves the solution in b: the n weights first, then the trend.
    const double a0 = b[n + 1][1], a1 = b[n + 2][1], a2 = b[n + 3][1];
    for (int r = 1; r <= ternarygridrows; ++r) {
        const double v = ternarygridv(r);
        for (int j = 1; j <= ternarygridcolumns; ++j) {
            const double u = ternarygridu(j);
            // The triangle's height at u is (0.5 - |u - 0.5|) sqrt(3), which is 0.433 at u = 0.25,
            // so nodes there are skipped above 0.463. The margin of 0.03 is more than two grid
            // steps, so cells cut by the edge still have computed values at their corners.
            if (v > (0.5 - std::abs(u - 0.5)) * std::sqrt(3.0) + 0.03) {
                grid[r][j] = 0;
                continue;
            }
            double f = a0 + a1 * u + a2 * v;
            for (int i = 1; i <= n; ++i)
                f += b[i][1] * std::hypot(u - x[i], v - y[i]);
            grid[r][j] = f;
        }
    }
    return true;
}
