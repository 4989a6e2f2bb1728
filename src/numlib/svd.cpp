#include "numlib/svd.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <functional>
#include <numeric>
#include <utility>
#include <vector>

#include "numlib/bigset.h"
#include "numlib/linalgkernels.h"
#include "numlib/parallel.h"

#ifdef ZORV_HAVE_LAPACK
#include "numlib/lapack.h"
#endif

namespace {

using linalgkernels::dot;
#ifdef ZORV_HAVE_LAPACK
using linalgkernels::transposeblock;
using linalgkernels::transposeto;
#endif

#ifdef ZORV_HAVE_LAPACK
// From 64 columns LAPACK is clearly ahead (bench/linalg_bench.cpp); small
// matrices, the bulk of the calls (fits, Procrustes, bootstraps), keep their
// exact textbook arithmetic.
std::atomic<int> lapackmin{64};
#else
std::atomic<int> lapackmin{INT_MAX};
#endif

// sqrt(x^2 + y^2) without destructive overflow or underflow.
double hypotenuse(double x, double y) {
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    if (ax > ay) {
        const double r = ay / ax;
        return ax * std::sqrt(1.0 + r * r);
    }
    if (ay == 0.0)
        return 0.0;
    const double r = ax / ay;
    return ay * std::sqrt(1.0 + r * r);
}

int minint(int a, int b) { return a < b ? a : b; }

// Plane rotation of two contiguous rows: x' = x c + y s, y' = y c - x s.
void rotaterows(double *x, double *y, int from, int to, double c, double s) {
    for (int k = from; k <= to; ++k) {
        const double xv = x[k];
        const double yv = y[k];
        x[k] = xv * c + yv * s;
        y[k] = yv * c - xv * s;
    }
}

// Reports to the hooks; false (error set to SVD_STOPPED) when they say stop.
bool report(const Trunhooks &hooks, int &error) {
    if (hooks.goon(-1))
        return true;
    error = SVD_STOPPED;
    return false;
}

// The Golub-Reinsch decomposition proper. On return ut (n+1 rows of m+1)
// holds U transposed when the QR phase was reached; the caller's a is written
// from it.
void golubreinsch(TarrayDD &a, int m, int n, TarrayE &w, TarrayDD &v, int &error, const Trunhooks &hooks) {
    TarrayE rv(n + 1);  // super-diagonal of the bidiagonal form
    TarrayE sv(n + 2);  // row-wise sums of the Householder products
    double *rv1 = rv.data();
    double *s1 = sv.data();
    double *wp = w.data();
    double g = 0.0, scale = 0.0, anorm = 0.0;
    int l = 1;

    // Phase 1: Householder reduction to bidiagonal form.
    for (int i = 1; i <= n; ++i) {
        if (!report(hooks, error))
            return;
        l = i + 1;
        rv1[i] = scale * g;
        g = scale = 0.0;
        double s = 0.0;
        if (i <= m) {
            for (int k = i; k <= m; ++k)
                scale += std::fabs(a[k].data()[i]);
            if (scale != 0.0) {
                for (int k = i; k <= m; ++k) {
                    double &x = a[k].data()[i];
                    x /= scale;
                    s += x * x;
                }
                const double f = a[i][i];
                g = -signof(std::sqrt(s), f);
                const double h = f * g - s;
                a[i][i] = f - g;
                // s1[j] = sum_k a[k][i] a[k][j] over the rows, then the update.
                for (int j = l; j <= n; ++j)
                    s1[j] = 0.0;
                for (int k = i; k <= m; ++k) {
                    const double *ak = a[k].data();
                    const double aki = ak[i];
                    for (int j = l; j <= n; ++j)
                        s1[j] += aki * ak[j];
                }
                for (int j = l; j <= n; ++j)
                    s1[j] /= h;
                for (int k = i; k <= m; ++k) {
                    double *ak = a[k].data();
                    const double aki = ak[i];
                    for (int j = l; j <= n; ++j)
                        ak[j] += s1[j] * aki;
                }
                for (int k = i; k <= m; ++k)
                    a[k].data()[i] *= scale;
            }
        }
        wp[i] = scale * g;
        g = s = scale = 0.0;
        if (i <= m && i != n) {
            double *ai = a[i].data();
            for (int k = l; k <= n; ++k)
                scale += std::fabs(ai[k]);
            if (scale != 0.0) {
                for (int k = l; k <= n; ++k) {
                    ai[k] /= scale;
                    s += ai[k] * ai[k];
                }
                const double f = ai[l];
                g = -signof(std::sqrt(s), f);
                const double h = f * g - s;
                ai[l] = f - g;
                for (int k = l; k <= n; ++k)
                    rv1[k] = ai[k] / h;
                for (int j = l; j <= m; ++j) {
                    double *aj = a[j].data();
                    const double sj = dot(aj + l, ai + l, n - l + 1);
                    for (int k = l; k <= n; ++k)
                        aj[k] += sj * rv1[k];
                }
                for (int k = l; k <= n; ++k)
                    ai[k] *= scale;
            }
        }
        anorm = std::max(anorm, std::fabs(wp[i]) + std::fabs(rv1[i]));
    }

    // Phase 2: accumulation of the right-hand transformations.
    for (int i = n; i >= 1; --i) {
        if (!report(hooks, error))
            return;
        if (i < n) {
            if (g != 0.0) {
                const double *ai = a[i].data();
                // Double division avoids a possible underflow.
                for (int j = l; j <= n; ++j)
                    v[j].data()[i] = (ai[j] / ai[l]) / g;
                for (int j = l; j <= n; ++j)
                    s1[j] = 0.0;
                for (int k = l; k <= n; ++k) {
                    const double aik = ai[k];
                    const double *vk = v[k].data();
                    for (int j = l; j <= n; ++j)
                        s1[j] += aik * vk[j];
                }
                for (int k = l; k <= n; ++k) {
                    double *vk = v[k].data();
                    const double vki = vk[i];
                    for (int j = l; j <= n; ++j)
                        vk[j] += s1[j] * vki;
                }
            }
            for (int j = l; j <= n; ++j) {
                v[i][j] = 0.0;
                v[j][i] = 0.0;
            }
        }
        v[i][i] = 1.0;
        g = rv1[i];
        l = i;
    }

    // Phase 3: accumulation of the left-hand transformations.
    for (int i = minint(m, n); i >= 1; --i) {
        if (!report(hooks, error))
            return;
        l = i + 1;
        g = wp[i];
        double *ai = a[i].data();
        for (int j = l; j <= n; ++j)
            ai[j] = 0.0;
        if (g != 0.0) {
            g = 1.0 / g;
            for (int j = l; j <= n; ++j)
                s1[j] = 0.0;
            for (int k = l; k <= m; ++k) {
                const double *ak = a[k].data();
                const double aki = ak[i];
                for (int j = l; j <= n; ++j)
                    s1[j] += aki * ak[j];
            }
            for (int j = l; j <= n; ++j)
                s1[j] = (s1[j] / ai[i]) * g;
            for (int k = i; k <= m; ++k) {
                double *ak = a[k].data();
                const double aki = ak[i];
                for (int j = l; j <= n; ++j)
                    ak[j] += s1[j] * aki;
            }
            for (int j = i; j <= m; ++j)
                a[j].data()[i] *= g;
        } else {
            for (int j = i; j <= m; ++j)
                a[j].data()[i] = 0.0;
        }
        ai[i] += 1.0;
    }

    // Phase 4: QR diagonalisation of the bidiagonal form. The rotations act on
    // columns of U and V; they are applied to the transposes so each one runs
    // over two contiguous rows.
    TarrayDD ut(n + 1, m + 1);
    for (int i = 1; i <= m; ++i) {
        const double *ai = a[i].data();
        for (int j = 1; j <= n; ++j)
            ut[j].data()[i] = ai[j];
    }
    const int ldv = v.rowlength();
    double *vp = v.data();
    for (int i = 1; i <= n; ++i)
        for (int j = i + 1; j <= n; ++j)
            std::swap(vp[static_cast<std::size_t>(i) * ldv + j], vp[static_cast<std::size_t>(j) * ldv + i]);
    auto vrow = [&](int j) { return vp + static_cast<std::size_t>(j) * ldv; };
    auto urow = [&](int j) { return ut[j].data(); };
    auto finish = [&]() {
        for (int i = 1; i <= n; ++i)
            for (int j = i + 1; j <= n; ++j)
                std::swap(vp[static_cast<std::size_t>(i) * ldv + j], vp[static_cast<std::size_t>(j) * ldv + i]);
        for (int i = 1; i <= m; ++i) {
            double *ai = a[i].data();
            for (int j = 1; j <= n; ++j)
                ai[j] = ut[j].data()[i];
        }
    };

    for (int k = n; k >= 1; --k) {
        if (!report(hooks, error)) {
            finish();
            return;
        }
        for (int its = 1; its <= 100; ++its) {
            bool flag = true;
            int nm = 0;
            for (l = k; l >= 1; --l) {
                nm = l - 1;
                if (std::fabs(rv1[l]) + anorm == anorm) {
                    flag = false;
                    break;
                }
                if (std::fabs(wp[nm]) + anorm == anorm)
                    break;
            }
            if (l < 1) {
                // Only a NaN in the matrix gets here (r[1] is always 0).
                finish();
                error = SVD_FAILED;
                return;
            }
            if (flag) {
                // Cancel rv1[l], w[nm] being negligible.
                double c = 0.0, s = 1.0;
                for (int i = l; i <= k; ++i) {
                    const double f = s * rv1[i];
                    rv1[i] = c * rv1[i];
                    if (std::fabs(f) + anorm == anorm)
                        break;
                    g = wp[i];
                    double h = hypotenuse(f, g);
                    wp[i] = h;
                    h = 1.0 / h;
                    c = g * h;
                    s = -f * h;
                    rotaterows(urow(nm), urow(i), 1, m, c, s);
                }
            }
            double z = wp[k];
            if (l == k) {
                if (z < 0.0) {
                    wp[k] = -z;
                    double *vk = vrow(k);
                    for (int j = 1; j <= n; ++j)
                        vk[j] = -vk[j];
                }
                break;
            }
            if (its == 100) {
                finish();
                error = SVD_FAILED;
                return;
            }
            // Shift from the bottom 2x2 minor.
            double x = wp[l];
            nm = k - 1;
            double y = wp[nm];
            g = rv1[nm];
            double h = rv1[k];
            double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
            g = hypotenuse(f, 1.0);
            f = ((x - z) * (x + z) + h * ((y / (f + signof(g, f))) - h)) / x;
            // Next QR transformation.
            double c = 1.0, s = 1.0;
            for (int j = l; j <= nm; ++j) {
                const int i = j + 1;
                g = rv1[i];
                y = wp[i];
                h = s * g;
                g = c * g;
                z = hypotenuse(f, h);
                rv1[j] = z;
                c = f / z;
                s = h / z;
                f = x * c + g * s;
                g = g * c - x * s;
                h = y * s;
                y *= c;
                rotaterows(vrow(j), vrow(i), 1, n, c, s);
                z = hypotenuse(f, h);
                wp[j] = z;
                if (z != 0.0) {
                    z = 1.0 / z;
                    c = f * z;
                    s = h * z;
                }
                f = c * g + s * y;
                x = c * y - s * g;
                rotaterows(urow(j), urow(i), 1, m, c, s);
            }
            rv1[l] = 0.0;
            rv1[k] = f;
            wp[k] = x;
        }
    }
    finish();
}

#ifdef ZORV_HAVE_LAPACK
// Asked by the LAPACK route between its steps, with the share done.
using Tgoon = std::function<bool(double)>;

// The outcome of a LAPACK call: 0, SVD_STOPPED or SVD_FAILED.
int outcome(int info) { return info == 0 ? 0 : info == lapack::LAPACK_STOPPED ? SVD_STOPPED : SVD_FAILED; }

// dgesdd's steps on A (m >= n, not much taller than wide). Row-major A is
// column-major A^T (n x m), whose SVD A^T = V W U^T hands back V as its left
// and U^T as its right factor. Both go straight where they belong. The right
// factor, column-major n x m written with a's row length, lies in a fresh
// matrix of a's shape exactly as U row by row, and that matrix replaces a (no
// copy when a is exactly m x n). The left factor, written into v's block, is
// V transposed and is turned in place. The values come descending, so
// sortsingular afterwards moves nothing.
int svdlapack(TarrayDD &a, int m, int n, TarrayE &w, TarrayDD &v, const Tgoon &goon) {
    const lapack::Tblasthreads threads(static_cast<double>(m) * n * n);
    const int lda = a.rowlength();
    const int ldv = v.rowlength();
    std::vector<double> s(static_cast<std::size_t>(n));
    TarrayDD u(a.length(), lda);
    const int status = outcome(lapack::dgesddsteps(n, m, a.data() + lda + 1, lda, s.data(), v.data() + ldv + 1,
                                                   ldv, u.data() + lda + 1, lda, goon));
    if (status != 0)
        return status;
    for (int j = 1; j <= n; ++j)
        w[j] = s[static_cast<std::size_t>(j - 1)];
    transposeblock(v, n);
    if (a.length() == m + 1 && lda == n + 1) {
        a = std::move(u);
    } else {
        // Rows or columns beyond the decomposed block are the caller's and stay.
        for (int r = 1; r <= m; ++r)
            std::copy(u[r].data() + 1, u[r].data() + n + 1, a[r].data() + 1);
    }
    return 0;
}

// From this many rows per column dgesdd itself would reduce a tall matrix by
// a QR factorisation first (LAPACK's crossover, 11/6); below it a direct
// bidiagonalisation costs fewer operations.
bool qrfirst(int m, int n) { return m > n && static_cast<long long>(m) * 6 >= static_cast<long long>(n) * 11; }

// goon as a question of stop, with a fixed share done.
std::function<bool()> stopper(const Tgoon &goon, double done) {
    if (!goon)
        return {};
    return [&goon, done] { return !goon(done); };
}

// Columns of one piece of the QR factorisation of an m-row matrix: whole
// blocks of LAPACK's 32, fewer the more rows, so that a piece stays near
// 10^9 operations.
int qrpiece(int m) {
    const double fit = std::sqrt(1.0e9 / (2.0 * std::max(m, 1)));
    return 32 * std::clamp(static_cast<int>(fit / 32.0), 1, 4);
}

// dgeqrf on A (column-major m x n, m >= n) a piece of columns at a time:
// each piece factored by dgeqrf, its reflectors applied to the columns to
// its right by dormqr's blocks, in the order dgeqrf applies them, so the
// same factorisation to rounding; goon asked between the blocks.
int qrpieces(double *col, int ldcol, int m, int n, double *tau, const Tgoon &goon) {
    const auto ld = static_cast<std::size_t>(ldcol);
    const auto at = [col, ld](int r, int c) {
        return col + static_cast<std::size_t>(r) + static_cast<std::size_t>(c) * ld;
    };
    const int width = qrpiece(m);
    for (int j0 = 0; j0 < n; j0 += width) {
        if (goon && !goon(0.4 * j0 / n))
            return SVD_STOPPED;
        const int w = std::min(width, n - j0);
        if (lapack::dgeqrf(m - j0, w, at(j0, j0), ldcol, tau + j0) != 0)
            return SVD_FAILED;
        if (j0 + w < n) {
            const int status =
                outcome(lapack::dormqrsteps('L', 'T', m - j0, n - j0 - w, w, at(j0, j0), ldcol, tau + j0,
                                            at(j0, j0 + w), ldcol, stopper(goon, 0.4 * j0 / n)));
            if (status != 0)
                return status;
        }
    }
    return 0;
}

// The SVD of a matrix well taller than wide, by the steps dgesdd takes for
// one: A = Q R, R = U_R W V^T, U = Q U_R. A lies column-major at col with
// leading dimension ldcol and is overwritten by its QR factorisation. The
// last step is turned around so no transposition comes back: U^T =
// [U_R^T 0] Q^T, applied from the right to an n x m column-major matrix,
// which with u's row length is U row by row in u's block (only the block is
// written), a block of reflectors at a time. V^T column-major with v's row
// length is V row by row. The same steps as dgesdd's own on A, so the same results
// to rounding; goon is asked between them.
int qrsvd(double *col, int ldcol, int m, int n, TarrayDD &u, TarrayE &w, TarrayDD &v, const Tgoon &goon,
          bool wantu = true) {
    const lapack::Tblasthreads threads(static_cast<double>(m) * n * n);
    const int ldu = u.rowlength();
    const int ldv = v.rowlength();
    const auto cols = static_cast<std::size_t>(n);
    const auto ld = static_cast<std::size_t>(ldcol);
    std::vector<double> tau(cols), s(cols);
    if (const int status = qrpieces(col, ldcol, m, n, tau.data(), goon); status != 0)
        return status;
    {
        // R, with the reflectors below its diagonal left out.
        std::vector<double> r(cols * cols, 0.0);
        for (std::size_t j = 0; j < cols; ++j)
            std::copy(col + j * ld, col + j * ld + j + 1, r.data() + j * cols);
        // U_R column-major into u's first n rows, turned there into rows.
        const Tgoon inner = goon ? Tgoon([&goon](double done) { return goon(0.4 + 0.3 * done); }) : Tgoon();
        if (const int status = outcome(lapack::dgesddsteps(n, n, r.data(), n, s.data(), u.data() + ldu + 1, ldu,
                                                           v.data() + ldv + 1, ldv, inner));
            status != 0)
            return status;
    }
    for (int j = 1; j <= n; ++j)
        w[j] = s[static_cast<std::size_t>(j - 1)];
    if (!wantu)
        return 0;
    transposeblock(u, n);
    for (int i = n + 1; i <= m; ++i)
        std::fill(u[i].data() + 1, u[i].data() + n + 1, 0.0);
    return outcome(lapack::dormqrsteps('R', 'T', n, m, n, col, ldcol, tau.data(), u.data() + ldu + 1, ldu,
                                       stopper(goon, 0.7)));
}

// qrsvd of a tall row-major A. Handed our rows as they lie, dgesdd would see
// the wide A^T and take an LQ factorisation instead, whose panels walk
// memory with the stride of a whole row: at 2000 x 500 on eight threads
// 113 ms against 83 ms for the tall copy. So A is copied column-major into a
// work block of its size (the memory the fresh U of svdlapack took) and
// factored there; U comes back into a.
// Without U (wantu false) a is left holding U_R, the last step skipped.
int svdqrfirst(TarrayDD &a, int m, int n, TarrayE &w, TarrayDD &v, const Tgoon &goon, bool wantu = true) {
    const auto lda = static_cast<std::size_t>(a.rowlength());
    const lapack::Tcolumnblock qr(static_cast<std::size_t>(m) * static_cast<std::size_t>(n));
    transposeto(a.data() + lda + 1, m, n, lda, qr.data(), static_cast<std::size_t>(m));
    return qrsvd(qr.data(), m, m, n, a, w, v, goon, wantu);
}

// Whether an m x n decomposition (m >= n) goes to LAPACK.
bool lapackroute(int m, int n) {
    return m >= n && n >= lapackmin.load(std::memory_order_relaxed) && lapack::available();
}

// Runs one LAPACK route, handing it the hooks' question between its steps
// (asked by time: the first at once, then at most every 50 ms), with the
// failure reported as the textbook routine reports it.
template <class Route> void runlapack(Route route, int &error, const Trunhooks &hooks) {
    Tpacer pacer(hooks);
    const Tgoon goon = hooks.progress ? Tgoon([&pacer](double) { return pacer.goon(-1); }) : Tgoon();
    if (const int status = route(goon); status != 0) {
        error = status;
        return;
    }
    hooks.goon(-1);
}
#endif

void decompose(TarrayDD &a, int m, int n, TarrayE &w, TarrayDD &v, int &error, const Trunhooks &hooks) {
    if (m < 1 || n < 1)
        return;
#ifdef ZORV_HAVE_LAPACK
    if (lapackroute(m, n)) {
        runlapack(
            [&](const Tgoon &goon) {
                return qrfirst(m, n) ? svdqrfirst(a, m, n, w, v, goon) : svdlapack(a, m, n, w, v, goon);
            },
            error, hooks);
        return;
    }
#endif
    golubreinsch(a, m, n, w, v, error, hooks);
}

void backsub(const TarrayDD &u, const TarrayE &w, const TarrayDD &v, int m, int n, const TarrayE &b, TarrayE &x) {
    TarrayE tmp(n + 1);
    for (int j = 1; j <= n; ++j)
        tmp[j] = 0.0;
    // t = U^T b by rows of U, then each t[j] divided by its w[j].
    for (int i = 1; i <= m; ++i) {
        const double *ui = u[i].data();
        const double bi = b[i];
        for (int j = 1; j <= n; ++j)
            tmp[j] += ui[j] * bi;
    }
    for (int j = 1; j <= n; ++j)
        tmp[j] = w[j] != 0.0 ? tmp[j] / w[j] : 0.0;
    for (int j = 1; j <= n; ++j)
        x[j] = dot(v[j].data() + 1, tmp.data() + 1, n);
}

} // namespace

