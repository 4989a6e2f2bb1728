#include "morphometrics/procrustes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "numlib/matmul.h"
#include "numlib/matrixutil.h"
#include "numlib/powerscale.h"
#include "numlib/svd.h"
#include "sheet/extraction.h"

namespace {

// Both fits stop a loop after this many passes at most: each pass lowers the
// criterion, but a tolerance that rounding cannot reach must not hang the
// program.
constexpr int maxpasses = 1000;

// The d x d rotation (or reflection) R that brings the configuration y onto
// the target t in the least-squares sense, y R ~ t: with C = t' y = U W V',
// R = V U'. Configurations are k x d, read through the accessors. False when
// the decomposition fails (not for finite input).
template <class T, class Y> bool rotationonto(const T &t, const Y &y, int k, int d, double r[3][3]) {
    TarrayDD c(d + 1, d + 1);
    for (int a = 1; a <= d; ++a)
        for (int b = 1; b <= d; ++b) {
            double s = 0.0;
            for (int j = 1; j <= k; ++j)
                s += t(j, a) * y(j, b);
            c[a][b] = s;
        }
    TarrayE w(d + 1);
    TarrayDD v(d + 1, d + 1);
    int error = 0;
    svdecomp(c, d, d, w, v, error);
    if (error != 0)
        return false;
    // The singular values come out non-negative, so the sign matrix between
    // V and U' is the identity.
    for (int a = 1; a <= d; ++a)
        for (int b = 1; b <= d; ++b) {
            double s = 0.0;
            for (int m = 1; m <= d; ++m)
                s += v[a][m] * (w[m] >= 0.0 ? 1.0 : -1.0) * c[b][m];
            r[a - 1][b - 1] = s;
        }
    return true;
}

// ---- 2D: configurations in the rows of Xp, x in column 2j-1, y in 2j ----

struct Trow2d {
    const TarrayDD &xp;
    int s;
    double operator()(int j, int a) const { return xp[s][2 * (j - 1) + a]; }
};

struct Tconsensus2d {
    const std::vector<double> &c; // x1 y1 x2 y2 ..., 0-based
    double operator()(int j, int a) const { return c[static_cast<std::size_t>(2 * (j - 1) + a - 1)]; }
};

// P_s <- factor * (P_s R).
void turnrow2d(TarrayDD &xp, int s, int k, const double r[3][3], double factor) {
    for (int j = 1; j <= k; ++j) {
        const double x = xp[s][2 * j - 1], y = xp[s][2 * j];
        xp[s][2 * j - 1] = factor * (x * r[0][0] + y * r[1][0]);
        xp[s][2 * j] = factor * (x * r[0][1] + y * r[1][1]);
    }
}

double sumsquares(const std::vector<double> &c) {
    double s = 0.0;
    for (double v : c)
        s += v * v;
    return s;
}

// The mean of the M rows, each weighted by weight[s] (all 1 for a plain mean),
// divided by the summed weights.
std::vector<double> meanrows(const TarrayDD &xp, int M, int cols, const std::vector<double> &weight) {
    std::vector<double> c(static_cast<std::size_t>(cols), 0.0);
    double total = 0.0;
    for (int s = 1; s <= M; ++s) {
        total += weight[static_cast<std::size_t>(s)];
        for (int j = 1; j <= cols; ++j)
            c[static_cast<std::size_t>(j - 1)] += weight[static_cast<std::size_t>(s)] * xp[s][j];
    }
    for (double &v : c)
        v /= total;
    return c;
}

// ---- 3D: specimen i's landmarks in row i of the x, y and z matrices ----

struct Tcloud3d {
    TarrayDD &x, &y, &z;
    int n, k;
    TarrayDD &axis(int a) const { return a == 1 ? x : a == 2 ? y : z; }
};

double size2(const Tcloud3d &p, int i) {
    double s = 0.0;
    for (int a = 1; a <= 3; ++a)
        for (int j = 1; j <= p.k; ++j)
            s += p.axis(a)[i][j] * p.axis(a)[i][j];
    return s;
}

// The sum over pairs i < j of |P_i - P_j|^2, as n sum |P_i|^2 - |sum P_i|^2.
double pairsum(const Tcloud3d &p) {
    double squares = 0.0, total = 0.0;
    for (int a = 1; a <= 3; ++a)
        for (int j = 1; j <= p.k; ++j) {
            double s = 0.0;
            for (int i = 1; i <= p.n; ++i) {
                const double v = p.axis(a)[i][j];
                s += v;
                squares += v * v;
            }
            total += s * s;
        }
    return p.n * squares - total;
}

// One sweep of the cyclic fit: each specimen in turn rotated onto the mean of
// the others as they stand, the running total updated at once so later
// specimens see the turned one.
bool rotationsweep(Tcloud3d &p) {
    const int n = p.n, k = p.k;
    std::vector<double> total(static_cast<std::size_t>(3 * k), 0.0); // landmark j, axis a at 3(j-1)+a-1
    for (int i = 1; i <= n; ++i)
        for (int a = 1; a <= 3; ++a)
            for (int j = 1; j <= k; ++j)
                total[static_cast<std::size_t>(3 * (j - 1) + a - 1)] += p.axis(a)[i][j];
    for (int i = 1; i <= n; ++i) {
        const auto specimen = [&](int j, int a) { return p.axis(a)[i][j]; };
        const auto others = [&](int j, int a) {
            return (total[static_cast<std::size_t>(3 * (j - 1) + a - 1)] - p.axis(a)[i][j]) / (n - 1);
        };
        double r[3][3];
        if (!rotationonto(others, specimen, k, 3, r))
            return false;
        for (int j = 1; j <= k; ++j) {
            const double old[3] = {p.x[i][j], p.y[i][j], p.z[i][j]};
            for (int b = 0; b < 3; ++b) {
                const double turned = old[0] * r[0][b] + old[1] * r[1][b] + old[2] * r[2][b];
                p.axis(b + 1)[i][j] = turned;
                total[static_cast<std::size_t>(3 * (j - 1) + b)] += turned - old[b];
            }
        }
    }
    return true;
}

// ---- preparation, options and the result ----

// Centres every configuration on its own centroid and divides it by its
// centroid size, which goes into sizes[i-1]. The configurations are rows of
// 1..k*d columns of a, landmark j at columns d(j-1)+1..d j. Returns the first
// row of size zero, or 0.
int centreandscale(TarrayDD &a, int n, int k, int d, std::vector<double> &sizes) {
    sizes.assign(static_cast<std::size_t>(n), 0.0);
    for (int i = 1; i <= n; ++i) {
        double size2 = 0.0;
        for (int c = 1; c <= d; ++c) {
            double mean = 0.0;
            for (int j = 1; j <= k; ++j)
                mean += a[i][d * (j - 1) + c];
            mean /= k;
            for (int j = 1; j <= k; ++j) {
                double &v = a[i][d * (j - 1) + c];
                v -= mean;
                size2 += v * v;
            }
        }
        const double size = std::sqrt(size2);
        if (!(size > 0.0))
            return i;
        sizes[static_cast<std::size_t>(i - 1)] = size;
        for (int col = 1; col <= k * d; ++col)
            a[i][col] /= size;
    }
    return 0;
}

// "Rotate to major axis": every point of every specimen pooled and the whole
// set turned onto its principal axes.
bool rotatemajor(TarrayDD &a, int n, int k, int d) {
    const int points = n * k;
    TarrayE x(points + 1), y(points + 1), z(points + 1);
    for (int i = 1, p = 1; i <= n; ++i)
        for (int j = 1; j <= k; ++j, ++p) {
            x[p] = a[i][d * (j - 1) + 1];
            y[p] = a[i][d * (j - 1) + 2];
            if (d == 3)
                z[p] = a[i][d * (j - 1) + 3];
        }
    if (!(d == 2 ? rotateprincipal2d(x, y, points) : rotateprincipal3d(x, y, z, points)))
        return false;
    for (int i = 1, p = 1; i <= n; ++i)
        for (int j = 1; j <= k; ++j, ++p) {
            a[i][d * (j - 1) + 1] = x[p];
            a[i][d * (j - 1) + 2] = y[p];
            if (d == 3)
                a[i][d * (j - 1) + 3] = z[p];
        }
    return true;
}

// "Keep size": each specimen back at the centroid size it came with.
void restoresizes(TarrayDD &a, int n, int cols, const std::vector<double> &sizes) {
    for (int i = 1; i <= n; ++i) {
        double s2 = 0.0;
        for (int c = 1; c <= cols; ++c)
            s2 += a[i][c] * a[i][c];
        const double factor = sizes[static_cast<std::size_t>(i - 1)] / std::sqrt(s2);
        for (int c = 1; c <= cols; ++c)
            a[i][c] *= factor;
    }
}

Tprocrustesresult refused(std::string message) {
    Tprocrustesresult r;
    r.message = std::move(message);
    return r;
}

} // namespace

