/*
 * Turns a closed outline of points into Fourier harmonics and back. outlineincrements supplies the
 * steps and first point that efacoefficients integrates along the arc length; efanormalize then
 * rewrites those coefficients in place, and efareconstruct sums them into points. The functions
 * share no state: results pass through the caller's arrays, which must already be large enough.
 * Normalising before reconstructing is optional, but the constant terms must come from the same
 * stage as the harmonics.
 */
#include "numlib/outline.h"

#include <cmath>
#include <numbers>

#include "platform/dialogs.h"

void outlineincrements(int n, const TarrayE &x, const TarrayE &y, TarrayE &dx, TarrayE &dy, double &cx,
                       double &cy, double &x1, double &y1) {
    x1 = x[1];
    y1 = y[1];
    double sx = 0.0;
    double sy = 0.0;
    for (int i = 1; i <= n; ++i) {
        // The last point steps back to the first: with n = 4, dx[4] = x[1] - x[4], so the
        // increments sum to zero apart from rounding.
        const int next = i < n ? i + 1 : 1;
        dx[i] = x[next] - x[i];
        dy[i] = y[next] - y[i];
        sx += x[i];
        sy += y[i];
    }
    cx = sx / n;
    cy = sy / n;
}

void efacoefficients(int n, const TarrayE &dx, const TarrayE &dy, int H, double x0, double y0, TarrayE &a,
                     TarrayE &b, TarrayE &c, TarrayE &d, double &A0, double &C0, double &T, TarrayE &ux,
                     TarrayE &uy, TarrayE &dt, int &error, bool report) {
    error = EFA_OK;
    A0 = 0.0;
    C0 = 0.0;
    // Constant terms: the mean of the outline over its arc length, segment by
    // segment (Kuhl & Giardina eq. 14-15).
    double t = 0.0;  // arc length before the segment
    double sx = 0.0; // sum of the earlier increments
    double sy = 0.0;
    for (int i = 1; i <= n; ++i) {
        dt[i] = std::sqrt(dx[i] * dx[i] + dy[i] * dy[i]);
        // Tested before the divisions below. A single point also ends here, its closing increment
        // being zero.
        if (dt[i] == 0.0) {
            if (report)
                dialogs().error(EFA_MSG_ZEROSEGMENT);
            error = EFA_ZEROSEGMENT;
            return;
        }
        ux[i] = dx[i] / dt[i];
        uy[i] = dy[i] / dt[i];
        // Intercepts that make the segment a straight line in total arc length, measured from the
        // first point. For a unit square walked from a corner, the x integrals are 0.5, 1, 0.5 and
        // 0; their sum 2 over T = 4 gives 0.5, the middle.
        const double xi = sx - ux[i] * t;
        const double delta = sy - uy[i] * t;
        const double t2 = t + dt[i];
        A0 += ux[i] / 2.0 * (t2 * t2 - t * t) + xi * dt[i];
        C0 += uy[i] / 2.0 * (t2 * t2 - t * t) + delta * dt[i];
        sx += dx[i];
        sy += dy[i];
        t = t2;
    }
    T = t;
    if (T > 0.0) {
        A0 = x0 + A0 / T;
        C0 = y0 + C0 / T;
    }
    const double twopi = 2.0 * std::numbers::pi;
    for (int j = 1; j <= H; ++j) {
        const double omega = twopi * j / T;
        double sa = 0.0, sb = 0.0, sc = 0.0, sd = 0.0;
        double phi = 0.0;
        // Cosine and sine of phase 0, where the outline starts; afterwards each segment's end
        // values serve as the next one's start.
        double cprev = 1.0;
        double sprev = 0.0;
        for (int i = 1; i <= n; ++i) {
            phi += omega * dt[i];
            const double cphi = std::cos(phi);
            const double sphi = std::sin(phi);
            sa += ux[i] * (cphi - cprev);
            sb += ux[i] * (sphi - sprev);
            sc += uy[i] * (cphi - cprev);
            sd += uy[i] * (sphi - sprev);
            cprev = cphi;
            sprev = sphi;
        }
        // T / (2 j^2 pi^2), written as omega j pi.
        const double den = omega * j * std::numbers::pi;
        a[j] = sa / den;
        b[j] = sb / den;
        c[j] = sc / den;
        d[j] = sd / den;
    }
}

void efanormalize(int H, TarrayE &a, TarrayE &b, TarrayE &c, TarrayE &d, int sizeswitch, int rotationswitch,
                  int startswitch, double &E, double &psi, double &theta, double &A0, double &C0) {
    const double a1 = a[1], b1 = b[1], c1 = c[1], d1 = d[1];
    theta = 0.5 * std::atan2(2.0 * (a1 * b1 + c1 * d1), a1 * a1 + c1 * c1 - b1 * b1 - d1 * d1);
    const double astar = a1 * std::cos(theta) + b1 * std::sin(theta);
    const double cstar = c1 * std::cos(theta) + d1 * std::sin(theta);
    psi = std::atan2(cstar, astar);
    E = std::sqrt(astar * astar + cstar * cstar);
    // The switches act only now because psi and E are derived from the measured theta, even when
    // the starting point is to stay.
    if (E == 0.0 || sizeswitch == 0)
        E = 1.0;
    if (rotationswitch == 0)
        psi = 0.0;
    if (startswitch == 0)
        theta = 0.0;

    const double cpsi = std::cos(psi);
    const double spsi = std::sin(psi);
    for (int i = 1; i <= H; ++i) {
        const double C = std::cos(i * theta);
        const double S = std::sin(i * theta);
        // The four rotated values are held in temporaries, as each result below mixes two of them
        // and overwrites an input.
        const double p = a[i] * cpsi + c[i] * spsi;
        const double q = b[i] * cpsi + d[i] * spsi;
        const double r = c[i] * cpsi - a[i] * spsi;
        const double s = d[i] * cpsi - b[i] * spsi;
        a[i] = (C * p + S * q) / E;
        b[i] = (C * q - S * p) / E;
        c[i] = (C * r + S * s) / E;
        d[i] = (C * s - S * r) / E;
    }
    // Copied because A0 is replaced before C0 is computed from both.
    const double x = A0;
    const double y = C0;
    A0 = (cpsi * x + spsi * y) / E;
    C0 = (-spsi * x + cpsi * y) / E;
}

void efareconstruct(int H, const TarrayE &a, const TarrayE &b, const TarrayE &c, const TarrayE &d, double A0,
                    double C0, int npts, TarrayE &x, TarrayE &y) {
    const double twopi = 2.0 * std::numbers::pi;
    for (int i = 1; i <= npts; ++i) {
        // With npts = 4 the angles are 0, pi/2, pi and 3 pi/2.
        const double t = (i - 1) * twopi / npts;
        double sx = A0;
        double sy = C0;
        for (int j = 1; j <= H; ++j) {
            const double cj = std::cos(j * t);
            const double sj = std::sin(j * t);
            sx += a[j] * cj + b[j] * sj;
            sy += c[j] * cj + d[j] * sj;
        }
        x[i] = sx;
        y[i] = sy;
    }
}