void svdecomp(TarrayDD &a, int m, int n, TarrayE &w, TarrayDD &v, int &error, const Trunhooks &hooks) {
    decompose(a, m, n, w, v, error, hooks);
}

void svdright(TarrayDD &a, int m, int n, TarrayE &w, TarrayDD &v, int &error) {
#ifdef ZORV_HAVE_LAPACK
    if (m >= 1 && n >= 1 && lapackroute(m, n) && qrfirst(m, n)) {
        runlapack([&](const Tgoon &goon) { return svdqrfirst(a, m, n, w, v, goon, false); }, error, {});
        return;
    }
#endif
    decompose(a, m, n, w, v, error, {});
}

void svdecompext(TarrayEE &a, int m, int n, TarrayE &w, TarrayEE &v, int &error) {
    decompose(a, m, n, w, v, error, {});
}

void svbacksub(const TarrayDD &u, const TarrayE &w, const TarrayDD &v, int m, int n, const TarrayE &b, TarrayE &x) {
    backsub(u, w, v, m, n, b, x);
}

void svbacksubext(const TarrayEE &u, const TarrayE &w, const TarrayEE &v, int m, int n, const TarrayE &b,
                  TarrayE &x) {
    backsub(u, w, v, m, n, b, x);
}

void sortsingular(TarrayDD &u, TarrayDD &v, TarrayE &w, int m, int n) {
    // A column is lifted out only when it has somewhere to go: a decomposition
    // that arrives sorted (LAPACK's always does) moves nothing.
    TarrayE su, sv;
    int inc = 1;
    do {
        inc = 3 * inc + 1;
    } while (inc <= n);
    do {
        inc /= 3;
        for (int i = inc + 1; i <= n; ++i) {
            const double sw = w[i];
            if (!(w[i - inc] < sw))
                continue;
            su.setlength(m + 1);
            sv.setlength(n + 1);
            for (int k = 1; k <= m; ++k)
                su[k] = u[k][i];
            for (int k = 1; k <= n; ++k)
                sv[k] = v[k][i];
            int j = i;
            while (j - inc >= 1 && w[j - inc] < sw) {
                w[j] = w[j - inc];
                for (int k = 1; k <= m; ++k)
                    u[k][j] = u[k][j - inc];
                for (int k = 1; k <= n; ++k)
                    v[k][j] = v[k][j - inc];
                j -= inc;
            }
            w[j] = sw;
            for (int k = 1; k <= m; ++k)
                u[k][j] = su[k];
            for (int k = 1; k <= n; ++k)
                v[k][j] = sv[k];
        }
    } while (inc > 1);
    // The negative entries of every column pair, counted and flipped row by
    // row so the passes walk memory in order.
    std::vector<int> negative(static_cast<std::size_t>(n) + 1, 0);
    const auto countrows = [&](TarrayDD &x, int rows) {
        for (int i = 1; i <= rows; ++i) {
            const double *xi = x[i].data();
            for (int k = 1; k <= n; ++k)
                negative[static_cast<std::size_t>(k)] += xi[k] < 0.0 ? 1 : 0;
        }
    };
    countrows(u, m);
    countrows(v, n);
    std::vector<double> sign(static_cast<std::size_t>(n) + 1, 1.0);
    bool flip = false;
    for (int k = 1; k <= n; ++k)
        if (negative[static_cast<std::size_t>(k)] > (m + n) / 2) {
            sign[static_cast<std::size_t>(k)] = -1.0;
            flip = true;
        }
    if (!flip)
        return;
    const auto fliprows = [&](TarrayDD &x, int rows) {
        for (int i = 1; i <= rows; ++i) {
            double *xi = x[i].data();
            for (int k = 1; k <= n; ++k)
                xi[k] *= sign[static_cast<std::size_t>(k)];
        }
    };
    fliprows(u, m);
    fliprows(v, n);
}

