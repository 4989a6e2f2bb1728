#include "numlib/linsolve.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cfloat>
#include <climits>
#include <cmath>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define LINSOLVE_AVX2 1
#endif

#include "numlib/parallel.h"
#ifdef ZORV_HAVE_LAPACK
#include "numlib/lapack.h"
#endif

namespace {

enum class Gaussfault { none, singular, illconditioned };

// The largest |r[k]|, k = 1..n, with each |r[k]| multiplied by weight[k]
// when a weight is given: a pivoted column weighs 0 and gives 0 (or NaN),
// so it never exceeds a candidate. NaN is passed over, and 0 comes back when
// no entry is a number. maxpd(v, m) keeps m when v is NaN, as the scalar
// v > m ? v : m does, so both paths give the same value.
double rowlargest(const double *r, const double *weight, int n) {
    int k = 1;
    double m = 0;
#ifdef __SSE2__
    const __m128d sign = _mm_set1_pd(-0.0);
    __m128d m0 = _mm_setzero_pd(), m1 = _mm_setzero_pd();
    for (; k + 3 <= n; k += 4) {
        __m128d v0 = _mm_andnot_pd(sign, _mm_loadu_pd(r + k));
        __m128d v1 = _mm_andnot_pd(sign, _mm_loadu_pd(r + k + 2));
        if (weight != nullptr) {
            v0 = _mm_mul_pd(v0, _mm_loadu_pd(weight + k));
            v1 = _mm_mul_pd(v1, _mm_loadu_pd(weight + k + 2));
        }
        m0 = _mm_max_pd(v0, m0);
        m1 = _mm_max_pd(v1, m1);
    }
    alignas(16) double lanes[4];
    _mm_store_pd(lanes, m0);
    _mm_store_pd(lanes + 2, m1);
    m = std::max(std::max(lanes[0], lanes[1]), std::max(lanes[2], lanes[3]));
#endif
    for (; k <= n; ++k) {
        const double v = weight != nullptr ? std::fabs(r[k]) * weight[k] : std::fabs(r[k]);
        m = v > m ? v : m;
    }
    return m;
}

#ifdef LINSOLVE_AVX2
// reducerow below on 4-wide vectors: each entry by the same two operations
// (the target allows no fused multiply-add, so none is formed), and the
// largest magnitude does not depend on the order it is taken in.
__attribute__((target("avx2"))) double reducerowavx2(double *r, const double *pivot, double dum, int n) {
    int l = 1;
    const __m256d sign = _mm256_set1_pd(-0.0), d = _mm256_set1_pd(dum);
    __m256d m0 = _mm256_setzero_pd(), m1 = _mm256_setzero_pd();
    for (; l + 7 <= n; l += 8) {
        const __m256d v0 = _mm256_sub_pd(_mm256_loadu_pd(r + l), _mm256_mul_pd(_mm256_loadu_pd(pivot + l), d));
        const __m256d v1 =
            _mm256_sub_pd(_mm256_loadu_pd(r + l + 4), _mm256_mul_pd(_mm256_loadu_pd(pivot + l + 4), d));
        _mm256_storeu_pd(r + l, v0);
        _mm256_storeu_pd(r + l + 4, v1);
        m0 = _mm256_max_pd(_mm256_andnot_pd(sign, v0), m0);
        m1 = _mm256_max_pd(_mm256_andnot_pd(sign, v1), m1);
    }
    alignas(32) double lanes[4];
    _mm256_store_pd(lanes, _mm256_max_pd(m0, m1));
    double m = std::max(std::max(lanes[0], lanes[1]), std::max(lanes[2], lanes[3]));
    for (; l <= n; ++l) {
        r[l] -= pivot[l] * dum;
        const double v = std::fabs(r[l]);
        m = v > m ? v : m;
    }
    return m;
}

// A Gauss-Jordan row step: reducerowavx2 with each magnitude weighted as in
// rowlargest, so a pivoted column (weight 0) drops out of the largest.
__attribute__((target("avx2"))) double reducerowweightedavx2(double *r, const double *pivot, double dum,
                                                             const double *weight, int n) {
    int l = 1;
    const __m256d sign = _mm256_set1_pd(-0.0), d = _mm256_set1_pd(dum);
    __m256d m0 = _mm256_setzero_pd(), m1 = _mm256_setzero_pd();
    for (; l + 7 <= n; l += 8) {
        const __m256d v0 = _mm256_sub_pd(_mm256_loadu_pd(r + l), _mm256_mul_pd(_mm256_loadu_pd(pivot + l), d));
        const __m256d v1 =
            _mm256_sub_pd(_mm256_loadu_pd(r + l + 4), _mm256_mul_pd(_mm256_loadu_pd(pivot + l + 4), d));
        _mm256_storeu_pd(r + l, v0);
        _mm256_storeu_pd(r + l + 4, v1);
        m0 = _mm256_max_pd(_mm256_mul_pd(_mm256_andnot_pd(sign, v0), _mm256_loadu_pd(weight + l)), m0);
        m1 = _mm256_max_pd(_mm256_mul_pd(_mm256_andnot_pd(sign, v1), _mm256_loadu_pd(weight + l + 4)), m1);
    }
    alignas(32) double lanes[4];
    _mm256_store_pd(lanes, _mm256_max_pd(m0, m1));
    double m = std::max(std::max(lanes[0], lanes[1]), std::max(lanes[2], lanes[3]));
    for (; l <= n; ++l) {
        r[l] -= pivot[l] * dum;
        const double v = std::fabs(r[l]) * weight[l];
        m = v > m ? v : m;
    }
    return m;
}

// r[l] -= pivot[l] * dum alone, for a row whose largest is not wanted.
__attribute__((target("avx2"))) void subtractrowavx2(double *r, const double *pivot, double dum, int n) {
    int l = 1;
    const __m256d d = _mm256_set1_pd(dum);
    for (; l + 3 <= n; l += 4)
        _mm256_storeu_pd(r + l, _mm256_sub_pd(_mm256_loadu_pd(r + l), _mm256_mul_pd(_mm256_loadu_pd(pivot + l), d)));
    for (; l <= n; ++l)
        r[l] -= pivot[l] * dum;
}

const bool haveavx2 = __builtin_cpu_supports("avx2");
#endif

// r[l] -= pivot[l] * dum for l = 1..n, returning the largest |r[l]| after
// it as rowlargest does, in one pass over the row.
double reducerow(double *r, const double *pivot, double dum, int n) {
#ifdef LINSOLVE_AVX2
    if (haveavx2)
        return reducerowavx2(r, pivot, dum, n);
#endif
    int l = 1;
    double m = 0;
#ifdef __SSE2__
    const __m128d sign = _mm_set1_pd(-0.0), d = _mm_set1_pd(dum);
    __m128d m0 = _mm_setzero_pd(), m1 = _mm_setzero_pd();
    for (; l + 3 <= n; l += 4) {
        const __m128d v0 = _mm_sub_pd(_mm_loadu_pd(r + l), _mm_mul_pd(_mm_loadu_pd(pivot + l), d));
        const __m128d v1 = _mm_sub_pd(_mm_loadu_pd(r + l + 2), _mm_mul_pd(_mm_loadu_pd(pivot + l + 2), d));
        _mm_storeu_pd(r + l, v0);
        _mm_storeu_pd(r + l + 2, v1);
        m0 = _mm_max_pd(_mm_andnot_pd(sign, v0), m0);
        m1 = _mm_max_pd(_mm_andnot_pd(sign, v1), m1);
    }
    alignas(16) double lanes[4];
    _mm_store_pd(lanes, m0);
    _mm_store_pd(lanes + 2, m1);
    m = std::max(std::max(lanes[0], lanes[1]), std::max(lanes[2], lanes[3]));
#endif
    for (; l <= n; ++l) {
        r[l] -= pivot[l] * dum;
        const double v = std::fabs(r[l]);
        m = v > m ? v : m;
    }
    return m;
}

// r[l] -= pivot[l] * dum for l = 1..n; when weight is given, returns the
// largest |r[l]| * weight[l] after it as rowlargest does, in the same pass.
// Every entry gets the same two roundings on every path (no fused
// multiply-add), and the largest does not depend on the order it is taken in,
// so the pivots are those of the plain loops.
double reducerowweighted(double *r, const double *pivot, double dum, const double *weight, int n) {
#ifdef LINSOLVE_AVX2
    if (haveavx2) {
        if (weight == nullptr) {
            subtractrowavx2(r, pivot, dum, n);
            return 0.0;
        }
        return reducerowweightedavx2(r, pivot, dum, weight, n);
    }
#endif
    for (int l = 1; l <= n; ++l)
        r[l] -= pivot[l] * dum;
    return weight == nullptr ? 0.0 : rowlargest(r, weight, n);
}

void reportgauss(Gaussfault fault, int &error) {
    if (fault != Gaussfault::none)
        error = GAUSS_FAILED;
}

// Runs work(first, last, sync) on `threads` threads, each over its own block
// of the rows 1..n; sync() is a barrier whose completion, on one thread while
// the others wait, is `between`.
template <class Between, class Work> void rowteam(int n, int threads, Between between, Work work) {
    if (threads <= 1) {
        auto sync = [&] { between(); };
        work(1, n, sync);
        return;
    }
    // The team is fixed once its threads exist: a thread that cannot be
    // started leaves its rows to the others.
    std::optional<std::barrier<Between>> team;
    std::atomic<int> total{0};
    auto sync = [&] { team->arrive_and_wait(); };
    auto share = [&](int t) {
        total.wait(0);
        const int T = total.load();
        work(1 + static_cast<int>(static_cast<long long>(n) * t / T),
             static_cast<int>(static_cast<long long>(n) * (t + 1) / T), sync);
    };
    std::vector<std::jthread> pool;
    pool.reserve(static_cast<std::size_t>(threads - 1));
    for (int t = 1; t < threads; ++t) {
        try {
            pool.emplace_back(share, t);
        } catch (...) {
            break;
        }
    }
    const int T = static_cast<int>(pool.size()) + 1;
    team.emplace(T, between);
    total.store(T);
    total.notify_all();
    share(0);
}

// The smallest pivot taken for a nonzero one: n units of roundoff of the
// largest |a[j][k]|. A smaller pivot is what rounding left of an exact zero
// (a singular matrix, collinear points), and a fixed floor would call every
// matrix of tiny entries singular while passing that noise on matrices of
// ordinary size. 0 for a zero matrix (every pivot then fails); infinite when
// an entry is infinite (so does every pivot).
double pivotfloor(const TarrayDD &a, int n) {
    double big = 0.0;
    for (int j = 1; j <= n; ++j)
        big = std::max(big, rowlargest(a[j].data(), nullptr, n));
    return n * DBL_EPSILON * big;
}

// Every step of the elimination ends at a barrier, so a thread is worth its
// place only with some 10^5 operations of its own in each step (a matrix of
// a few hundred rows stays on one thread, which the vectorised rows make
// quick), and only on a core that other work leaves free: a team member
// waiting for a busy core stalls every step.
int gaussthreads(int n, int m, int threads) {
    if (threads <= 0) {
        threads = threadsfor(static_cast<double>(n) * (n + m), 1.0e5);
        if (threads > 1)
            threads = std::min(threads, idlecores());
    }
    return std::clamp(threads, 1, n);
}

} // namespace