int RohlfSliceLs2D(TarrayDD &Xp, int M, int N2) {
    const int cols = 2 * N2;
    double r[3][3];
    // Specimen 1 is the first target.
    for (int s = 2; s <= M; ++s)
        if (rotationonto(Trow2d{Xp, 1}, Trow2d{Xp, s}, N2, 2, r))
            turnrow2d(Xp, s, N2, r, 1.0);
    std::vector<double> ones(static_cast<std::size_t>(M + 1), 1.0);
    std::vector<double> consensus = meanrows(Xp, M, cols, ones);
    double Gprev = M * (1.0 - sumsquares(consensus));
    std::vector<double> rho(static_cast<std::size_t>(M + 1), 1.0), beta(static_cast<std::size_t>(M + 1), 1.0);
    int iterations = 0;
    while (true) {
        for (int s = 1; s <= M; ++s)
            if (rotationonto(Tconsensus2d{consensus}, Trow2d{Xp, s}, N2, 2, r))
                turnrow2d(Xp, s, N2, r, rho[static_cast<std::size_t>(s)]);
        consensus = meanrows(Xp, M, cols, ones);
        const double m = sumsquares(consensus);
        for (int s = 1; s <= M; ++s) {
            double dot = 0.0, self = 0.0;
            for (int c = 1; c <= cols; ++c) {
                dot += Xp[s][c] * consensus[static_cast<std::size_t>(c - 1)];
                self += Xp[s][c] * Xp[s][c];
            }
            beta[static_cast<std::size_t>(s)] = std::sqrt(dot / (self * m));
        }
        for (int s = 1; s <= M; ++s)
            for (int c = 1; c <= cols; ++c)
                Xp[s][c] *= beta[static_cast<std::size_t>(s)];
        consensus = meanrows(Xp, M, cols, beta);
        const double G = M * (1.0 - sumsquares(consensus));
        for (int s = 1; s <= M; ++s)
            rho[static_cast<std::size_t>(s)] *= beta[static_cast<std::size_t>(s)];
        ++iterations;
        if (std::fabs(Gprev - G) <= 0.0001 || iterations >= maxpasses || !std::isfinite(G))
            break;
        Gprev = G;
    }
    return iterations;
}

