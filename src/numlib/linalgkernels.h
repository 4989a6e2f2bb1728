// Small kernels shared by the decompositions (internal to the library).
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>

#include "numlib/arrays.h"

namespace linalgkernels {

// Dot product of x[0..n) and y[0..n) with four partial sums, so the compiler can
// keep several additions in flight (and vectorise) without reassociating a
// single sum, which it may not do on its own.
inline double dot(const double *x, const double *y, int n) {
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    int k = 0;
    for (; k + 3 < n; k += 4) {
        s0 += x[k] * y[k];
        s1 += x[k + 1] * y[k + 1];
        s2 += x[k + 2] * y[k + 2];
        s3 += x[k + 3] * y[k + 3];
    }
    for (; k < n; ++k)
        s0 += x[k] * y[k];
    return (s0 + s1) + (s2 + s3);
}

// Swaps the block z[1..n][1..n] with its transpose in place (z needs at
// least n+1 rows and columns). Tiles of 32 x 32 keep both the rows read and
// the rows written in cache, where a plain double loop misses on every element
// of the strided side once n passes a few hundred.
inline void transposeblock(TarrayDD &z, int n) {
    constexpr int TILE = 32;
    const auto ld = static_cast<std::size_t>(z.rowlength());
    double *p = z.data();
    for (int i0 = 1; i0 <= n; i0 += TILE) {
        const int i1 = std::min(n, i0 + TILE - 1);
        for (int j0 = i0; j0 <= n; j0 += TILE) {
            const int j1 = std::min(n, j0 + TILE - 1);
            for (int i = i0; i <= i1; ++i)
                for (int j = std::max(j0, i + 1); j <= j1; ++j)
                    std::swap(p[static_cast<std::size_t>(i) * ld + j], p[static_cast<std::size_t>(j) * ld + i]);
        }
    }
}

// Writes the rows x cols block at src (row stride lds) transposed to dst (row
// stride ldd): dst[j*ldd + i] = src[i*lds + j]. The same tiles as above, for
// turning a row-major block into LAPACK's column-major layout and back.
inline void transposeto(const double *src, int rows, int cols, std::size_t lds, double *dst, std::size_t ldd) {
    constexpr int TILE = 32;
    for (int i0 = 0; i0 < rows; i0 += TILE) {
        const int i1 = std::min(rows, i0 + TILE);
        for (int j0 = 0; j0 < cols; j0 += TILE) {
            const int j1 = std::min(cols, j0 + TILE);
            for (int i = i0; i < i1; ++i) {
                const double *si = src + static_cast<std::size_t>(i) * lds;
                for (int j = j0; j < j1; ++j)
                    dst[static_cast<std::size_t>(j) * ldd + i] = si[j];
            }
        }
    }
}

} // namespace linalgkernels