// The elimination is spread over threads by rows: a step's pivot row is
// fixed before the others are reduced by it, each row is reduced by the same
// operations in the same order whichever thread holds it, and the pivot is
// chosen in one place, so the result is the same on any number of threads.
// The pivot search of the next step is fused into the reduction: each thread
// keeps the largest candidate of its rows, and the choice among rows then
// takes the last row holding the overall largest and the last column of it,
// which is the serial row-major scan's choice.
namespace {

Gaussfault gaussjordanfault(TarrayDD &a, int n, TarrayDD &b, int m, int threads) {
    if (n < 1)
        return Gaussfault::none;
    threads = gaussthreads(n, m, threads);
    const double tiny = pivotfloor(a, n);
    const auto un = static_cast<std::size_t>(n + 1);
    std::vector<int> ipiv(un, 0), indxr(un, 0), indxc(un, 0);
    std::vector<double> weight(un, 1.0), rowbig(un, 0.0);
    Gaussfault fault = Gaussfault::none;
    bool finished = false;
    int step = 0, icol = 0;

    // The serial search of the textbook, used where the fused maxima cannot
    // decide: when no candidate is above 0 (the step fails in either case).
    auto scan = [&](int &irow, int &col) {
        double big = 0.0;
        irow = 0;
        col = 0;
        for (int j = 1; j <= n; ++j) {
            if (ipiv[static_cast<std::size_t>(j)] == 1)
                continue;
            const double *aj = a[j].data();
            for (int k = 1; k <= n; ++k)
                if (ipiv[static_cast<std::size_t>(k)] == 0 && std::fabs(aj[k]) >= big) {
                    big = std::fabs(aj[k]);
                    irow = j;
                    col = k;
                }
        }
    };

    // Between two reductions, on one thread: choose the pivot, bring it to
    // the diagonal and scale its row.
    auto choose = [&]() noexcept {
        if (finished)
            return;
        if (step == n) {
            finished = true;
            return;
        }
        ++step;
        double big = 0.0;
        for (int j = 1; j <= n; ++j)
            if (ipiv[static_cast<std::size_t>(j)] == 0)
                big = std::max(big, rowbig[static_cast<std::size_t>(j)]);
        int irow = 0, col = 0;
        if (big > 0.0) {
            for (int j = n; j >= 1 && irow == 0; --j)
                if (ipiv[static_cast<std::size_t>(j)] == 0 && rowbig[static_cast<std::size_t>(j)] == big)
                    irow = j;
            const double *ar = a[irow].data();
            for (int k = n; k >= 1 && col == 0; --k)
                if (ipiv[static_cast<std::size_t>(k)] == 0 && std::fabs(ar[k]) == big)
                    col = k;
        } else {
            scan(irow, col);
        }
        if (col == 0) {
            // Every candidate was NaN: no pivot can be chosen.
            fault = Gaussfault::singular;
            finished = true;
            return;
        }
        ++ipiv[static_cast<std::size_t>(col)];
        weight[static_cast<std::size_t>(col)] = 0.0;
        if (irow != col) {
            double *ar = a[irow].data();
            double *ac = a[col].data();
            for (int l = 1; l <= n; ++l)
                std::swap(ar[l], ac[l]);
            double *br = b[irow].data();
            double *bc = b[col].data();
            for (int l = 1; l <= m; ++l)
                std::swap(br[l], bc[l]);
        }
        indxr[static_cast<std::size_t>(step)] = irow;
        indxc[static_cast<std::size_t>(step)] = col;
        double *ac = a[col].data();
        double *bc = b[col].data();
        if (!(std::fabs(ac[col]) > tiny)) {
            fault = Gaussfault::illconditioned;
            finished = true;
            return;
        }
        const double pivinv = 1.0 / ac[col];
        ac[col] = 1.0;
        for (int l = 1; l <= n; ++l)
            ac[l] *= pivinv;
        for (int l = 1; l <= m; ++l)
            bc[l] *= pivinv;
        icol = col;
    };

    // One thread's share: rows first..last, reduced step by step.
    auto work = [&](int first, int last, auto &sync) {
        for (int ll = first; ll <= last; ++ll)
            rowbig[static_cast<std::size_t>(ll)] = rowlargest(a[ll].data(), weight.data(), n);
        sync();
        while (!finished) {
            const double *ac = a[icol].data();
            const double *bc = b[icol].data();
            for (int ll = first; ll <= last; ++ll) {
                if (ll == icol)
                    continue;
                double *al = a[ll].data();
                const double dum = al[icol];
                const bool candidate = ipiv[static_cast<std::size_t>(ll)] == 0;
                if (dum != 0.0) { // subtracting 0 times the row changes nothing
                    al[icol] = 0.0;
                    const double big = reducerowweighted(al, ac, dum, candidate ? weight.data() : nullptr, n);
                    if (candidate)
                        rowbig[static_cast<std::size_t>(ll)] = big;
                    double *bl = b[ll].data();
                    for (int l = 1; l <= m; ++l)
                        bl[l] -= bc[l] * dum;
                } else if (candidate) {
                    rowbig[static_cast<std::size_t>(ll)] = rowlargest(al, weight.data(), n);
                }
            }
            sync();
        }
        if (fault != Gaussfault::none)
            return;
        // Undo the column interchanges, in reverse order, row by row.
        for (int k = first; k <= last; ++k) {
            double *ak = a[k].data();
            for (int l = n; l >= 1; --l) {
                const int r = indxr[static_cast<std::size_t>(l)];
                const int c = indxc[static_cast<std::size_t>(l)];
                if (r != c)
                    std::swap(ak[r], ak[c]);
            }
        }
    };

    rowteam(n, threads, choose, work);
    return fault;
}

} // namespace