bool procrustesscale3d(TarrayDD &x, TarrayDD &y, TarrayDD &z, int n, int k) {
    Tcloud3d p{x, y, z, n, k};
    const int m = 3 * k;
    // Each specimen is one variable of its 3k coordinates, x's, then y's,
    // then z's; standardised so that the correlations are the products.
    std::vector<double> zs(static_cast<std::size_t>(n) * m), zt(static_cast<std::size_t>(n) * m);
    for (int i = 1; i <= n; ++i) {
        double mean = 0.0;
        for (int a = 1; a <= 3; ++a)
            for (int j = 1; j <= k; ++j)
                mean += p.axis(a)[i][j];
        mean /= m;
        double ss = 0.0;
        for (int a = 1; a <= 3; ++a)
            for (int j = 1; j <= k; ++j)
                ss += (p.axis(a)[i][j] - mean) * (p.axis(a)[i][j] - mean);
        if (!(ss > 0.0))
            return false;
        // covariance / (sd_i sd_j) with divisor m - 1 on both: the divisors cancel.
        const double norm = std::sqrt(ss);
        for (int a = 1; a <= 3; ++a)
            for (int j = 1; j <= k; ++j) {
                const std::size_t col = static_cast<std::size_t>((a - 1) * k + j - 1);
                const double v = (p.axis(a)[i][j] - mean) / norm;
                zs[static_cast<std::size_t>(i - 1) * m + col] = v;
                zt[col * n + static_cast<std::size_t>(i - 1)] = v;
            }
    }
    std::vector<double> corr(static_cast<std::size_t>(n) * n, 0.0);
    matmul::Tworkspace work;
    matmul::multiplyadd(n, n, m, zs.data(), m, zt.data(), n, corr.data(), n, false, work);

    // The first eigenvector by power iteration from the uniform vector.
    std::vector<double> v(static_cast<std::size_t>(n), std::sqrt(1.0 / n)), w(static_cast<std::size_t>(n));
    for (int step = 0; step < 100; ++step) {
        double norm2 = 0.0;
        for (int i = 0; i < n; ++i) {
            double s = 0.0;
            const double *row = corr.data() + static_cast<std::size_t>(i) * n;
            for (int j = 0; j < n; ++j)
                s += row[j] * v[static_cast<std::size_t>(j)];
            w[static_cast<std::size_t>(i)] = s;
            norm2 += s * s;
        }
        const double norm = std::sqrt(norm2);
        double delta2 = 0.0;
        for (int i = 0; i < n; ++i) {
            w[static_cast<std::size_t>(i)] /= norm;
            delta2 += (v[static_cast<std::size_t>(i)] - w[static_cast<std::size_t>(i)]) *
                      (v[static_cast<std::size_t>(i)] - w[static_cast<std::size_t>(i)]);
        }
        v.swap(w);
        if (std::sqrt(delta2) < 0.01)
            break;
    }

    double T = 0.0;
    std::vector<double> sizes2(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i)
        T += sizes2[static_cast<std::size_t>(i - 1)] = size2(p, i);
    for (int i = 1; i <= n; ++i) {
        const double beta = std::sqrt(T / sizes2[static_cast<std::size_t>(i - 1)]) * v[static_cast<std::size_t>(i - 1)];
        for (int a = 1; a <= 3; ++a)
            for (int j = 1; j <= k; ++j)
                p.axis(a)[i][j] *= beta;
    }
    return true;
}

