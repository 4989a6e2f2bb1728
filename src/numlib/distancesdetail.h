// Internal helpers of the distance measures (distances*.cpp only): the
// messages, the failure codes of a pair, and the parallel matrix builder.
#pragma once

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/distances.h"
#include "numlib/parallel.h"
#include "numlib/triangle.h"

namespace distdetail {

inline constexpr const char *MSG_NOCOMMON = "Matrix contains pairs of rows with no common known values";

// Why a pair failed; 0 is success. Each measure maps its codes to messages.
enum Tfail : int {
    FAIL_NONE = 0,
    FAIL_NOCOMMON = 1,
    FAIL_JUKESCANTOR = 2,
    FAIL_MISSINGNUCLEOTIDE = 3,
    FAIL_TAJIMANEI = 4,
    FAIL_NOGC = 5,
    FAIL_KIMURA = 6,
    FAIL_TAMURA = 7,
};

// Row i of the data matrix as a pointer to its column 1 (so x[k-1] is column k).
inline const double *rowof(const TarrayDD &data, int32_t i) { return data.data() + static_cast<std::size_t>(i) * data.rowlength() + 1; }

// Whether each row 1..n has a missing value among its m columns.
inline std::vector<char> rowshavemissing(const TarrayDD &data, int32_t n, int32_t m) {
    std::vector<char> has(static_cast<std::size_t>(n) + 1, 0);
    for (int32_t i = 1; i <= n; ++i) {
        const double *x = rowof(data, i);
        for (int32_t k = 0; k < m; ++k)
            if (x[k] == MISSING) {
                has[i] = 1;
                break;
            }
    }
    return has;
}

// The question of a pair loop before a row: the Tdistancestop in force on
// the thread that began the loop, asked with the per cent of rows done (see
// Tdistancestop::goon). Without one the rows never stop.
class Trowstop {
  public:
    explicit Trowstop(int32_t rows) : stop_(Tdistancestop::current()), rows_(rows) {}
    // True when the row is not to be begun.
    bool stop() {
        return stop_ != nullptr &&
               !stop_->goon([this] { return 100.0 * done_.load(std::memory_order_relaxed) / rows_; });
    }
    void rowdone() { done_.fetch_add(1, std::memory_order_relaxed); }
    bool stopped() const { return stop_ != nullptr && stop_->stopped(); }