void gaussjordan(TarrayDD &a, int n, TarrayDD &b, int m, int &error, int threads) {
    reportgauss(gaussjordanfault(a, n, b, m, threads), error);
}

namespace {

#ifdef ZORV_HAVE_LAPACK
std::atomic<int> inverselapackorder{64};
#else
std::atomic<int> inverselapackorder{INT_MAX};
#endif

#ifdef ZORV_HAVE_LAPACK
// The inverse through LAPACK into a (rows and columns 1..n) when the matrix
// is far enough from singular that full pivoting would take it too (see
// invert); false, a untouched, otherwise. Our rows are the columns of the
// transpose as LAPACK lays a matrix out, and the inverse of the transpose is
// the transpose of the inverse, so the rows go in and come out as they lie.
bool lapackinverse(TarrayDD &a, int n) {
    double big = 0.0;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            if (!std::isfinite(a[i][j]))
                return false;
            big = std::max(big, std::fabs(a[i][j]));
        }
    if (big == 0.0 || !lapack::available())
        return false;
    const lapack::Tblasthreads threads(static_cast<double>(n) * n * n);
    const auto ld = static_cast<std::size_t>(n);
    const lapack::Tcolumnblock x(ld * ld);
    for (int i = 1; i <= n; ++i)
        std::copy(a[i].data() + 1, a[i].data() + n + 1, x.data() + (i - 1) * ld);
    std::vector<int> ipiv(ld);
    if (lapack::dgetrf(n, n, x.data(), n, ipiv.data()) != 0 || lapack::dgetri(n, x.data(), n, ipiv.data()) != 0)
        return false;
    // Every pivot of full pivoting is at least sigma_min / n (the remaining
    // block's largest entry is at least its norm over its order, and its
    // smallest singular value is at least the matrix's), and sigma_min is
    // at least 1 / |inverse|_F. Taken with a margin of 2^10 over
    // gaussjordan's floor for the rounding of either route.
    double frobenius = 0.0;
    for (std::size_t k = 0; k < ld * ld; ++k)
        frobenius += x.data()[k] * x.data()[k];
    frobenius = std::sqrt(frobenius);
    const double floor = n * DBL_EPSILON * big;
    if (!std::isfinite(frobenius) || !(1024.0 * floor * n * frobenius < 1.0))
        return false;
    for (int i = 1; i <= n; ++i)
        std::copy(x.data() + (i - 1) * ld, x.data() + i * ld, a[i].data() + 1);
    return true;
}
#endif

} // namespace

