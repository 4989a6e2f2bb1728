#include "univariate/correlation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "numlib/descriptive.h"
#include "numlib/distributions.h"
#include "numlib/linefit.h"
#include "numlib/minimize1d.h"
#include "numlib/parallel.h"
#include "numlib/powerscale.h"
#include "numlib/powershift.h"
#include "numlib/random.h"
#include "numlib/rankcorr.h"
#include "numlib/specialfunctions.h"
#include "numlib/twosample.h"
#include "platform/dialogs.h"

namespace {

// Two-tailed p of the correlation r with nu degrees of freedom:
// P(|T_nu| >= |t|), t^2 = nu r^2 / (1 - r^2); 0 for |r| = 1.
double tprob(double r, double nu) {
    const double q = 1 - r * r;
    if (q <= 0)
        return 0;
    const double t2 = nu * r * r / q;
    return incompletebeta(nu / 2, 0.5, nu / (nu + t2));
}

// The complete pairs of columns i and j in row order.
int completepairs(const TarrayDD &data, int M, int i, int j, TarrayE &x, TarrayE &y) {
    x.setlength(M + 1);
    y.setlength(M + 1);
    int n = 0;
    for (int k = 1; k <= M; ++k) {
        const double a = data[k][i], b = data[k][j];
        if (a == MISSING || b == MISSING)
            continue;
        ++n;
        x[n] = a;
        y[n] = b;
    }
    x.setlength(n + 1);
    y.setlength(n + 1);
    return n;
}

struct Tpearson {
    double r = 0, p = 1, sxy = 0, xbar = 0, ybar = 0;
};

Tpearson pearson(const TarrayE &x, const TarrayE &y, int n) {
    Tpearson s;
    for (int k = 1; k <= n; ++k) {
        s.xbar += x[k];
        s.ybar += y[k];
    }
    s.xbar /= n;
    s.ybar /= n;
    double sxx = 0, syy = 0;
    for (int k = 1; k <= n; ++k) {
        const double dx = x[k] - s.xbar, dy = y[k] - s.ybar;
        sxx += dx * dx;
        syy += dy * dy;
        s.sxy += dx * dy;
    }
    if (sxx == 0 || syy == 0)
        return s; // a constant column: r = 0, p = 1
    // The square roots taken apart: their product cannot underflow for data
    // of small magnitude.
    s.r = std::clamp(s.sxy / (std::sqrt(sxx) * std::sqrt(syy)), -1.0, 1.0);
    const double w = std::max(0.0, (n - 2) / ((1.0000000001 - s.r) * (s.r + 1.0000000001)));
    const double t = s.r * std::sqrt(w), nu = n - 2;
    s.p = incompletebeta(nu / 2, 0.5, nu / (nu + t * t));
    return s;
}

bool constant(const TarrayE &v, int n) {
    for (int k = 2; k <= n; ++k)
        if (v[k] != v[1])
            return false;
    return true;
}

// Phi of the compositional pair and its p; false when undefined.
bool phistatistic(const TarrayE &x, const TarrayE &y, int n, double &phi, double &p) {
    if (constant(x, n) || constant(y, n))
        return false;
    const double gx = vecgeomean(x), gy = vecgeomean(y);
    TarrayE lr(n + 1), a(n + 1), b(n + 1);
    for (int k = 1; k <= n; ++k) {
        lr[k] = std::log(x[k] / y[k]);
        a[k] = std::log(x[k] / gx);
        b[k] = std::log(y[k] / gy);
    }
    const double va = vecvariance(a);
    if (va <= 0)
        return false;
    phi = vecvariance(lr) / (va + 1e-20);
    double am = 0, bm = 0;
    for (int k = 1; k <= n; ++k) {
        am += a[k];
        bm += b[k];
    }
    am /= n;
    bm /= n;
    double saa = 0, sbb = 0, sab = 0;
    for (int k = 1; k <= n; ++k) {
        saa += (a[k] - am) * (a[k] - am);
        sbb += (b[k] - bm) * (b[k] - bm);
        sab += (a[k] - am) * (b[k] - bm);
    }
    const double den = (saa + sbb) * (saa + sbb) - 4 * sab * sab;
    if (!(den > 0))
        return false;
    const double r2 = (saa - sbb) * (saa - sbb) / den;
    if (!(r2 < 1))
        return false;
    p = tprob(std::sqrt(r2), n - 2);
    return true;
}

// The statistic a permutation recomputes on (x, shuffled y).
using Tpermstat = std::function<double(const TarrayE &yperm)>;

struct Tpermcounts {
    long long ge = 0; // |permuted| asextreme as |observed|, or permuted as observed for D
    long long le = 0; // -permuted asextreme as -observed, for D
};

// Shuffles y corrpermutations times in place (accumulating) and counts. A
// block of shuffled copies is drawn in order, then evaluated in parallel.
bool permute(TarrayE &y, int n, const Tpermstat &stat, double observed, bool signedD,
             const Tcorroptions &opt, const Trunhooks &hooks, Tpermcounts &c) {
    // At most 256 copies and about 32 MB of them at a time.
    const int block = std::clamp(4'000'000 / std::max(n, 1), 1, 256);
    std::vector<TarrayE> copies(static_cast<std::size_t>(block));
    std::vector<double> values(static_cast<std::size_t>(block));
    std::vector<double> u(static_cast<std::size_t>(std::max(n - 1, 1)));
    const int threads = threadsfor(double(n) * std::log2(n + 2.0) * 20 * block);
    for (int done = 0; done < corrpermutations;) {
        const int count = std::min(block, corrpermutations - done);
        for (int b = 0; b < count; ++b) {
            if (opt.uniform)
                for (auto &v : u)
                    v = opt.uniform();
            else
                uniformrandoms(u.data(), n - 1);
            for (int m = n, d = 0; m >= 2; --m, ++d) {
                const int k = static_cast<int>(u[static_cast<std::size_t>(d)] * m) + 1;
                std::swap(y[k], y[m]);
            }
            copies[static_cast<std::size_t>(b)] = y;
        }
        parallelrows(count, threads, [&](int32_t b) {
            values[static_cast<std::size_t>(b - 1)] = stat(copies[static_cast<std::size_t>(b - 1)]);
        });
        for (int b = 0; b < count; ++b) {
            const double v = values[static_cast<std::size_t>(b)];
            if (signedD) {
                c.le += asextreme(-v, -observed);
                c.ge += asextreme(v, observed);
            } else {
                c.ge += asextreme(std::fabs(v), std::fabs(observed));
            }
        }
        done += count;
        if (!hooks.goon(-1))
            return false;
    }
    return true;
}

void store(TarrayDD &a, int i, int j, double v) {
    a[i][j] = v;
    a[j][i] = v;
}

// Cholesky factor L (lower) of the symmetric positive definite s[1..q][1..q]
// with unit diagonal (a correlation matrix); false when a pivot falls below
// 1e-12, i.e. the columns behind it are linearly dependent to rounding.
bool cholesky(const TarrayDD &s, int q, TarrayDD &L) {
    L.setlength(q + 1, q + 1);
    L.fill(0);
    for (int j = 1; j <= q; ++j) {
        double d = s[j][j];
        for (int k = 1; k < j; ++k)
            d -= L[j][k] * L[j][k];
        if (!(d > 1e-12))
            return false;
        L[j][j] = std::sqrt(d);
        for (int i = j + 1; i <= q; ++i) {
            double v = s[i][j];
            for (int k = 1; k < j; ++k)
                v -= L[i][k] * L[j][k];
            L[i][j] = v / L[j][j];
        }
    }
    return true;
}

// Solves L L' v = b in place.
void cholsolve(const TarrayDD &L, int q, TarrayE &b) {
    for (int i = 1; i <= q; ++i) {
        double v = b[i];
        for (int k = 1; k < i; ++k)
            v -= L[i][k] * b[k];
        b[i] = v / L[i][i];
    }
    for (int i = q; i >= 1; --i) {
        double v = b[i];
        for (int k = i + 1; k <= q; ++k)
            v -= L[k][i] * b[k];
        b[i] = v / L[i][i];
    }
}

// Cross products of the centred columns c[1..M][1..N], row by row so the
// data are read in the order they are stored.
void crossproducts(const TarrayDD &c, int M, int N, TarrayDD &C) {
    C.setlength(N + 1, N + 1);
    C.fill(0);
    for (int k = 1; k <= M; ++k) {
        const auto row = c[k];
        for (int a = 1; a <= N; ++a) {
            const double va = row[a];
            auto Ca = C[a];
            for (int b = 1; b <= a; ++b)
                Ca[b] += va * row[b];
        }
    }
    for (int a = 1; a <= N; ++a)
        for (int b = 1; b < a; ++b)
            C[b][a] = C[a][b];
}

// The correlation matrix R of the columns cols (from 1) out of the cross
// products C, and their scales sqrt(C_aa); false when one of them is constant.
bool correlationof(const TarrayDD &C, const std::vector<int> &cols, TarrayDD &R, TarrayE &scale) {
    const int q = static_cast<int>(cols.size());
    R.setlength(q + 1, q + 1);
    scale.setlength(q + 1);
    for (int a = 1; a <= q; ++a) {
        const double d = C[cols[static_cast<std::size_t>(a - 1)]][cols[static_cast<std::size_t>(a - 1)]];
        if (!(d > 0))
            return false;
        scale[a] = std::sqrt(d);
    }
    for (int a = 1; a <= q; ++a)
        for (int b = 1; b <= q; ++b)
            R[a][b] = C[cols[static_cast<std::size_t>(a - 1)]][cols[static_cast<std::size_t>(b - 1)]] /
                      (scale[a] * scale[b]);
    return true;
}

// The partial correlation of each pair by the regression of its two columns
// on its controls, in correlation form, one decomposition per pair (N^5 in
// all; the tests' reference for partialcorrelations). With R_SS the
// correlations among the controls and b_x those of x with them, the residual
// of x keeps 1 - b_x' R_SS^-1 b_x of its sum of squares, and the residuals of
// x and y share r_xy - b_x' R_SS^-1 b_y. A pair with dependent controls gets
// MISSING and sets singular; a column its controls reproduce gives put MISSING.
template <class Tput>
void pairregressions(const TarrayDD &C, int N, Tput put, TarrayDD &r, TarrayDD &p, bool &singular) {
    std::vector<int> controls;
    TarrayDD R, L;
    TarrayE scale, bx, by, gx, gy;
    for (int i = 1; i <= N; ++i)
        for (int j = 1; j < i; ++j) {
            controls.clear();
            for (int k = 1; k <= N; ++k)
                if (k != i && k != j)
                    controls.push_back(k);
            const int q = static_cast<int>(controls.size());
            if (!correlationof(C, controls, R, scale) || !cholesky(R, q, L)) {
                singular = true;
                store(r, i, j, MISSING);
                store(p, i, j, MISSING);
                continue;
            }
            // A constant column is a multiple of the constant term.
            if (!(C[i][i] > 0) || !(C[j][j] > 0)) {
                put(i, j, MISSING);
                continue;
            }
            const double si = std::sqrt(C[i][i]), sj = std::sqrt(C[j][j]);
            bx.setlength(q + 1);
            by.setlength(q + 1);
            for (int a = 1; a <= q; ++a) {
                const int ca = controls[static_cast<std::size_t>(a - 1)];
                bx[a] = C[ca][i] / (scale[a] * si);
                by[a] = C[ca][j] / (scale[a] * sj);
            }
            gx = bx;
            gy = by;
            cholsolve(L, q, gx);
            cholsolve(L, q, gy);
            double vx = 1, vy = 1, cxy = C[i][j] / (si * sj);
            for (int a = 1; a <= q; ++a) {
                vx -= bx[a] * gx[a];
                vy -= by[a] * gy[a];
                cxy -= bx[a] * gy[a];
            }
            // A column that its controls reproduce has no residual to correlate.
            if (!(vx > 1e-12) || !(vy > 1e-12)) {
                put(i, j, MISSING);
                continue;
            }
            put(i, j, std::clamp(cxy / std::sqrt(vx * vy), -1.0, 1.0));
        }
}

} // namespace

