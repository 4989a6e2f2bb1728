/*
 * Fits a smooth map of the plane through pairs of landmarks and evaluates it. Fitting moves both
 * landmark sets into working units, solves one bordered linear system for the two output
 * coordinates together, and keeps weights, affine part and units in one struct. Evaluation only
 * reads that struct: a query point goes into the source's units, the affine part and the
 * landmarks' kernel terms are summed, and the result is scaled back. The grid routine repeats this
 * node by node. A fit that returned false must not be evaluated.
 */
#include "numlib/tps.h"

#include <algorithm>
#include <cmath>

#include "numlib/linsolve.h"

namespace {

// The power of two at or just below m, or 1 when m is 0 or not a number.
double poweroftwo(double m) { return m > 0 && std::isfinite(m) ? std::ldexp(1.0, std::ilogb(m)) : 1.0; }

} // namespace

// The test keeps log away from 0, where the limit is 0, and gives 0 for a NaN too. Distance 2
// means d2 = 4 and 0.5 * 4 * ln 4, about 2.77, with no square root taken.
double tpskernel(double d2) { return d2 > 0 ? 0.5 * d2 * std::log(d2) : 0; }

bool tpsfit(const TarrayE &sx, const TarrayE &sy, const TarrayE &tx, const TarrayE &ty, int k, Ttps &f) {
    f = Ttps{};
    f.k = std::max(k, 0);
    k = f.k;
    for (int i = 1; i <= k; ++i) {
        f.ox += sx[i];
        f.oy += sy[i];
    }
    if (k > 0) {
        f.ox /= k;
        f.oy /= k;
    }
    double smax = 0, tmax = 0;
    for (int i = 1; i <= k; ++i) {
        smax = std::max({smax, std::fabs(sx[i] - f.ox), std::fabs(sy[i] - f.oy)});
        tmax = std::max({tmax, std::fabs(tx[i] - f.ox), std::fabs(ty[i] - f.oy)});
    }
    // With smax = 10 the scale is 8 and the working coordinates reach at most 1.25. Dividing by a
    // power of two changes only the exponent, so no digits are lost.
    f.scale = poweroftwo(smax);
    f.tscale = poweroftwo(tmax);
    f.px = TarrayE(k + 1);
    f.py = TarrayE(k + 1);
    for (int i = 1; i <= k; ++i) {
        f.px[i] = (sx[i] - f.ox) / f.scale;
        f.py[i] = (sy[i] - f.oy) / f.scale;
    }

    const int N = k + 3;
    // Neither the lower right 3 x 3 block of L nor the last three rows of V are written below, so
    // both arrays have to start as zeros. Those three rows demand that the weights sum to 0 and
    // have no first moment in x or y.
    TarrayDD L(N + 1, N + 1), V(N + 1, 3);
    for (int i = 1; i <= k; ++i) {
        for (int j = 1; j <= k; ++j) {
            const double dx = f.px[i] - f.px[j], dy = f.py[i] - f.py[j];
            L[i][j] = tpskernel(dx * dx + dy * dy);
        }
        L[k + 1][i] = L[i][k + 1] = 1;
        L[k + 2][i] = L[i][k + 2] = f.px[i];
        L[k + 3][i] = L[i][k + 3] = f.py[i];
        V[i][1] = (tx[i] - f.ox) / f.tscale;
        V[i][2] = (ty[i] - f.oy) / f.tscale;
    }
    int error = 0;
    gaussjordan(L, N, V, 2, error);
    // f.k is already set at this point but the weights are not, so an evaluation after a false
    // return would index weights that do not exist.
    if (error != 0)
        return false;
    f.wx = TarrayE(k + 1);
    f.wy = TarrayE(k + 1);
    for (int i = 1; i <= k; ++i) {
        f.wx[i] = V[i][1];
        f.wy[i] = V[i][2];
    }
    for (int d = 0; d < 2; ++d) {
        f.c[d] = V[k + 1][d + 1];
        f.A[d][0] = V[k + 2][d + 1];
        f.A[d][1] = V[k + 3][d + 1];
    }
    return true;
}