void invert(TarrayDD &a, int n, int &error) {
#ifdef ZORV_HAVE_LAPACK
    if (n >= inverselapackorder.load(std::memory_order_relaxed) && lapackinverse(a, n))
        return;
#endif
    TarrayDD b(n + 1, 2);
    gaussjordan(a, n, b, 1, error);
}

int inverselapackmin() { return inverselapackorder.load(std::memory_order_relaxed); }

void setinverselapackmin(int n) { inverselapackorder.store(n, std::memory_order_relaxed); }

// Gaussian elimination with the pivots of gaussjordan. Up to the choice of
// the pivot, a step of gaussjordan changes the rows not yet pivoted, in the
// columns not yet pivoted, by exactly the operations here (the pivot row
// scaled by 1/pivot, then row -= scaled pivot row times its entry in the
// pivot column), and the search looks only at those entries; so the pivots,
// and the failures, are the same bit for bit. What is left out is the work
// on pivoted rows and columns that builds the inverse: the solutions come
// by back substitution instead.
//
// The columns not yet pivoted are kept at positions 1..active of every row
// (a pivoted column is exchanged with the last active one), so a step
// touches only the active block; col[p] is the column at position p, which
// settles ties as the row-major scan does.
void gausssolve(TarrayDD &a, int n, TarrayDD &b, int m, int &error, int threads) {
    if (n < 1)
        return;
    threads = gaussthreads(n, m, threads);
    const double tiny = pivotfloor(a, n);
    const auto un = static_cast<std::size_t>(n + 1);
    std::vector<int> ipiv(un, 0), col(un);
    std::vector<double> rowbig(un, 0.0);
    for (int k = 1; k <= n; ++k)
        col[static_cast<std::size_t>(k)] = k;
    Gaussfault fault = Gaussfault::none;
    bool finished = false;
    int active = n;    // active positions after the current step
    int pivotrow = 0;  // the current step's pivot row
    int pivotpos = 0;  // where its pivot column stood before it left the block
    auto at = [](int k) { return static_cast<std::size_t>(k); };

    // Largest magnitude first, then the last row, then the last column.
    auto choose = [&]() noexcept {
        if (finished)
            return;
        if (active == 0) {
            finished = true;
            return;
        }
        double big = 0.0;
        for (int j = 1; j <= n; ++j)
            if (ipiv[at(j)] == 0)
                big = std::max(big, rowbig[at(j)]);
        int irow = 0, p = 0;
        for (int j = n; j >= 1 && irow == 0; --j) {
            if (ipiv[at(j)] != 0 || rowbig[at(j)] != big)
                continue;
            const double *aj = a[j].data();
            for (int q = 1; q <= active; ++q)
                if (std::fabs(aj[q]) == big && (p == 0 || col[at(q)] > col[at(p)]))
                    p = q;
            if (p != 0)
                irow = j; // a row of only NaN (rowbig 0) may hold no such entry
        }
        if (p == 0) {
            fault = Gaussfault::singular;
            finished = true;
            return;
        }
        const int c = col[at(p)];
        ++ipiv[at(c)];
        if (irow != c) {
            double *ar = a[irow].data();
            double *ac = a[c].data();
            for (int l = 1; l <= active; ++l)
                std::swap(ar[l], ac[l]);
            double *br = b[irow].data();
            double *bc = b[c].data();
            for (int l = 1; l <= m; ++l)
                std::swap(br[l], bc[l]);
        }
        double *ac = a[c].data();
        double *bc = b[c].data();
        if (!(std::fabs(ac[p]) > tiny)) {
            fault = Gaussfault::illconditioned;
            finished = true;
            return;
        }
        const double pivinv = 1.0 / ac[p];
        ac[p] = 1.0;
        for (int l = 1; l <= active; ++l)
            ac[l] *= pivinv;
        for (int l = 1; l <= m; ++l)
            bc[l] *= pivinv;
        std::swap(ac[p], ac[active]);
        std::swap(col[at(p)], col[at(active)]);
        pivotrow = c;
        pivotpos = p;
        --active;
    };

    // The rows are handed out in small blocks to whichever thread of the team
    // is free, step by step: a thread the system is slow to run holds up a
    // step only by the block it has taken.
    const int block = std::max(8, n / (8 * threads));
    const int blocks = (n + block - 1) / block;
    auto largest = [&](int32_t k) {
        for (int ll = (k - 1) * block + 1, last = std::min(n, k * block); ll <= last; ++ll)
            rowbig[at(ll)] = rowlargest(a[ll].data(), nullptr, n);
    };
    auto reduce = [&](int32_t k) {
        const double *ac = a[pivotrow].data();
        const double *bc = b[pivotrow].data();
        const int gone = active + 1; // where the pivot column went
        for (int ll = (k - 1) * block + 1, last = std::min(n, k * block); ll <= last; ++ll) {
            if (ll == pivotrow)
                continue;
            double *al = a[ll].data();
            std::swap(al[pivotpos], al[gone]);
            if (ipiv[at(ll)] != 0)
                continue; // a finished row only follows the exchange
            const double dum = al[gone];
            if (dum != 0.0) { // subtracting 0 times the row changes nothing
                rowbig[at(ll)] = reducerow(al, ac, dum, active);
                double *bl = b[ll].data();
                for (int l = 1; l <= m; ++l)
                    bl[l] -= bc[l] * dum;
            } else {
                rowbig[at(ll)] = rowlargest(al, nullptr, active);
            }
        }
    };
    {
        Tthreadteam team(threads);
        team.run(blocks, largest);
        choose();
        while (!finished) {
            team.run(blocks, reduce);
            choose();
        }
    }
    if (fault != Gaussfault::none) {
        reportgauss(fault, error);
        return;
    }
    // Back substitution: the column at position p was pivoted in row col[p],
    // whose entries at positions below p are its coefficients on the columns
    // pivoted after it.
    std::vector<double> x(un * static_cast<std::size_t>(std::max(m, 1)));
    auto xs = [&](int p, int l) -> double & { return x[at(p) * static_cast<std::size_t>(m) + at(l - 1)]; };
    for (int p = 1; p <= n; ++p) {
        const double *u = a[col[at(p)]].data();
        const double *bu = b[col[at(p)]].data();
        for (int l = 1; l <= m; ++l) {
            double sum = bu[l];
            for (int q = 1; q < p; ++q)
                sum -= u[q] * xs(q, l);
            xs(p, l) = sum;
        }
    }
    for (int p = 1; p <= n; ++p)
        for (int l = 1; l <= m; ++l)
            b[col[at(p)]][l] = xs(p, l);
}