int svdlapackmin() { return lapackmin.load(std::memory_order_relaxed); }

void setsvdlapackmin(int n) { lapackmin.store(n, std::memory_order_relaxed); }

namespace {

// Reorders the k components of a decomposition so w descends. LAPACK already
// delivers them so, and then nothing moves; Golub-Reinsch leaves them in the
// order of its deflation.
void sortdescending(Tthinsvd &s, int rows, int n) {
    std::vector<int> order(static_cast<std::size_t>(s.k));
    std::iota(order.begin(), order.end(), 1);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return s.w[a] > s.w[b]; });
    bool moved = false;
    for (int c = 1; c <= s.k; ++c)
        moved = moved || order[static_cast<std::size_t>(c - 1)] != c;
    if (!moved)
        return;
    TarrayE w(s.k + 1);
    TarrayDD u(rows + 1, s.k + 1);
    TarrayDD v(n + 1, s.k + 1);
    for (int c = 1; c <= s.k; ++c) {
        const int from = order[static_cast<std::size_t>(c - 1)];
        w[c] = s.w[from];
        for (int i = 1; i <= rows; ++i)
            u[i][c] = s.u[i][from];
        for (int j = 1; j <= n; ++j)
            v[j][c] = s.v[j][from];
    }
    s.w = std::move(w);
    s.u = std::move(u);
    s.v = std::move(v);
}

} // namespace

