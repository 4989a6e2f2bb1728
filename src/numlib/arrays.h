// The dynamic vectors and matrices every routine of the numerical library and
// every analysis passes around.
//
// Conventions (shared by all callers):
// - Indexing is 1-based. A vector of n values has length n+1, a matrix of r rows
//   and c columns has r+1 rows of c+1 elements. Element 0 (row 0, column 0) is
//   allocated, zero-initialised and never read.
// - A routine that takes no count reads n from the length: n = length()-1, and
//   for a matrix rows = length()-1, columns = rowlength()-1.
// - Matrices are indexed [row][column] and stored in one contiguous block, rows
//   addressed by offset, so a decomposition of a 10,000-column matrix touches one
//   allocation and walks memory in order. A block of some MiB takes huge pages
//   (numlib/bigallocator.h).
// - Values are copied on assignment (unlike the reference semantics one might
//   expect of "dynamic arrays"); pass by reference to share.
//
// With ZORV_CHECKED_ARRAYS defined (the test build), every index is checked and
// an out-of-range index aborts with a message, so an off-by-one fails a test
// instead of silently corrupting a result. The release build checks nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "numlib/bigallocator.h"

// The missing value: an empty or "?" cell of the data sheet becomes exactly this
// double in every extracted vector. Compare with ==.
inline constexpr double MISSING = 2147483647.0;

// Whether v holds a value rather than the missing value.
inline constexpr bool isknown(double v) { return v != MISSING; }

// The integer counterpart used for group numbers of a "?" group cell.
inline constexpr int32_t MISSING_INT = 2147483647;

#ifdef ZORV_CHECKED_ARRAYS
[[noreturn]] void zorv_index_failure(const char *where, long long index, long long length);
#define ZORV_INDEX_CHECK(i, n)                                                                    \
    do {                                                                                          \
        if (static_cast<unsigned long long>(static_cast<long long>(i)) >=                         \
            static_cast<unsigned long long>(n))                                                   \
            zorv_index_failure(__PRETTY_FUNCTION__, static_cast<long long>(i),                    \
                               static_cast<long long>(n));                                        \
    } while (0)
#else
#define ZORV_INDEX_CHECK(i, n) ((void)0)
#endif

// A resizable vector indexed from 0 to length()-1; by convention element 0 is
// unused and the values live in 1..length()-1.
template <class T> class DynArray {
  public:
    DynArray() = default;
    explicit DynArray(int length) : d_(static_cast<std::size_t>(length < 0 ? 0 : length)) {}
    DynArray(int length, const T &value) : d_(static_cast<std::size_t>(length < 0 ? 0 : length), value) {}

    int length() const { return static_cast<int>(d_.size()); }
    // Resizes keeping the existing elements; new elements are value-initialised.
    void setlength(int length) { d_.resize(static_cast<std::size_t>(length < 0 ? 0 : length)); }
    void fill(const T &value) { d_.assign(d_.size(), value); }

    T &operator[](int i) {
        ZORV_INDEX_CHECK(i, d_.size());
        return d_[static_cast<std::size_t>(i)];
    }
    const T &operator[](int i) const {
        ZORV_INDEX_CHECK(i, d_.size());
        return d_[static_cast<std::size_t>(i)];
    }

    T *data() { return d_.data(); }
    const T *data() const { return d_.data(); }
    auto begin() { return d_.begin(); }
    auto end() { return d_.end(); }
    auto begin() const { return d_.begin(); }
    auto end() const { return d_.end(); }

    bool operator==(const DynArray &) const = default;

  private:
    // A long column takes huge pages (numlib/bigallocator.h): a column of a
    // million doubles read from the sheet is otherwise 2,000 page faults.
    Tbigvector<T> d_;
};

