#include "numlib/eigen.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <functional>
#include <utility>

#include "numlib/bigset.h"
#include "numlib/linalgkernels.h"

#ifdef ZORV_HAVE_LAPACK
#include <vector>

#include "numlib/lapack.h"
#endif

namespace {

using linalgkernels::dot;
using linalgkernels::transposeblock;

#ifdef ZORV_HAVE_LAPACK
// Measured crossover (bench/linalg_bench.cpp): below order 100 the textbook
// routines are as fast as the LAPACK call with its copies, and small matrices
// keep their exact textbook arithmetic.
std::atomic<int> lapackmin{100};
#else
std::atomic<int> lapackmin{INT_MAX};
#endif

#ifdef ZORV_HAVE_LAPACK
// dsyevr (relatively robust representations, Dhillon and Parlett) on the lower
// triangle of a. The vectors are written straight into z's block and put in
// place there: z then holds them in descending order of their values, so the
// caller's sort finds nothing to move. False when LAPACK reports a failure.
bool symeigenlapack(TarrayDD &a, int n, TarrayE &d, TarrayDD &z, Tpacer *pacer, double from, double to) {
    const lapack::Tblasthreads threads(static_cast<double>(n) * n * n);
    // Row-major lower triangle is column-major upper: hand LAPACK the block
    // a[1..n][1..n] as it lies, with 'U'. Column-major vectors written with
    // z's row length land as the rows of z, ascending.
    const int lda = a.rowlength();
    const int ldz = z.rowlength();
    std::vector<double> w(static_cast<std::size_t>(n));
    std::vector<int> isuppz(2 * static_cast<std::size_t>(n));
    int found = 0;
    int info = 0;
    if (pacer == nullptr)
        info = lapack::dsyevr('V', 'A', 'U', n, a.data() + lda + 1, lda, 0.0, 0.0, 0, 0, 0.0, &found, w.data(),
                              z.data() + ldz + 1, ldz, isuppz.data());
    else
        info = lapack::dsyevrsteps(n, a.data() + lda + 1, lda, &found, w.data(), z.data() + ldz + 1, ldz,
                                   isuppz.data(), [=](double done) { return pacer->goon(from + (to - from) * done); });
    if (info != 0 || found != n)
        return false;
    for (int i = 1; i <= n; ++i)
        d[i] = w[static_cast<std::size_t>(n - i)];
    // Rows to columns, then each row reversed: column j is the vector of d[j].
    transposeblock(z, n);
    for (int i = 1; i <= n; ++i)
        std::reverse(z[i].data() + 1, z[i].data() + n + 1);
    return true;
}
#endif

} // namespace

void tridiagonalize(TarrayDD &a, int n, TarrayE &d, TarrayE &e) {
    if (n < 1)
        return;
    double *ep = e.data();
    for (int i = n; i >= 2; --i) {
        const int l = i - 1;
        double h = 0.0;
        double *ai = a[i].data();
        if (l > 1) {
            double scale = 0.0;
            for (int k = 1; k <= l; ++k)
                scale += std::fabs(ai[k]);
            if (scale == 0.0) {
                ep[i] = ai[l];
            } else {
                for (int k = 1; k <= l; ++k) {
                    ai[k] /= scale;
                    h += ai[k] * ai[k];
                }
                double f = ai[l];
                double g = -signof(std::sqrt(h), f);
                ep[i] = scale * g;
                h -= f * g;
                ai[l] = f - g;
                // p = A u over the lower triangle, row by row: row j gives
                // a[j][k] u[k] to p[j] and a[j][k] u[j] to p[k] (k < j).
                for (int j = 1; j <= l; ++j)
                    ep[j] = 0.0;
                for (int j = 1; j <= l; ++j) {
                    const double *aj = a[j].data();
                    const double uj = ai[j];
                    for (int k = 1; k < j; ++k)
                        ep[k] += aj[k] * uj;
                    ep[j] += dot(aj + 1, ai + 1, j);
                }
                f = 0.0;
                for (int j = 1; j <= l; ++j) {
                    a[j].data()[i] = ai[j] / h;
                    ep[j] /= h;
                    f += ep[j] * ai[j];
                }
                const double hh = f / (h + h);
                for (int j = 1; j <= l; ++j)
                    ep[j] -= hh * ai[j];
                for (int j = 1; j <= l; ++j) {
                    double *aj = a[j].data();
                    const double fj = ai[j];
                    const double gj = ep[j];
                    for (int k = 1; k <= j; ++k)
                        aj[k] -= fj * ep[k] + gj * ai[k];
                }
            }
        } else {
            ep[i] = ai[l];
        }
        d[i] = h;
    }
    d[1] = 0.0;
    ep[1] = 0.0;
    // Accumulate the transformations. g[j] = sum_k a[i][k] a[k][j] for every j
    // at once, by rows, then the rank-one update by rows; d[i] is free as work
    // space only after it is read, so the sums go to a separate vector.
    TarrayE gv(n + 1);
    double *g = gv.data();
    for (int i = 1; i <= n; ++i) {
        const int l = i - 1;
        double *ai = a[i].data();
        if (d[i] != 0.0) {
            for (int j = 1; j <= l; ++j)
                g[j] = 0.0;
            for (int k = 1; k <= l; ++k) {
                const double aik = ai[k];
                const double *ak = a[k].data();
                for (int j = 1; j <= l; ++j)
                    g[j] += aik * ak[j];
            }
            for (int k = 1; k <= l; ++k) {
                double *ak = a[k].data();
                const double aki = ak[i];
                for (int j = 1; j <= l; ++j)
                    ak[j] -= g[j] * aki;
            }
        }
        d[i] = ai[i];
        ai[i] = 1.0;
        for (int j = 1; j <= l; ++j) {
            a[j].data()[i] = 0.0;
            ai[j] = 0.0;
        }
    }
}

