#include "graph/tpsgrid.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "numlib/linsolve.h"

namespace {

// U(r) = r^2 ln r from the squared distance.
double kernel(double d2) { return d2 > 0 ? 0.5 * d2 * std::log(d2) : 0; }

constexpr TAlphaColor blue = 0xFF0000FFu;

} // namespace

bool addtpsgrid(grcontext &grc, const TarrayE &x1, const TarrayE &y1, const TarrayE &x2, const TarrayE &y2, int n,
                bool expansion, double xmin, double ymin, double xmax, double ymax, int m) {
    if (m < 2 || n < 0 || std::min({x1.length(), y1.length(), x2.length(), y2.length()}) <= n)
        return false;
    const int N = n + 3;
    TarrayDD L(N + 1, N + 1), V(N + 1, 3);
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            const double dx = x1[i] - x1[j], dy = y1[i] - y1[j];
            L[i][j] = kernel(dx * dx + dy * dy);
        }
        L[n + 1][i] = L[i][n + 1] = 1;
        L[n + 2][i] = L[i][n + 2] = x1[i];
        L[n + 3][i] = L[i][n + 3] = y1[i];
        V[i][1] = x2[i];
        V[i][2] = y2[i];
    }
    int error = 0;
    gaussjordan(L, N, V, 2, error);
    if (error != 0)
        return false; // a half-reduced system is no spline
    const double a1x = V[n + 1][1], axx = V[n + 2][1], ayx = V[n + 3][1];
    const double a1y = V[n + 1][2], axy = V[n + 2][2], ayy = V[n + 3][2];

    const std::size_t M = static_cast<std::size_t>(m);
    auto at = [M](int i, int j) { return static_cast<std::size_t>(i) * M + static_cast<std::size_t>(j); };
    std::vector<double> gx(M * M), gy(M * M), e(M * M, 0);
    const double sx = (xmax - xmin) / (m - 1), sy = (ymax - ymin) / (m - 1);
    double emin = 2147483647.0, emax = -2147483647.0;
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) {
            const double px = xmin + i * sx, py = ymin + j * sy;
            double fx = a1x + axx * px + ayx * py, fy = a1y + axy * px + ayy * py;
            for (int k = 1; k <= n; ++k) {
                const double dx = px - x1[k], dy = py - y1[k];
                const double u = kernel(dx * dx + dy * dy);
                fx += V[k][1] * u;
                fy += V[k][2] * u;
            }
            gx[at(i, j)] = fx;
            gy[at(i, j)] = fy;
            if (!expansion)
                continue;
            // The Jacobian at the cell centre: dU/dc = (c - s)(ln d^2 + 1).
            const double cx = px + sx / 2, cy = py + sy / 2;
            double J11 = axx, J12 = ayx, J21 = axy, J22 = ayy;
            for (int k = 1; k <= n; ++k) {
                const double dx = cx - x1[k], dy = cy - y1[k], d2 = dx * dx + dy * dy;
                if (!(d2 > 0))
                    continue;
                const double f = std::log(d2) + 1;
                J11 += V[k][1] * dx * f;
                J12 += V[k][1] * dy * f;
                J21 += V[k][2] * dx * f;
                J22 += V[k][2] * dy * f;
            }
            const double factor = std::fabs(J11 * J22 - J21 * J12);
            e[at(i, j)] = factor;
            emin = std::min(emin, factor);
            emax = std::max(emax, factor);
        }

    grc.colorscale = expansion;
    if (expansion) {
        grc.colorscalemin = emin;
        grc.colorscalemax = emax;
    }
    for (int i = 0; i + 1 < m; ++i)
        for (int j = 0; j + 1 < m; ++j) {
            grobject o;
            o.otyp = otype::Polygon;
            o.tag = 0;
            o.Color = blue;
            o.style = TStrokeDash::Solid;
            o.colormapped = true;
            o.setmore().fillValue = e[at(i, j)];
            o.fillColor = expansion ? claGray : 0;
            o.force_nofill = !expansion;
            for (const std::size_t c : {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}) {
                o.pointlistx.push_back(gx[c]);
                o.pointlisty.push_back(gy[c]);
            }
            grc.grobjects.push_back(std::move(o));
        }
    return true;
}