// A rectangular matrix indexed [row][column], both from 0, in one block.
template <class T> class DynMatrix {
  public:
    // One row seen through the matrix; its index is checked like a vector's.
    template <class E> class RowRef {
      public:
        RowRef(E *p, int n) : p_(p), n_(n) {}
        E &operator[](int j) const {
            ZORV_INDEX_CHECK(j, n_);
            return p_[j];
        }
        int length() const { return n_; }
        E *data() const { return p_; }
        E *begin() const { return p_; }
        E *end() const { return p_ + n_; }

      private:
        E *p_;
        int n_;
    };

    DynMatrix() = default;
    // rows and cols are the allocated lengths (element 0 included).
    DynMatrix(int rows, int cols) { setlength(rows, cols); }

    // rows x cols with row 0 zeroed and every other element unwritten, for a
    // matrix of thousands of rows whose rows a paced loop writes whole
    // (element 0 included) before any is read: the zero fill of 10^8 cells
    // takes seconds, all of it before the loop's first question of Stop.
    static DynMatrix unfilled(int rows, int cols) {
        DynMatrix m;
        rows = rows < 0 ? 0 : rows;
        cols = cols < 0 ? 0 : cols;
        m.d_.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
        for (int j = 0; rows > 0 && j < cols; ++j)
            m.d_[static_cast<std::size_t>(j)] = T();
        m.rows_ = rows;
        m.cols_ = cols;
        return m;
    }

    int length() const { return rows_; }
    int rowlength() const { return cols_; }

    // Resizes keeping the overlapping elements; new elements are value-initialised.
    void setlength(int rows, int cols) {
        rows = rows < 0 ? 0 : rows;
        cols = cols < 0 ? 0 : cols;
        if (cols == cols_) {
            d_.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), T());
        } else {
            Tbigrawvector<T> n(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), T());
            const int rr = rows < rows_ ? rows : rows_;
            const int cc = cols < cols_ ? cols : cols_;
            for (int i = 0; i < rr; ++i)
                for (int j = 0; j < cc; ++j)
                    n[static_cast<std::size_t>(i) * cols + j] = d_[static_cast<std::size_t>(i) * cols_ + j];
            d_.swap(n);
        }
        rows_ = rows;
        cols_ = cols;
    }
    void fill(const T &value) { d_.assign(d_.size(), value); }

    RowRef<T> operator[](int i) {
        ZORV_INDEX_CHECK(i, rows_);
        return RowRef<T>(d_.data() + static_cast<std::size_t>(i) * cols_, cols_);
    }
    RowRef<const T> operator[](int i) const {
        ZORV_INDEX_CHECK(i, rows_);
        return RowRef<const T>(d_.data() + static_cast<std::size_t>(i) * cols_, cols_);
    }

    T *data() { return d_.data(); }
    const T *data() const { return d_.data(); }

    bool operator==(const DynMatrix &) const = default;

  private:
    int rows_ = 0;
    int cols_ = 0;
    // A large matrix takes huge pages. Raw: only unfilled() leaves elements
    // unwritten; every other road value-initialises them.
    Tbigrawvector<T> d_;
};

using TAlphaColor = uint32_t; // 32-bit ARGB

using TarrayE = DynArray<double>; // "Extended" is the same 64-bit double here
using TarrayEE = DynMatrix<double>;
using TarrayDD = DynMatrix<double>;
using TarrayDDD = DynArray<TarrayDD>;
using TarrayI = DynArray<int32_t>;
using TarrayII = DynMatrix<int32_t>;
using TarrayIII = DynArray<TarrayII>;
using TarrayCol = DynArray<TAlphaColor>;

// A 1-based vector holding the given values at 1..n (element 0 is 0): handy for
// tests and small constant tables.
inline TarrayE vec1(std::initializer_list<double> values) {
    TarrayE v(static_cast<int>(values.size()) + 1);
    int i = 1;
    for (double x : values)
        v[i++] = x;
    return v;
}

// The values of v at 1..v.size() (element 0 is 0): a result held 0-based
// handed to the routines that take 1-based vectors.
inline TarrayE onebased(const std::vector<double> &v) {
    TarrayE a(static_cast<int>(v.size()) + 1);
    for (std::size_t i = 0; i < v.size(); ++i)
        a[static_cast<int>(i) + 1] = v[i];
    return a;
}