bool procrustes3d(TarrayDD &x, TarrayDD &y, TarrayDD &z, int n, int k, std::string &message) {
    Tcloud3d p{x, y, z, n, k};
    double outer = 2147483647.0;
    for (int outerpass = 0; outerpass < maxpasses; ++outerpass) {
        double inner = 2147483647.0;
        for (int innerpass = 0; innerpass < maxpasses; ++innerpass) {
            if (!rotationsweep(p)) {
                message = "The fit did not converge";
                return false;
            }
            const double ss = pairsum(p);
            if (!(inner - ss >= 0.1))
                break;
            inner = ss;
        }
        if (!procrustesscale3d(x, y, z, n, k)) {
            message = "Zero variance in column";
            return false;
        }
        const double ss = pairsum(p);
        if (!(outer - ss >= 0.1))
            break;
        outer = ss;
    }
    return true;
}

Tprocrustesresult procrustesfit(const Tmyarray &arr, const Tprocrustesoptions &options) {
    const int d = options.dims;
    const int n = arr.numrows, cols = arr.numcolumns;
    if (n < 2 || cols < 4)
        return refused("At least 2 rows and 4 columns required");
    if (cols % d != 0)
        return refused("Wrong number of columns");
    for (int i = 1; i <= n; ++i)
        for (int c = 1; c <= cols; ++c)
            if (!isknown(arr.arr[i][c]))
                return refused("Missing values not allowed (row " + arr.rownames[static_cast<std::size_t>(i - 1)] + ")");
    const int k = cols / d;

    Tprocrustesresult r;
    r.n = n;
    r.k = k;
    r.coords.setlength(n + 1, cols + 1);
    for (int i = 1; i <= n; ++i)
        for (int c = 1; c <= cols; ++c)
            r.coords[i][c] = arr.arr[i][c];
    // Scaled by a power of two first, so the squared sizes of huge or tiny
    // coordinates neither overflow nor vanish; the sizes go back to the
    // data's units at the end.
    const int e = powerscaleexponent(r.coords);
    powerscaleby(r.coords, e);
    if (const int collapsed = centreandscale(r.coords, n, k, d, r.sizes))
        return refused("Zero centroid size (row " + arr.rownames[static_cast<std::size_t>(collapsed - 1)] + ")");

    if (d == 2) {
        RohlfSliceLs2D(r.coords, n, k);
    } else {
        TarrayDD x(n + 1, k + 1), y(n + 1, k + 1), z(n + 1, k + 1);
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= k; ++j) {
                x[i][j] = r.coords[i][3 * j - 2];
                y[i][j] = r.coords[i][3 * j - 1];
                z[i][j] = r.coords[i][3 * j];
            }
        std::string message;
        if (!procrustes3d(x, y, z, n, k, message))
            return refused(message);
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= k; ++j) {
                r.coords[i][3 * j - 2] = x[i][j];
                r.coords[i][3 * j - 1] = y[i][j];
                r.coords[i][3 * j] = z[i][j];
            }
    }
    for (int i = 1; i <= n; ++i)
        for (int c = 1; c <= cols; ++c)
            if (!std::isfinite(r.coords[i][c]))
                return refused("The fit did not converge");

    if (options.majoraxis && !rotatemajor(r.coords, n, k, d))
        return refused("The fit did not converge");
    if (options.keepsize) {
        restoresizes(r.coords, n, cols, r.sizes);
        // Back to the data's units; a size too large for a double after that
        // is written by no one (the write-back refuses values not finite).
        powerscaleby(r.coords, -e);
    }
    for (double &s : r.sizes)
        s = std::ldexp(s, e);
    r.ok = true;
    return r;
}