void thinsvd(TarrayDD &x, int rows, int n, Tthinsvd &out, int &err, const Trunhooks &hooks) {
    if (rows >= n) {
        out.k = n;
        out.w = TarrayE(n + 1);
        out.v = TarrayDD(n + 1, n + 1);
        svdecomp(x, rows, n, out.w, out.v, err, hooks);
        out.u = std::move(x);
    } else {
        // The transpose is tall: its left factor is our V, its right one our U,
        // and the largest array is n x rows.
        out.k = rows;
        out.w = TarrayE(rows + 1);
        out.u = TarrayDD(rows + 1, rows + 1);
#ifdef ZORV_HAVE_LAPACK
        if (rows >= 1 && lapackroute(n, rows) && qrfirst(n, rows)) {
            // Our rows are the transpose column-major, as LAPACK takes it:
            // factored where they lie, x being ours to destroy.
            out.v = TarrayDD(n + 1, rows + 1);
            runlapack(
                [&](const Tgoon &goon) {
                    return qrsvd(x.data() + x.rowlength() + 1, x.rowlength(), n, rows, out.v, out.w, out.u, goon);
                },
                err, hooks);
            x = TarrayDD();
            if (err == 0)
                sortdescending(out, rows, n);
            return;
        }
#endif
        TarrayDD t(n + 1, rows + 1);
        for (int i = 1; i <= rows; ++i) {
            const double *xi = x[i].data();
            for (int j = 1; j <= n; ++j)
                t[j][i] = xi[j];
        }
        x = TarrayDD();
        svdecomp(t, n, rows, out.w, out.u, err, hooks);
        out.v = std::move(t);
    }
    if (err == 0)
        sortdescending(out, rows, n);
}