void tridiagql(TarrayE &d, TarrayE &e, int n, TarrayDD &z, int &error) {
    if (n < 1)
        return;
    double *dp = d.data();
    double *ep = e.data();
    for (int i = 2; i <= n; ++i)
        ep[i - 1] = ep[i];
    ep[n] = 0.0;
    // The vectors are rotated as rows of the transpose: each rotation then
    // touches two contiguous rows instead of two strided columns.
    transposeblock(z, n);
    const int ld = z.rowlength();
    double *zp = z.data();
    for (int l = 1; l <= n; ++l) {
        int iter = 0;
        int m;
        do {
            for (m = l; m <= n - 1; ++m) {
                const double dd = std::fabs(dp[m]) + std::fabs(dp[m + 1]);
                if (std::fabs(ep[m]) + dd == dd)
                    break;
            }
            if (m != l) {
                if (iter == 100000) {
                    transposeblock(z, n);
                    error = EIGEN_FAILED;
                    return;
                }
                ++iter;
                double g = (dp[l + 1] - dp[l]) / (2.0 * ep[l]);
                double r = std::sqrt(g * g + 1.0);
                g = dp[m] - dp[l] + ep[l] / (g + signof(r, g));
                double s = 1.0, c = 1.0, p = 0.0;
                int i;
                for (i = m - 1; i >= l; --i) {
                    double f = s * ep[i];
                    const double b = c * ep[i];
                    r = std::sqrt(f * f + g * g);
                    ep[i + 1] = r;
                    // Only an exact zero ends the sweep early: a matrix of
                    // tiny values (a covariance of data near 1e-30) has all
                    // its rotations below any fixed threshold.
                    if (r == 0.0) {
                        dp[i + 1] -= p;
                        ep[m] = 0.0;
                        break;
                    }
                    s = f / r;
                    c = g / r;
                    g = dp[i + 1] - p;
                    r = (dp[i] - g) * s + 2.0 * c * b;
                    p = s * r;
                    dp[i + 1] = g + p;
                    g = c * r - b;
                    double *zi = zp + static_cast<std::size_t>(i) * ld;
                    double *zi1 = zi + ld;
                    for (int k = 1; k <= n; ++k) {
                        f = zi1[k];
                        zi1[k] = s * zi[k] + c * f;
                        zi[k] = c * zi[k] - s * f;
                    }
                }
                if (r == 0.0 && i >= l)
                    continue;
                dp[l] -= p;
                ep[l] = g;
                ep[m] = 0.0;
            }
        } while (m != l);
    }
    transposeblock(z, n);
}

