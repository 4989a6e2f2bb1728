// Small helpers shared by the linear-algebra tests: building 1-based matrices
// from rows, products, residual norms and deterministic random matrices.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "numlib/arrays.h"

namespace linalgtest {

// A (rows+1) x (cols+1) matrix holding the given rows at 1..rows, 1..cols.
inline TarrayDD mat1(std::initializer_list<std::initializer_list<double>> rows) {
    const int r = static_cast<int>(rows.size());
    const int c = r == 0 ? 0 : static_cast<int>(rows.begin()->size());
    TarrayDD m(r + 1, c + 1);
    int i = 1;
    for (const auto &row : rows) {
        int j = 1;
        for (double x : row)
            m[i][j++] = x;
        ++i;
    }
    return m;
}

inline TarrayDD hilbert(int n) {
    TarrayDD h(n + 1, n + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            h[i][j] = 1.0 / (i + j - 1);
    return h;
}

// Deterministic uniform values in [-1, 1) (a 64-bit LCG), so the large
// matrices of the tests and benchmarks are the same on every run.
inline TarrayDD randommatrix(int m, int n, uint64_t seed, bool symmetric = false) {
    TarrayDD a(m + 1, n + 1);
    uint64_t s = seed * 2862933555777941757ULL + 3037000493ULL;
    for (int i = 1; i <= m; ++i)
        for (int j = symmetric ? i : 1; j <= n; ++j) {
            s = s * 6364136223846793005ULL + 1442695040888963407ULL;
            const double x = static_cast<double>(s >> 11) / 9007199254740992.0 * 2.0 - 1.0;
            a[i][j] = x;
            if (symmetric)
                a[j][i] = x;
        }
    return a;
}

// Largest |(A V)[i][j] - d[j] V[i][j]|: the eigen-residual of columns 1..n.
inline double eigenresidual(const TarrayDD &a, const TarrayE &d, const TarrayDD &v, int n) {
    double worst = 0.0;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            double s = 0.0;
            for (int k = 1; k <= n; ++k)
                s += a[i][k] * v[k][j];
            worst = std::fmax(worst, std::fabs(s - d[j] * v[i][j]));
        }
    return worst;
}

// Largest |(Q^T Q)[i][j] - delta_ij| over the columns 1..n of the rows 1..m of q.
inline double orthoresidual(const TarrayDD &q, int m, int n) {
    double worst = 0.0;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            double s = 0.0;
            for (int k = 1; k <= m; ++k)
                s += q[k][i] * q[k][j];
            worst = std::fmax(worst, std::fabs(s - (i == j ? 1.0 : 0.0)));
        }
    return worst;
}

// Largest |A - U W V^T| over rows 1..m, columns 1..n.
inline double svdresidual(const TarrayDD &a, const TarrayDD &u, const TarrayE &w, const TarrayDD &v, int m, int n) {
    double worst = 0.0;
    for (int i = 1; i <= m; ++i)
        for (int j = 1; j <= n; ++j) {
            double s = 0.0;
            for (int k = 1; k <= n; ++k)
                s += u[i][k] * w[k] * v[j][k];
            worst = std::fmax(worst, std::fabs(s - a[i][j]));
        }
    return worst;
}

// Largest difference between column j of a and column j of b (rows 1..m),
// after flipping b's column to the sign that matches best: eigenvectors are
// defined up to sign.
inline double columndiffuptosign(const TarrayDD &a, const TarrayDD &b, int m, int j) {
    double same = 0.0, flipped = 0.0;
    for (int i = 1; i <= m; ++i) {
        same = std::fmax(same, std::fabs(a[i][j] - b[i][j]));
        flipped = std::fmax(flipped, std::fabs(a[i][j] + b[i][j]));
    }
    return std::fmin(same, flipped);
}

} // namespace linalgtest