void svcutoff(TarrayE &w, int n, double rel) {
    double wmax = 0;
    for (int j = 1; j <= n; ++j)
        wmax = std::max(wmax, w[j]);
    for (int j = 1; j <= n; ++j)
        if (w[j] < rel * wmax)
            w[j] = 0;
}

namespace {

// Rows of the data reduced as one task of the tall route; a fixed number, so
// the factor (and the analysis) is the same on any number of threads.
constexpr int TASKROWS = 32768;
// Rows reduced at a time within a task: a block of them stays in the cache.
constexpr int BLOCKROWS = 128;
// The upper triangle r[1..n][1..n] (row-major, 1-based, row 0 and column 0
// unused) and the b rows of blk (row-major, n + 1 to a row, column 0 unused)
// stacked and reduced by Householder reflections to a new triangle in r; blk
// is consumed. Each column is brought near 1 before its reflection is formed,
// so neither its squares nor the reflection's norm overflow or vanish.
void stackreduce(std::vector<double> &r, std::vector<double> &blk, int b, int n) {
    const auto R = [&](int i, int j) -> double & {
        return r[static_cast<std::size_t>(i) * static_cast<std::size_t>(n + 1) + static_cast<std::size_t>(j)];
    };
    const auto B = [&](int k, int j) -> double & {
        return blk[static_cast<std::size_t>(k) * static_cast<std::size_t>(n + 1) + static_cast<std::size_t>(j)];
    };
    std::vector<double> dots(static_cast<std::size_t>(n + 1));
    for (int j = 1; j <= n; ++j) {
        double scale = std::fabs(R(j, j));
        for (int k = 0; k < b; ++k)
            scale = std::max(scale, std::fabs(B(k, j)));
        if (scale == 0.0)
            continue; // nothing below the diagonal to remove
        // u = (r_jj - alpha, blk[.][j]) / scale, reflection I - 2 u u^T / u^T u.
        const double rjj = R(j, j) / scale;
        double sum = rjj * rjj;
        for (int k = 0; k < b; ++k) {
            double &x = B(k, j);
            x /= scale;
            sum += x * x;
        }
        const double norm = std::sqrt(sum);
        const double alpha = rjj >= 0.0 ? -norm : norm;
        const double u0 = rjj - alpha;
        const double twoover = -1.0 / (alpha * u0); // 2 / u^T u, with u^T u = -2 alpha u0
        for (int c = j + 1; c <= n; ++c)
            dots[static_cast<std::size_t>(c)] = u0 * R(j, c);
        for (int k = 0; k < b; ++k) {
            const double *bk = &B(k, 0);
            const double ukj = bk[j];
            for (int c = j + 1; c <= n; ++c)
                dots[static_cast<std::size_t>(c)] += ukj * bk[c];
        }
        for (int c = j + 1; c <= n; ++c) {
            dots[static_cast<std::size_t>(c)] *= twoover;
            R(j, c) -= dots[static_cast<std::size_t>(c)] * u0;
        }
        for (int k = 0; k < b; ++k) {
            double *bk = &B(k, 0);
            const double ukj = bk[j];
            for (int c = j + 1; c <= n; ++c)
                bk[c] -= dots[static_cast<std::size_t>(c)] * ukj;
        }
        R(j, j) = alpha * scale;
    }
}

} // namespace