void symeigen(TarrayDD &a, int n, TarrayE &d, TarrayDD &z, int &error, Tpacer *pacer, double from, double to) {
    d.setlength(n + 1 < 1 ? 1 : n + 1);
    if (n < 1)
        return;
#ifdef ZORV_HAVE_LAPACK
    if (n >= lapackmin.load(std::memory_order_relaxed) && lapack::available()) {
        if (!symeigenlapack(a, n, d, z, pacer, from, to)) {
            error = EIGEN_FAILED;
        }
        return;
    }
#endif
    TarrayE e(n + 1);
    tridiagonalize(a, n, d, e);
    tridiagql(d, e, n, a, error);
    for (int i = 1; i <= n; ++i) {
        const double *ai = a[i].data();
        double *zi = z[i].data();
        for (int j = 1; j <= n; ++j)
            zi[j] = ai[j];
    }
}

#ifdef ZORV_HAVE_LAPACK
namespace {

// The LAPACK path of symeigenleading; false when LAPACK reports a failure
// or the pacer says stop. The reduction (three quarters of the time) hears
// the pacer between its columns, the back-transformation between blocks of
// vectors: at an order of 10^4 the whole takes a minute and more.
bool symeigenleadinglapack(TarrayDD &a, int n, int k, TarrayE &d, TarrayDD &z, Tpacer *pacer) {
    const lapack::Tblasthreads threads(static_cast<double>(n) * n * n);
    // Row-major lower triangle is column-major upper, as in symeigenlapack.
    const int lda = a.rowlength();
    double *A = a.data() + lda + 1;
    const auto un = static_cast<std::size_t>(n);
    std::vector<double> diag(un), off(un), tau(un);
    // The reduction is 4/3 n^3 of the 4/3 n^3 + 2 n^2 k operations.
    const double reduction = 4.0 * n / (4.0 * n + 6.0 * k);
    std::function<bool(double)> goon;
    if (pacer != nullptr)
        goon = [pacer, reduction](double done) { return pacer->goon(100.0 * reduction * done); };
    if (lapack::dsytrdpanels(n, A, lda, diag.data(), off.data(), tau.data(), goon) != 0)
        return false;
    std::vector<double> w = diag, e = off;
    if (lapack::dsterf(n, w.data(), e.data()) != 0)
        return false;
    if (k > 0) {
        std::vector<double> dk = diag, ek = off, wk(un), zc(un * static_cast<std::size_t>(k));
        std::vector<int> isuppz(2 * static_cast<std::size_t>(k));
        int found = 0;
        if (lapack::dstevr('V', 'I', n, dk.data(), ek.data(), 0.0, 0.0, n - k + 1, n, 0.0, &found, wk.data(),
                           zc.data(), n, isuppz.data()) != 0 ||
            found != k)
            return false;
        // Each vector's back-transformation is its own: blocks of some 10^9
        // operations, the pacer asked between them.
        const int block = std::clamp(static_cast<int>(1e9 / (2.0 * n * n)), 8, std::max(k, 8));
        for (int j0 = 0; j0 < k; j0 += block) {
            if (pacer != nullptr && !pacer->goon(100.0 * (reduction + (1.0 - reduction) * j0 / k)))
                return false;
            const int count = std::min(block, k - j0);
            if (lapack::dormtr('L', 'U', 'N', n, count, A, lda, tau.data(), zc.data() + static_cast<std::size_t>(j0) * un,
                               n) != 0)
                return false;
        }
        // zc holds the vectors ascending: column k-j is the j-th largest.
        for (int j = 1; j <= k; ++j) {
            const double *col = zc.data() + static_cast<std::size_t>(k - j) * un;
            for (int i = 1; i <= n; ++i)
                z[i][j] = col[i - 1];
        }
    }
    for (int i = 1; i <= n; ++i)
        d[i] = w[un - static_cast<std::size_t>(i)];
    return true;
}

} // namespace
#endif

void symeigenleading(TarrayDD &a, int n, int k, TarrayE &d, TarrayDD &z, int &error, Tpacer *pacer) {
    d.setlength(n + 1 < 1 ? 1 : n + 1);
    if (n < 1)
        return;
    k = std::clamp(k, 0, n);
#ifdef ZORV_HAVE_LAPACK
    if (n >= lapackmin.load(std::memory_order_relaxed) && lapack::available()) {
        if (!symeigenleadinglapack(a, n, k, d, z, pacer)) {
            error = EIGEN_FAILED;
        }
        return;
    }
#endif
    TarrayDD v(n + 1, n + 1);
    symeigen(a, n, d, v, error);
    if (error != 0)
        return;
    sorteigen(d, v, n);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= k; ++j)
            z[i][j] = v[i][j];
}

int symeigenlapackmin() { return lapackmin.load(std::memory_order_relaxed); }