bool polyserial(const TarrayE &x, const TarrayE &y, int n, double &rho, double &x2, double &p) {
    std::vector<int> code(static_cast<std::size_t>(n + 1));
    int cmin = 0;
    for (int k = 1; k <= n; ++k) {
        const double t = std::trunc(y[k]);
        if (t != y[k] || std::fabs(t) > 1e9)
            return false;
        code[static_cast<std::size_t>(k)] = static_cast<int>(t);
        cmin = k == 1 ? code[1] : std::min(cmin, code[static_cast<std::size_t>(k)]);
    }
    int K = 1;
    for (int k = 1; k <= n; ++k) {
        code[static_cast<std::size_t>(k)] -= cmin - 1;
        K = std::max(K, code[static_cast<std::size_t>(k)]);
    }
    if (K - 1 > 100)
        return false;
    std::vector<double> tau(static_cast<std::size_t>(K + 1));
    {
        std::vector<int> count(static_cast<std::size_t>(K + 1));
        for (int k = 1; k <= n; ++k)
            ++count[static_cast<std::size_t>(code[static_cast<std::size_t>(k)])];
        int F = 0;
        for (int c = 1; c <= K; ++c) {
            F += count[static_cast<std::size_t>(c)];
            tau[static_cast<std::size_t>(c)] = normalinvppnd(double(F) / n);
        }
    }
    double xbar = 0;
    for (int k = 1; k <= n; ++k)
        xbar += x[k];
    xbar /= n;
    double ss = 0;
    for (int k = 1; k <= n; ++k)
        ss += (x[k] - xbar) * (x[k] - xbar);
    const double s = std::sqrt(ss / n);
    if (!(s > 0))
        return false;
    std::vector<double> z(static_cast<std::size_t>(n + 1));
    for (int k = 1; k <= n; ++k)
        z[static_cast<std::size_t>(k)] = (x[k] - xbar) / s;

    auto clipln = [](double v) { return std::log(std::max(v, 1e-200)); };
    // The negative log-likelihood of the codes given z.
    const Tfunc1d F = [&](double r) {
        if (r <= -1 || r >= 1)
            return 1e100;
        const double a = std::sqrt(1 - r * r);
        double sum = 0;
        for (int k = 1; k <= n; ++k) {
            const int c = code[static_cast<std::size_t>(k)];
            const double rz = r * z[static_cast<std::size_t>(k)];
            double P;
            if (c == 1)
                P = normaltail((tau[1] - rz) / a, false);
            else if (c == K)
                P = 1 - normaltail((tau[static_cast<std::size_t>(K - 1)] - rz) / a, false);
            else
                P = normaltail((tau[static_cast<std::size_t>(c)] - rz) / a, false) -
                    normaltail((tau[static_cast<std::size_t>(c - 1)] - rz) / a, false);
            sum += clipln(P);
        }
        return -sum;
    };
    double a = -1, b = 0, h = 0, fa = 0, fb = 0, fh = 0;
    mnbrak(a, b, h, fa, fb, fh, F);
    double xmin = 0;
    const double fmin = brent(a, b, h, F, 1e-6, xmin);
    rho = xmin;
    x2 = 2 * (F(0) - fmin);
    if (!(x2 > 0))
        x2 = 1e-10;
    p = incgammaq(0.5, x2 / 2);
    return true;
}