// Singular values w[1..n] (descending) and right singular vectors v[1..n][1..n]
// of a tall x[1..rows][1..n] (rows > n), x left as it is. x = QR and
// R = U_R diag(w) V^T give x the singular values and right vectors of the
// n x n triangle R (Chan 1982, ACM TOMS 8:72; Golub & Van Loan, Matrix
// Computations, 4th ed., 8.6.3), and Householder QR is backward stable, so
// they are as accurate as those of a decomposition of x itself. Unlike one,
// this never forms the rows x n left factor and reads x once, in cache-sized
// blocks: the triangle of the rows so far is stacked on the next block and
// reduced again (tall-skinny QR). Row ranges of TASKROWS are reduced on the
// cores and their triangles combined in row order.
void tallsvd(const TarrayDD &x, int rows, int n, Tthinsvd &out, int &err) {
    const std::size_t width = static_cast<std::size_t>(n + 1);
    const int tasks = (rows + TASKROWS - 1) / TASKROWS;
    std::vector<std::vector<double>> triangles(static_cast<std::size_t>(tasks));
    parallelrows(tasks, threadsfor(4.0 * rows * n * n, 2.0e7), [&](int t) {
        std::vector<double> r((width) * width, 0.0);
        std::vector<double> blk(static_cast<std::size_t>(BLOCKROWS) * width);
        const int i1 = std::min(rows, t * TASKROWS);
        for (int i0 = (t - 1) * TASKROWS + 1; i0 <= i1; i0 += BLOCKROWS) {
            const int b = std::min(BLOCKROWS, i1 - i0 + 1);
            for (int k = 0; k < b; ++k)
                std::copy(x[i0 + k].data(), x[i0 + k].data() + width, blk.data() + static_cast<std::size_t>(k) * width);
            stackreduce(r, blk, b, n);
        }
        triangles[static_cast<std::size_t>(t - 1)] = std::move(r);
    });
    std::vector<double> &r = triangles.front();
    for (int t = 2; t <= tasks; ++t) {
        // The triangle's rows 1..n are the block; row 0 is unused.
        std::vector<double> blk(triangles[static_cast<std::size_t>(t - 1)].begin() + static_cast<std::ptrdiff_t>(width),
                                triangles[static_cast<std::size_t>(t - 1)].end());
        stackreduce(r, blk, n, n);
    }
    TarrayDD rr(n + 1, n + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = i; j <= n; ++j)
            rr[i][j] = r[static_cast<std::size_t>(i) * width + static_cast<std::size_t>(j)];
    thinsvd(rr, n, n, out, err);
}