  private:
    Tdistancestop *stop_;
    int32_t rows_;
    std::atomic<int32_t> done_{0};
};

// Sets result to an (n+1) x (n+1) matrix and fills it with pair(i, j, value),
// which returns a Tfail code. symmetric: only j >= i is computed and mirrored
// (a failure of (j, i) is then also one of (i, j), so the first failing pair in
// row-major order always lies in the upper triangle). Returns the code of the
// first failing pair in row-major order (FAIL_NONE if none); rows after a
// known failure are skipped and hold 0, as do row 0, column 0 and the rest of
// the failing row. pairwork: operations per pair, to size the pool.
// faili, failj (when given) receive that pair, so a message can name it.
// The Tdistancestop of the calling thread is asked before each row (Trowstop),
// in the filling and in the mirroring; after a stop the matrix holds nothing
// of use.
template <class Pair>
int fillpairs(TarrayDD &result, int32_t n, bool symmetric, double pairwork, Pair pair, int32_t *faili = nullptr,
              int32_t *failj = nullptr) {
    // The matrix of an earlier call goes before the new one is made, so a
    // caller that computes again holds one matrix at a time, not two. The new
    // one is not zeroed: at 10^4 rows that alone takes seconds before the
    // first question of Stop; each row is written whole below, its pages
    // mapped by the thread that fills it.
    result = TarrayDD();
    result = TarrayDD::unfilled(n + 1, n + 1);
    if (n <= 0)
        return FAIL_NONE;
    std::vector<int> failcode(static_cast<std::size_t>(n) + 1, FAIL_NONE);
    std::vector<int32_t> failcolumn(static_cast<std::size_t>(n) + 1, 0);
    std::atomic<int32_t> failrow{INT32_MAX};
    double *r = result.data();
    const std::size_t stride = static_cast<std::size_t>(n) + 1;
    const double pairs = symmetric ? 0.5 * n * (n + 1.0) : static_cast<double>(n) * n;
    Trowstop rowstop(n);
    parallelrows(n, threadsfor(pairs * pairwork), [&](int32_t i) {
        if (rowstop.stop())
            return;
        double *row = r + i * stride;
        if (i > failrow.load(std::memory_order_relaxed)) {
            std::fill(row, row + stride, 0.0);
            return;
        }
        // Column 0 and the lower triangle (written by the mirroring) are
        // zeroed here too, so that a failure leaves no unwritten cell.
        std::fill(row, row + (symmetric ? i : 1), 0.0);
        for (int32_t j = symmetric ? i : 1; j <= n; ++j) {
            double v = 0.0;
            const int code = pair(i, j, v);
            if (code != FAIL_NONE) {
                std::fill(row + j, row + stride, 0.0);
                failcode[i] = code;
                failcolumn[i] = j;
                int32_t cur = failrow.load(std::memory_order_relaxed);
                while (i < cur && !failrow.compare_exchange_weak(cur, i, std::memory_order_relaxed)) {
                }
                return;
            }
            row[j] = v;
        }
        rowstop.rowdone();
    });
    // The lower triangle in a second pass: written during the first, the
    // mirrored values would land on cache lines that other threads are
    // filling. At 10^4 rows it takes a good part of a second: it asks too.
    if (symmetric && !rowstop.stopped())
        parallelrows(n, threadsfor(0.5 * n * n), [&](int32_t i) {
            if (rowstop.stop())
                return;
            for (int32_t j = 1; j < i; ++j)
                r[i * stride + j] = r[j * stride + i];
        });
    for (int32_t i = 1; i <= n; ++i)
        if (failcode[i] != FAIL_NONE) {
            if (faili != nullptr)
                *faili = i;
            if (failj != nullptr)
                *failj = failcolumn[i];
            return failcode[i];
        }
    return FAIL_NONE;
}

// The same for a symmetric measure into a triangle of n rows: pair(j, i, v)
// for every j <= i, so each value is computed by the same call as in the
// square. Rows go out longest first, each filled left to right. The code
// returned is the square's: that of the failing pair (j, i) with the least
// j, then the least i. A Tdistancestop of the calling thread is asked
// before each row; after a stop the rows not begun hold nothing of use.
template <class Pair> int fillpairs(Ttriangle &result, int32_t n, bool /*symmetric*/, double pairwork, Pair pair) {
    result.assignraw(n);
    if (n <= 0)
        return FAIL_NONE;
    std::vector<int> failcode(static_cast<std::size_t>(n) + 1, FAIL_NONE);
    std::vector<int32_t> failat(static_cast<std::size_t>(n) + 1, INT32_MAX);
    std::atomic<int32_t> failfirst{INT32_MAX};
    Trowstop rowstop(n);
    parallelrows(n, threadsfor(0.5 * n * (n + 1.0) * pairwork), [&](int32_t k) {
        if (rowstop.stop())
            return;
        const int32_t i = n + 1 - k;
        double *r = result.row(i);
        for (int32_t j = 1; j <= i; ++j) {
            if (j > failfirst.load(std::memory_order_relaxed))
                return; // a pair found failing already comes first
            double v = 0.0;
            const int code = pair(j, i, v);
            if (code != FAIL_NONE) {
                failcode[i] = code;
                failat[i] = j;
                int32_t cur = failfirst.load(std::memory_order_relaxed);
                while (j < cur && !failfirst.compare_exchange_weak(cur, j, std::memory_order_relaxed)) {
                }
                return;
            }
            r[j - 1] = v;
        }
        rowstop.rowdone();
    });
    int32_t best = 0;
    for (int32_t i = 1; i <= n; ++i)
        if (failcode[i] != FAIL_NONE && (best == 0 || failat[i] < failat[best]))
            best = i;
    return best == 0 ? FAIL_NONE : failcode[best];
}

// d -> 1 - d or d -> -d over result[1..n][1..n], or over the triangle.
void tosimilarity(TarrayDD &result, bool oneminus);
void tosimilarity(Ttriangle &result, bool oneminus);

// The distances of a counting presence/absence measure (Dice .. Simpson) into
// a triangle; false, nothing done, for any other measure.
bool countingtriangle(int32_t measure, const TarrayDD &data, Ttriangle &result, int32_t n, int32_t m);

} // namespace distdetail