void tpsmap(const Ttps &f, double x, double y, double &u, double &v) {
    const double qx = (x - f.ox) / f.scale, qy = (y - f.oy) / f.scale;
    double gx = f.c[0] + f.A[0][0] * qx + f.A[0][1] * qy;
    double gy = f.c[1] + f.A[1][0] * qx + f.A[1][1] * qy;
    for (int i = 1; i <= f.k; ++i) {
        const double dx = qx - f.px[i], dy = qy - f.py[i];
        const double U = tpskernel(dx * dx + dy * dy);
        gx += f.wx[i] * U;
        gy += f.wy[i] * U;
    }
    // The source centroid is added back, not a target one, because the fit subtracted it from the
    // targets as well.
    u = f.ox + f.tscale * gx;
    v = f.oy + f.tscale * gy;
}

double Tjacobian2::expansion() const { return std::fabs(j[0][0] * j[1][1] - j[1][0] * j[0][1]); }

Tjacobian2 tpsjacobian(const Ttps &f, double x, double y) {
    const double qx = (x - f.ox) / f.scale, qy = (y - f.oy) / f.scale;
    double J[2][2] = {{f.A[0][0], f.A[0][1]}, {f.A[1][0], f.A[1][1]}};
    for (int i = 1; i <= f.k; ++i) {
        const double dx = qx - f.px[i], dy = qy - f.py[i], d2 = dx * dx + dy * dy;
        // At d2 = 0 the logarithm is minus infinity and its product with dx = 0 is NaN, which
        // would spoil all four entries.
        if (!(d2 > 0))
            continue; // U is flat at its own landmark
        const double g = std::log(d2) + 1;
        J[0][0] += f.wx[i] * dx * g;
        J[0][1] += f.wx[i] * dy * g;
        J[1][0] += f.wy[i] * dx * g;
        J[1][1] += f.wy[i] * dy * g;
    }
    // Back to data units: the working map is divided by tscale and its
    // argument by scale, both powers of two, so this product is exact.
    const double r = f.tscale / f.scale;
    Tjacobian2 out;
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b)
            out.j[a][b] = r * J[a][b];
    return out;
}

void tpsgrid(const Ttps &f, double xmin, double ymin, double xmax, double ymax, int n, bool factors, Ttpsgrid &g) {
    g = Ttpsgrid{};
    // A single node would make the step divide by n - 1 = 0; g is left empty with n = 0.
    if (n < 2)
        return;
    g.n = n;
    const std::size_t N = static_cast<std::size_t>(n);
    g.x.assign(N * N, 0);
    g.y.assign(N * N, 0);
    if (factors)
        g.factor.assign(N * N, 0);
    const double sx = (xmax - xmin) / (n - 1), sy = (ymax - ymin) / (n - 1);
    bool first = true;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const std::size_t at = static_cast<std::size_t>(i) * N + static_cast<std::size_t>(j);
            const double px = xmin + i * sx, py = ymin + j * sy;
            tpsmap(f, px, py, g.x[at], g.y[at]);
            if (!factors)
                continue;
            const double e = tpsjacobian(f, px + sx / 2, py + sy / 2).expansion();
            g.factor[at] = e;
            // The first factor seeds both ends of the span: factors are never negative, so a
            // minimum started from 0 would stay there.
            g.factormin = first ? e : std::min(g.factormin, e);
            g.factormax = first ? e : std::max(g.factormax, e);
            first = false;
        }
    // An affine map (three landmarks, a pure scaling) has one factor
    // everywhere; rounding noise among the computed factors is no range for
    // a colour scale, so the span then holds the one value.
    const double big = std::max(std::fabs(g.factormin), std::fabs(g.factormax));
    if (factors && g.factormax - g.factormin <= 1e-9 * big)
        g.factormin = g.factormax = 0.5 * (g.factormin + g.factormax);
}
