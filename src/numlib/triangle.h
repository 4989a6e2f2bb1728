// A symmetric n x n matrix kept as its lower triangle with the diagonal,
// packed row after row: half the memory of the square for the consumers of a
// symmetric distance or similarity matrix that never need both halves laid
// out (clustering, the cophenetic correlation).
//
// Conventions: 1-based like TarrayDD. The element (i, j), 1 <= j <= i <= n,
// lies at i (i - 1) / 2 + j - 1, so row i (the pairs (i, 1) .. (i, i)) is
// contiguous and starts right after row i - 1. (i, j) with j > i reads (j, i).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "numlib/arrays.h"
#include "numlib/bigallocator.h"

// Reserves room for n values in an empty vector of the big allocator, taking
// a block of huge pages already from a quarter of the size at which the
// allocator starts to: a triangle of 700 to 1400 rows (a square's half) would
// otherwise be mapped 4 KiB page by page, and in a virtual machine the page
// faults cost more than filling it. At most the block stands unused beyond
// the values, in untouched memory.
template <class V> void reservehuge(V &v, std::size_t n) {
    using T = typename V::value_type;
    if (n * sizeof(T) >= kbigblock / 4 && n * sizeof(T) < kbigblock)
        v.reserve(kbigblock / sizeof(T));
}

class Ttriangle {
  public:
    Ttriangle() = default;
    // n rows of zeros.
    explicit Ttriangle(int32_t n) { assign(n); }

    // n rows of zeros; any earlier storage goes first, so a caller that
    // refills holds one matrix at a time, not two.
    void assign(int32_t n) {
        releasestorage();
        n_ = n > 0 ? n : 0;
        reservehuge(d_, count(n_));
        d_.assign(count(n_), 0.0);
    }
    // n rows left unwritten, for a fill that writes every element (its first
    // write maps each page, on the thread that fills it).
    void assignraw(int32_t n) {
        releasestorage();
        n_ = n > 0 ? n : 0;
        reservehuge(d_, count(n_));
        d_.resize(count(n_));
    }
    void releasestorage() {
        Tbigrawvector<double>().swap(d_);
        n_ = 0;
    }

    int32_t size() const { return n_; }
    // Elements held: n (n + 1) / 2.
    static std::size_t count(int32_t n) { return n > 0 ? static_cast<std::size_t>(n) * (n + 1) / 2 : 0; }
    // Offset of (i, j), 1 <= j <= i.
    static std::size_t offset(int32_t i, int32_t j) {
        return static_cast<std::size_t>(i) * static_cast<std::size_t>(i - 1) / 2 + static_cast<std::size_t>(j - 1);
    }

    // (i, j) for 1 <= j <= i <= n.
    double lower(int32_t i, int32_t j) const { return d_[offset(i, j)]; }
    double &lower(int32_t i, int32_t j) { return d_[offset(i, j)]; }
    // (i, j) in either order.
    double operator()(int32_t i, int32_t j) const { return d_[offset(std::max(i, j), std::min(i, j))]; }
    double &operator()(int32_t i, int32_t j) { return d_[offset(std::max(i, j), std::min(i, j))]; }
    // Row i: row(i)[j - 1] is (i, j) for j = 1..i.
    const double *row(int32_t i) const { return d_.data() + offset(i, 1); }
    double *row(int32_t i) { return d_.data() + offset(i, 1); }

    double *data() { return d_.data(); }
    const double *data() const { return d_.data(); }

    // The full (n+1) x (n+1) matrix, both halves, row and column 0 zero.
    void tosquare(TarrayDD &out) const {
        out = TarrayDD();
        out = TarrayDD(n_ + 1, n_ + 1);
        for (int32_t i = 1; i <= n_; ++i) {
            const double *r = row(i);
            for (int32_t j = 1; j <= i; ++j)
                out[i][j] = out[j][i] = r[j - 1];
        }
    }

    // Whether a[1..n][1..n] equals its transpose bit for bit (NaN never
    // does); only such a matrix can be kept as a triangle.
    static bool symmetric(const TarrayDD &a, int32_t n) {
        for (int32_t i = 2; i <= n; ++i)
            for (int32_t j = 1; j < i; ++j)
                if (!(a[i][j] == a[j][i]) || std::signbit(a[i][j]) != std::signbit(a[j][i]))
                    return false;
        return true;
    }

    // The lower triangle and diagonal of a[1..n][1..n].
    void fromsquare(const TarrayDD &a, int32_t n) {
        assignraw(n);
        for (int32_t i = 1; i <= n_; ++i) {
            double *r = row(i);
            for (int32_t j = 1; j <= i; ++j)
                r[j - 1] = a[i][j];
        }
    }

  private:
    int32_t n_ = 0;
    Tbigrawvector<double> d_;
};

// A measure's matrix as computemeasuretriangle gives it: one triangle when it
// is symmetric bit for bit (packed), else the square (a user's matrix), so a
// reader of both halves sees what the square held.
struct Tmeasurematrix {
    Ttriangle triangle;
    TarrayDD square;
    bool packed = false;

    int32_t size() const { return packed ? triangle.size() : std::max(square.length() - 1, 0); }
    double operator()(int32_t i, int32_t j) const { return packed ? triangle(i, j) : square[i][j]; }
    // (i, j) for i >= j.
    double lower(int32_t i, int32_t j) const { return packed ? triangle.lower(i, j) : square[i][j]; }
};

// (i, j) of a square or of a triangle, for code written once for both.
inline double matrixat(const TarrayDD &s, int32_t i, int32_t j) { return s[i][j]; }
inline double matrixat(const Ttriangle &s, int32_t i, int32_t j) { return s(i, j); }