bool ludecomp(TarrayDD &a, int n, TarrayI &indx, double &parity) {
    constexpr double tiny = 1e-20;
    TarrayE vv(n + 1);
    parity = 1.0;
    for (int i = 1; i <= n; ++i) {
        double big = 0.0;
        const double *ai = a[i].data();
        for (int j = 1; j <= n; ++j)
            if (std::fabs(ai[j]) > big)
                big = std::fabs(ai[j]);
        if (big == 0.0)
            return false;
        vv[i] = 1.0 / big;
    }
    for (int j = 1; j <= n; ++j) {
        for (int i = 1; i < j; ++i) {
            double *ai = a[i].data();
            double sum = ai[j];
            for (int k = 1; k < i; ++k)
                sum -= ai[k] * a[k].data()[j];
            ai[j] = sum;
        }
        double big = 0.0;
        int imax = j;
        for (int i = j; i <= n; ++i) {
            double *ai = a[i].data();
            double sum = ai[j];
            for (int k = 1; k < j; ++k)
                sum -= ai[k] * a[k].data()[j];
            ai[j] = sum;
            const double dum = vv[i] * std::fabs(sum);
            if (dum >= big) {
                big = dum;
                imax = i;
            }
        }
        if (j != imax) {
            double *am = a[imax].data();
            double *aj = a[j].data();
            for (int k = 1; k <= n; ++k)
                std::swap(am[k], aj[k]);
            parity = -parity;
            vv[imax] = vv[j];
        }
        indx[j] = imax;
        if (a[j][j] == 0.0)
            a[j][j] = tiny;
        if (j != n) {
            const double dum = 1.0 / a[j][j];
            for (int i = j + 1; i <= n; ++i)
                a[i][j] *= dum;
        }
    }
    return true;
}