void partialcorrelations(const TarrayDD &f, int M, int N, TarrayDD &r, TarrayDD &p, bool &singular,
                         bool pairwise) {
    singular = false;
    // Centred copy.
    TarrayDD c(M + 1, N + 1);
    for (int j = 1; j <= N; ++j) {
        double mean = 0;
        for (int k = 1; k <= M; ++k)
            mean += f[k][j];
        mean /= M;
        for (int k = 1; k <= M; ++k)
            c[k][j] = f[k][j] - mean;
    }
    const double nu = M - N;
    auto put = [&](int i, int j, double rij) {
        store(r, i, j, rij);
        store(p, i, j, rij == MISSING || nu <= 0 ? MISSING : tprob(rij, nu));
    };

    TarrayDD C;
    crossproducts(c, M, N, C);
    if (pairwise) {
        pairregressions(C, N, put, r, p, singular);
        return;
    }

    // The correlation matrix, with a zero row and column for a constant
    // column (its centred values are all 0, a dependency of its own).
    TarrayDD R(N + 1, N + 1);
    TarrayE scale(N + 1);
    for (int a = 1; a <= N; ++a)
        scale[a] = C[a][a] > 0 ? std::sqrt(C[a][a]) : 0;
    for (int a = 1; a <= N; ++a)
        for (int b = 1; b <= N; ++b)
            R[a][b] = scale[a] > 0 && scale[b] > 0 ? C[a][b] / (scale[a] * scale[b]) : 0;

    // Cholesky factor with complete pivoting: each step takes the column with
    // the largest variance left after the columns already taken, and stops
    // when none keeps more than 1e-12 of its own (dependent to rounding).
    // L[col][m] is column col's coefficient on the m-th pivot; the rows of
    // the columns left over express them by the pivots.
    TarrayDD L(N + 1, N + 1);
    L.fill(0);
    TarrayE left(N + 1);
    for (int a = 1; a <= N; ++a)
        left[a] = R[a][a];
    std::vector<int> order; // the pivots' columns
    std::vector<char> taken(static_cast<std::size_t>(N + 1), 0);
    for (int m = 1; m <= N; ++m) {
        int best = 0;
        for (int a = 1; a <= N; ++a)
            if (!taken[static_cast<std::size_t>(a)] && (best == 0 || left[a] > left[best]))
                best = a;
        if (!(left[best] > 1e-12))
            break;
        taken[static_cast<std::size_t>(best)] = 1;
        order.push_back(best);
        const double piv = std::sqrt(left[best]);
        L[best][m] = piv;
        const auto Lb = L[best];
        for (int e = 1; e <= N; ++e) {
            if (taken[static_cast<std::size_t>(e)])
                continue;
            auto Le = L[e];
            double v = R[e][best];
            for (int s = 1; s < m; ++s)
                v -= Le[s] * Lb[s];
            Le[m] = v / piv;
            left[e] -= Le[m] * Le[m];
        }
    }
    const int k = static_cast<int>(order.size()), d = N - k;
    auto col = [&](int a) { return order[static_cast<std::size_t>(a - 1)]; };

    if (d == 0) {
        // The inverse P of the correlation matrix, column by column in pivot
        // order: r_ij = -P_ij / sqrt(P_ii P_jj).
        TarrayDD Lp(N + 1, N + 1);
        for (int a = 1; a <= N; ++a)
            for (int m = 1; m <= N; ++m)
                Lp[a][m] = L[col(a)][m];
        TarrayDD P(N + 1, N + 1);
        TarrayE e(N + 1);
        for (int b = 1; b <= N; ++b) {
            e.fill(0);
            e[b] = 1;
            cholsolve(Lp, N, e);
            for (int a = 1; a <= N; ++a)
                P[col(a)][col(b)] = e[a];
        }
        for (int i = 1; i <= N; ++i)
            for (int j = 1; j < i; ++j)
                put(i, j, std::clamp(-P[i][j] / std::sqrt(P[i][i] * P[j][j]), -1.0, 1.0));
        return;
    }

    // The columns are linearly dependent. The controls of pair (i, j), all
    // columns but i and j, are independent only when no dependency lies
    // among them alone: never with three or more dependencies (they span at
    // least one vector with zeros at i and j). With one or two, the
    // dependencies V (coefficients of the standardised columns) decide each
    // pair without a regression of its own:
    // - some dependency avoids i and j: the controls are dependent (MISSING,
    //   and singular);
    // - with two dependencies independent in rows i and j, a combination has
    //   a zero at j, so column i is a linear function of its controls
    //   (MISSING);
    // - with one dependency v involving i but not j, likewise (MISSING);
    // - with one dependency involving both, v_i e_i + v_j e_j = 0 for the
    //   residuals e on the controls, so r = -sign(v_i v_j), exactly.
    // An entry of an orthonormal basis of V below 1e-6 counts as 0: its
    // share of a column's variance, below 1e-12, is rounding.
    if (d >= 3) {
        singular = true;
        for (int i = 1; i <= N; ++i)
            for (int j = 1; j < i; ++j) {
                store(r, i, j, MISSING);
                store(p, i, j, MISSING);
            }
        return;
    }
    std::vector<TarrayE> V;
    for (int e = 1; e <= N; ++e) {
        if (taken[static_cast<std::size_t>(e)])
            continue;
        // Column e by the pivots: R_BB w = R_Be, i.e. Lp' w = L[e].
        TarrayE w(k + 1), v(N + 1);
        v.fill(0);
        for (int a = k; a >= 1; --a) {
            double s = L[e][a];
            for (int b = a + 1; b <= k; ++b)
                s -= L[col(b)][a] * w[b];
            w[a] = s / L[col(a)][a];
        }
        v[e] = 1;
        for (int a = 1; a <= k; ++a)
            v[col(a)] = -w[a];
        // Orthonormal against the dependencies before it (twice, for the
        // rounding of the first pass).
        for (int pass = 0; pass < 2; ++pass)
            for (const TarrayE &u : V) {
                double dot = 0;
                for (int a = 1; a <= N; ++a)
                    dot += u[a] * v[a];
                for (int a = 1; a <= N; ++a)
                    v[a] -= dot * u[a];
            }
        double norm = 0;
        for (int a = 1; a <= N; ++a)
            norm += v[a] * v[a];
        norm = std::sqrt(norm);
        for (int a = 1; a <= N; ++a)
            v[a] /= norm;
        V.push_back(std::move(v));
    }
    constexpr double zero = 1e-6;
    for (int i = 1; i <= N; ++i)
        for (int j = 1; j < i; ++j) {
            enum { dependent, function, plusminus } kind;
            double rij = MISSING;
            if (d == 1) {
                const double vi = V[0][i], vj = V[0][j];
                const bool ini = std::abs(vi) > zero, inj = std::abs(vj) > zero;
                kind = !ini && !inj ? dependent : ini != inj ? function : plusminus;
                if (kind == plusminus)
                    rij = vi * vj > 0 ? -1 : 1;
            } else {
                const double a = V[0][i], b = V[1][i], g = V[0][j], h = V[1][j];
                const double fro = std::sqrt(a * a + b * b + g * g + h * h);
                // The smaller singular value of the 2 x 2 rows, within sqrt(2).
                kind = fro > 0 && std::abs(a * h - b * g) / fro > zero ? function : dependent;
            }
            if (kind == dependent) {
                singular = true;
                store(r, i, j, MISSING);
                store(p, i, j, MISSING);
            } else {
                put(i, j, rij);
            }
        }
}

