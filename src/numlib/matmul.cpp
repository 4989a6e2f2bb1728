#include "numlib/matmul.h"

#include <algorithm>
#include <vector>

namespace matmul {

namespace {

// Register block: mr x nr sums of C held in registers through the k-range
// (4 x 4 doubles are 8 SSE2 registers, leaving room for the loads). The
// k-range kc and the row block mc keep a packed panel of B (kc x nr) and of
// A (mc x kc) in the level-1 and level-2 caches.
constexpr int mr = 4, nr = 4, kc = 256, mc = 64;
static_assert(mc % mr == 0, "a row block holds whole register panels");

// The mr x nr block of C at c from packed panels over kk steps: ap holds mr
// values of A per step, bp nr values of B per step. rows x cols of the block
// are real (the rest is padding of the edge panels).
inline void kernel(int kk, const double *ap, const double *bp, double *c, int ldc, int rows, int cols) {
    double s[mr][nr] = {};
    for (int p = 0; p < kk; ++p) {
        const double *av = ap + p * mr, *bv = bp + p * nr;
        for (int r = 0; r < mr; ++r)
            for (int q = 0; q < nr; ++q)
                s[r][q] += av[r] * bv[q];
    }
    for (int r = 0; r < rows; ++r)
        for (int q = 0; q < cols; ++q)
            c[r * ldc + q] += s[r][q];
}

} // namespace

void multiplyadd(int m, int n, int k, const double *a, int lda, const double *b, int ldb, double *c, int ldc,
                 bool upper, Tworkspace &work) {
    if (m <= 0 || n <= 0 || k <= 0)
        return;
    const int npanels = (n + nr - 1) / nr;
    // Every entry read below is written first, so no clearing.
    std::vector<double> &bpack = work.bpack, &apack = work.apack;
    bpack.resize(static_cast<size_t>(npanels) * kc * nr);
    apack.resize(static_cast<size_t>(mc) * kc);
    for (int p0 = 0; p0 < k; p0 += kc) {
        const int kk = std::min(kc, k - p0);
        // B[p0..p0+kk) in column panels, step by step, edge columns zero.
        for (int jp = 0; jp < npanels; ++jp) {
            double *dst = &bpack[static_cast<size_t>(jp) * kc * nr];
            const int j0 = jp * nr, cols = std::min(nr, n - j0);
            for (int p = 0; p < kk; ++p) {
                const double *src = b + static_cast<size_t>(p0 + p) * ldb + j0;
                for (int q = 0; q < nr; ++q)
                    dst[p * nr + q] = q < cols ? src[q] : 0.0;
            }
        }
        // An upper triangular A has nothing in rows at or below p0 + kk.
        const int mend = upper ? std::min(m, p0 + kk) : m;
        for (int i0 = 0; i0 < mend; i0 += mc) {
            const int mm = std::min(mc, mend - i0);
            // A[i0..i0+mm)[p0..p0+kk) in row panels; a panel starts at the
            // first step where one of its rows is not below the diagonal.
            for (int ir = 0; ir < mm; ir += mr) {
                double *dst = &apack[static_cast<size_t>(ir) * kc];
                const int rows = std::min(mr, mm - ir);
                for (int p = 0; p < kk; ++p)
                    for (int r = 0; r < mr; ++r) {
                        const int i = i0 + ir + r, col = p0 + p;
                        dst[p * mr + r] = r < rows && (!upper || col >= i)
                                              ? a[static_cast<size_t>(i) * lda + col]
                                              : 0.0;
                    }
            }
            for (int ir = 0; ir < mm; ir += mr) {
                const int rows = std::min(mr, mm - ir), first = upper ? std::max(0, i0 + ir - p0) : 0;
                const double *ap = &apack[static_cast<size_t>(ir) * kc + static_cast<size_t>(first) * mr];
                for (int jp = 0; jp < npanels; ++jp) {
                    const int j0 = jp * nr;
                    kernel(kk - first, ap, &bpack[static_cast<size_t>(jp) * kc * nr + static_cast<size_t>(first) * nr],
                           c + static_cast<size_t>(i0 + ir) * ldc + j0, ldc, rows, std::min(nr, n - j0));
                }
            }
        }
    }
}

} // namespace matmul