void setsymeigenlapackmin(int n) { lapackmin.store(n, std::memory_order_relaxed); }

void sorteigen2(TarrayE &d, TarrayDD &z1, TarrayDD &z2, int n, int m) {
    for (int i = 1; i < n; ++i) {
        int k = i;
        double p = d[i];
        for (int j = i + 1; j <= n; ++j)
            if (d[j] >= p) {
                p = d[j];
                k = j;
            }
        if (k != i) {
            d[k] = d[i];
            d[i] = p;
            for (int j = 1; j <= n; ++j)
                std::swap(z1[j][i], z1[j][k]);
            for (int j = 1; j <= m; ++j)
                std::swap(z2[j][i], z2[j][k]);
        }
    }
}

void sorteigen(TarrayE &d, TarrayDD &z, int n) {
    for (int i = 1; i < n; ++i) {
        int k = i;
        double p = d[i];
        for (int j = i + 1; j <= n; ++j)
            if (d[j] >= p) {
                p = d[j];
                k = j;
            }
        if (k != i) {
            d[k] = d[i];
            d[i] = p;
            for (int j = 1; j <= n; ++j)
                std::swap(z[j][i], z[j][k]);
        }
    }
}

namespace {

// One Jacobi rotation of the pair (x, y).
inline void rotate(double &x, double &y, double s, double tau) {
    const double g = x;
    const double h = y;
    x = g - s * (h + g * tau);
    y = h + s * (g - h * tau);
}

} // namespace

bool jacobieigen(TarrayDD &a, int n, TarrayE &d, TarrayDD &v, int &nrot, const Trunhooks &hooks) {
    // Only an empty matrix is degenerate: a 1x1, zero or all-equal matrix has a
    // perfectly good eigen-decomposition (a zero off-diagonal ends the first
    // sweep at once), and refusing it left callers with unset vectors.
    if (n < 1)
        return false;
    for (int p = 1; p <= n; ++p) {
        for (int q = 1; q <= n; ++q)
            v[p][q] = 0.0;
        v[p][p] = 1.0;
        d[p] = a[p][p];
    }
    nrot = 0;
    // A sweep costs O(n^3): beyond some hundred rows it takes seconds, and
    // the hooks are asked before each row of its rotations as well.
    const bool longsweeps = n > 100;
    for (int sweep = 1; sweep <= 50; ++sweep) {
        if (!hooks.goon(-1))
            return false;
        double sm = 0.0;
        for (int p = 1; p <= n - 1; ++p)
            for (int q = p + 1; q <= n; ++q)
                sm += std::fabs(a[p][q]);
        if (sm == 0.0)
            return true;
        const double tresh = sweep < 4 ? 0.2 * sm / (static_cast<double>(n) * n) : 0.0;
        for (int p = 1; p <= n - 1; ++p) {
            if (longsweeps && p > 1 && !hooks.goon(-1))
                return false;
            for (int q = p + 1; q <= n; ++q) {
                const double g = 100.0 * std::fabs(a[p][q]);
                if (sweep > 4 && g <= 6e-8 * std::fabs(d[p]) && g <= 6e-8 * std::fabs(d[q])) {
                    a[p][q] = 0.0;
                } else if (std::fabs(a[p][q]) > tresh) {
                    double h = d[q] - d[p];
                    double t;
                    if (g <= 6e-8 * std::fabs(h)) {
                        t = a[p][q] / h;
                    } else {
                        const double theta = 0.5 * h / a[p][q];
                        t = 1.0 / (std::fabs(theta) + std::sqrt(1.0 + theta * theta));
                        if (theta < 0.0)
                            t = -t;
                    }
                    const double c = 1.0 / std::sqrt(1.0 + t * t);
                    const double s = t * c;
                    const double tau = s / (1.0 + c);
                    h = t * a[p][q];
                    d[p] -= h;
                    d[q] += h;
                    a[p][q] = 0.0;
                    for (int j = 1; j < p; ++j)
                        rotate(a[j][p], a[j][q], s, tau);
                    for (int j = p + 1; j < q; ++j)
                        rotate(a[p][j], a[j][q], s, tau);
                    for (int j = q + 1; j <= n; ++j)
                        rotate(a[p][j], a[q][j], s, tau);
                    for (int j = 1; j <= n; ++j)
                        rotate(v[j][p], v[j][q], s, tau);
                    ++nrot;
                }
            }
        }
    }
    return false;
}