bool correlationmatrix(const TarrayDD &data, int M, int N, const Tcorroptions &opt, const Trunhooks &hooks,
                       Tcorrmatrices &m) {
    m.haveperm = false;
    m.rvals.setlength(N + 1, N + 1);
    m.pvals.setlength(N + 1, N + 1);
    m.ppvals.setlength(N + 1, N + 1);
    for (int i = 1; i <= N; ++i)
        for (int j = 1; j <= N; ++j)
            m.ppvals[i][j] = MISSING;

    Tcorrstatistic stat = opt.statistic;
    if (stat == Tcorrstatistic::partial && N < 3)
        stat = Tcorrstatistic::pearson;

    if (stat == Tcorrstatistic::polyserial) {
        if (N != 2) {
            dialogs().error("Polyserial correlation supported for two columns only");
            return false;
        }
        TarrayE x, y;
        const int n = completepairs(data, M, 1, 2, x, y);
        if (n < 3) {
            dialogs().error("The columns contain too few non-missing values");
            return false;
        }
        double rho = 0, x2 = 0, p = 0;
        // rho depends neither on the unit of x nor on where it sits; the
        // codes stay.
        const Tpowershift t = powershiftof(x);
        for (int k = 1; k < x.length(); ++k)
            x[k] = t.scaled(x[k]);
        if (polyserial(x, y, n, rho, x2, p)) {
            store(m.rvals, 1, 2, rho);
            store(m.pvals, 1, 2, p);
        } else {
            store(m.rvals, 1, 2, MISSING);
            store(m.pvals, 1, 2, MISSING);
        }
        return true;
    }

    if (stat == Tcorrstatistic::partial) {
        for (int j = 1; j <= N; ++j) {
            bool any = false;
            for (int k = 1; k <= M && !any; ++k)
                any = data[k][j] != MISSING;
            if (!any) {
                dialogs().error("The columns contain too few non-missing values");
                return false;
            }
        }
        TarrayDD f(M + 1, N + 1);
        for (int k = 1; k <= M; ++k)
            for (int j = 1; j <= N; ++j)
                f[k][j] = data[k][j];
        // Each column divided by the power of two of its largest magnitude
        // (exact; partial correlations do not depend on the units), so the
        // cross products of huge or tiny values stay finite and nonzero,
        // and less its first value, so that columns sharing a large offset
        // keep the digits in which their values differ (and the means that
        // fill the missing cells with them).
        for (int j = 1; j <= N; ++j) {
            TarrayE c(M + 1);
            for (int k = 1; k <= M; ++k)
                c[k] = f[k][j];
            const Tpowershift t = powershiftof(c);
            for (int k = 1; k <= M; ++k)
                f[k][j] = t.scaled(c[k]);
        }
        fillmissingmeans(f);
        bool singular = false;
        partialcorrelations(f, M, N, m.rvals, m.pvals, singular);
        if (singular)
            dialogs().error(partialsingularmessage);
        return true;
    }

    if (stat == Tcorrstatistic::phi)
        for (int k = 1; k <= M; ++k)
            for (int j = 1; j <= N; ++j)
                if (data[k][j] != MISSING && !(data[k][j] > 0)) {
                    dialogs().error("All values must be positive (not 0)");
                    return false;
                }

    const bool ranks = stat == Tcorrstatistic::spearmanD || stat == Tcorrstatistic::spearmanrs ||
                       stat == Tcorrstatistic::kendall;
    const bool permuting = opt.permute && stat != Tcorrstatistic::phi;
    TarrayE x, y;
    // A pair of 10^6 rows takes a while (its ranks, its Kendall's tau): the
    // hooks are asked before each pair, by time.
    Tpacer pace(hooks);
    const double pairs = N * (N - 1) / 2.0;
    double visited = 0;
    for (int i = 1; i <= N; ++i)
        for (int j = 1; j < i; ++j, ++visited) {
            if (!pace.goon([&] { return 100 * visited / pairs; }))
                return false;
            const int n = completepairs(data, M, i, j, x, y);
            if (n < 3) {
                dialogs().error(ranks ? "Some pair of columns contains too many missing values"
                                      : "Some pair of columns contains too may missing values");
                return false;
            }
            double r = MISSING, p = MISSING;
            Tpermstat permstat;
            switch (stat) {
            case Tcorrstatistic::pearson: {
                // Each column divided by the power of two of its largest
                // magnitude (exact, and r does not depend on it), so that
                // sums of squares beyond 1e308 or below 1e-308 are never
                // formed, and less its first value, so that columns sharing
                // a large offset (near 1e12, say) keep the digits in which
                // their values differ.
                for (TarrayE *v : {&x, &y}) {
                    const Tpowershift t = powershiftof(*v);
                    for (int k = 1; k < v->length(); ++k)
                        (*v)[k] = t.scaled((*v)[k]);
                }
                const Tpearson s = pearson(x, y, n);
                r = s.r;
                p = s.p;
                permstat = [&x, n, s](const TarrayE &yp) {
                    double sxy = 0;
                    for (int k = 1; k <= n; ++k)
                        sxy += (x[k] - s.xbar) * (yp[k] - s.ybar);
                    return sxy;
                };
                if (permuting) {
                    Tpermcounts c;
                    if (!permute(y, n, permstat, s.sxy, false, opt, hooks, c))
                        return false;
                    store(m.ppvals, i, j, (c.ge + 1.0) / (corrpermutations + 1.0));
                }
                break;
            }
            case Tcorrstatistic::spearmanD:
            case Tcorrstatistic::spearmanrs: {
                double d = 0, zd = 0, probd = 0, rs = 0, probrs = 0;
                spearmanrho(x, y, n, d, zd, probd, rs, probrs);
                const bool isD = stat == Tcorrstatistic::spearmanD;
                if (isD) {
                    r = d;
                    p = probd;
                } else {
                    r = rs;
                    p = probrs;
                    if (rs != MISSING && n <= 9)
                        spearmanexact(x, y, n, p);
                }
                if (permuting && r != MISSING) {
                    permstat = [&x, n, isD](const TarrayE &yp) {
                        double d = 0, zd = 0, probd = 0, rs = 0, probrs = 0;
                        spearmanrho(x, yp, n, d, zd, probd, rs, probrs);
                        return isD ? d : (rs == MISSING ? 0.0 : rs);
                    };
                    Tpermcounts c;
                    if (!permute(y, n, permstat, r, isD, opt, hooks, c))
                        return false;
                    const double B1 = corrpermutations + 1.0;
                    store(m.ppvals, i, j,
                          isD ? std::min(1.0, 2 * std::min((c.le + 1) / B1, (c.ge + 1) / B1)) : (c.ge + 1) / B1);
                }
                break;
            }
            case Tcorrstatistic::kendall: {
                double tau = 0, z = 0, prob = 0;
                kendalltau(x, y, n, tau, z, prob);
                r = tau;
                p = prob;
                if (permuting && tau != MISSING) {
                    permstat = [&x, n](const TarrayE &yp) {
                        double t = 0, zz = 0, pr = 0;
                        kendalltau(x, yp, n, t, zz, pr);
                        return t == MISSING ? 0.0 : t;
                    };
                    Tpermcounts c;
                    if (!permute(y, n, permstat, tau, false, opt, hooks, c))
                        return false;
                    store(m.ppvals, i, j, (c.ge + 1) / (corrpermutations + 1.0));
                }
                break;
            }
            case Tcorrstatistic::phi: {
                double phi = 0, pp = 0;
                if (phistatistic(x, y, n, phi, pp)) {
                    r = phi;
                    p = pp;
                }
                break;
            }
            default:
                break;
            }
            if (r == MISSING)
                p = MISSING;
            store(m.rvals, i, j, r);
            store(m.pvals, i, j, p);
        }
    m.haveperm = permuting;
    return true;
}
