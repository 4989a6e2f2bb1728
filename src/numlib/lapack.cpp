#include "numlib/lapack.h"

#include <dlfcn.h>
#include <sched.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "numlib/bigallocator.h"
#include "numlib/parallel.h"

namespace lapack {

namespace {

// gfortran passes the length of every character argument after the others.
using flen = std::size_t;

using dsyevr_t = void (*)(const char *, const char *, const char *, const int *, double *, const int *,
                          const double *, const double *, const int *, const int *, const double *, int *, double *,
                          double *, const int *, int *, double *, const int *, int *, const int *, int *, flen, flen,
                          flen);
using dgesdd_t = void (*)(const char *, const int *, const int *, double *, const int *, double *, double *,
                          const int *, double *, const int *, double *, const int *, int *, int *, flen);
using dgeqrf_t = void (*)(const int *, const int *, double *, const int *, double *, double *, const int *, int *);
using dormqr_t = void (*)(const char *, const char *, const int *, const int *, const int *, const double *,
                          const int *, const double *, double *, const int *, double *, const int *, int *, flen,
                          flen);
using dsytrd_t = void (*)(const char *, const int *, double *, const int *, double *, double *, double *, double *,
                          const int *, int *, flen);
using dsterf_t = void (*)(const int *, double *, double *, int *);
using dstemr_t = void (*)(const char *, const char *, const int *, double *, double *, const double *,
                          const double *, const int *, const int *, int *, double *, double *, const int *,
                          const int *, int *, int *, double *, const int *, int *, const int *, int *, flen, flen);
using dlamch_t = double (*)(const char *, flen);
using dstebz_t = void (*)(const char *, const char *, const int *, const double *, const double *, const int *,
                          const int *, const double *, const double *, const double *, int *, int *, double *, int *,
                          int *, double *, int *, int *, flen, flen);
using dstein_t = void (*)(const int *, const double *, const double *, const int *, const double *, const int *,
                          const int *, double *, const int *, double *, int *, int *, int *);
using dstevr_t = void (*)(const char *, const char *, const int *, double *, double *, const double *,
                          const double *, const int *, const int *, const double *, int *, double *, double *,
                          const int *, int *, double *, const int *, int *, const int *, int *, flen, flen);
using dormtr_t = void (*)(const char *, const char *, const char *, const int *, const int *, double *, const int *,
                          const double *, double *, const int *, double *, const int *, int *, flen, flen, flen);
using dsyr2k_t = void (*)(const char *, const char *, const int *, const int *, const double *, const double *,
                          const int *, const double *, const int *, const double *, double *, const int *, flen,
                          flen);
using dsytd2_t = void (*)(const char *, const int *, double *, const int *, double *, double *, double *, int *,
                          flen);
using ilaenv_t = int (*)(const int *, const char *, const char *, const int *, const int *, const int *,
                         const int *, flen, flen);
using dgemv_t = void (*)(const char *, const int *, const int *, const double *, const double *, const int *,
                         const double *, const int *, const double *, double *, const int *, flen);
using dsymv_t = void (*)(const char *, const int *, const double *, const double *, const int *, const double *,
                         const int *, const double *, double *, const int *, flen);
using dlarfg_t = void (*)(const int *, double *, double *, const int *, double *);
using dscal_t = void (*)(const int *, const double *, double *, const int *);
using ddot_t = double (*)(const int *, const double *, const int *, const double *, const int *);
using daxpy_t = void (*)(const int *, const double *, const double *, const int *, double *, const int *);
using dgetrf_t = void (*)(const int *, const int *, double *, const int *, int *, int *);
using dgetri_t = void (*)(const int *, double *, const int *, const int *, double *, const int *, int *);
using dgemm_t = void (*)(const char *, const char *, const int *, const int *, const int *, const double *,
                         const double *, const int *, const double *, const int *, const double *, double *,
                         const int *, flen, flen);
using dgebd2_t = void (*)(const int *, const int *, double *, const int *, double *, double *, double *, double *,
                          double *, int *);
using dbdsdc_t = void (*)(const char *, const char *, const int *, double *, double *, double *, const int *,
                          double *, const int *, double *, int *, double *, int *, int *, flen, flen);
using dormbr_t = void (*)(const char *, const char *, const char *, const int *, const int *, const int *,
                          const double *, const int *, const double *, double *, const int *, double *, const int *,
                          int *, flen, flen, flen);
using dormlq_t = dormqr_t;
using dlarft_t = void (*)(const char *, const char *, const int *, const int *, const double *, const int *,
                          const double *, double *, const int *, flen, flen);
using dlarfb_t = void (*)(const char *, const char *, const char *, const char *, const int *, const int *,
                          const int *, const double *, const int *, const double *, const int *, double *,
                          const int *, double *, const int *, flen, flen, flen, flen);
using setthreads_t = void (*)(int);
using getparallel_t = int (*)();

// The shared object of Debian's OpenBLAS, whichever variant (pthreads,
// OpenMP, serial) the alternatives system points it at.
constexpr const char *LIBRARY = "libopenblas.so.0";

struct Tlibrary {
    bool ok = false;
    int parallel = -1;
    dsyevr_t dsyevr = nullptr;
    dgesdd_t dgesdd = nullptr;
    dgeqrf_t dgeqrf = nullptr;
    dormqr_t dormqr = nullptr;
    dsytrd_t dsytrd = nullptr;
    dsterf_t dsterf = nullptr;
    dstemr_t dstemr = nullptr;
    dlamch_t dlamch = nullptr;
    dstebz_t dstebz = nullptr;
    dstein_t dstein = nullptr;
    dstevr_t dstevr = nullptr;
    dormtr_t dormtr = nullptr;
    dgemv_t dgemv = nullptr;
    dsymv_t dsymv = nullptr;
    dlarfg_t dlarfg = nullptr;
    dscal_t dscal = nullptr;
    ddot_t ddot = nullptr;
    daxpy_t daxpy = nullptr;
    dsyr2k_t dsyr2k = nullptr;
    dsytd2_t dsytd2 = nullptr;
    ilaenv_t ilaenv = nullptr;
    dgetrf_t dgetrf = nullptr;
    dgetri_t dgetri = nullptr;
    dgemm_t dgemm = nullptr;
    dgebd2_t dgebd2 = nullptr;
    dbdsdc_t dbdsdc = nullptr;
    dormbr_t dormbr = nullptr;
    dormlq_t dormlq = nullptr;
    dlarft_t dlarft = nullptr;
    dlarfb_t dlarfb = nullptr;
    setthreads_t setthreads = nullptr;
};

std::once_flag prepared;
int userthreads = 0; // OPENBLAS_NUM_THREADS as the user gave it; 0 when not set

template <class F> bool find(void *h, const char *name, F &f) {
    f = reinterpret_cast<F>(dlsym(h, name));
    return f != nullptr;
}

Tlibrary load() {
    prepare();
    Tlibrary l;
    void *h = dlopen(LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr)
        return l;
    getparallel_t getparallel = nullptr;
    l.ok = find(h, "dsyevr_", l.dsyevr) && find(h, "dgesdd_", l.dgesdd) &&
           find(h, "dgeqrf_", l.dgeqrf) && find(h, "dormqr_", l.dormqr) && find(h, "dsytrd_", l.dsytrd) &&
           find(h, "dsterf_", l.dsterf) && find(h, "dstevr_", l.dstevr) && find(h, "dormtr_", l.dormtr) &&
           find(h, "dgemv_", l.dgemv) && find(h, "dsymv_", l.dsymv) && find(h, "dlarfg_", l.dlarfg) &&
           find(h, "dscal_", l.dscal) && find(h, "ddot_", l.ddot) && find(h, "daxpy_", l.daxpy) &&
           find(h, "dsyr2k_", l.dsyr2k) && find(h, "dsytd2_", l.dsytd2) &&
           find(h, "ilaenv_", l.ilaenv) && find(h, "dgetrf_", l.dgetrf) && find(h, "dgetri_", l.dgetri) &&
           find(h, "dgemm_", l.dgemm) && find(h, "dgebd2_", l.dgebd2) && find(h, "dbdsdc_", l.dbdsdc) &&
           find(h, "dormbr_", l.dormbr) && find(h, "dormlq_", l.dormlq) && find(h, "dlarft_", l.dlarft) &&
           find(h, "dlarfb_", l.dlarfb) && find(h, "dstemr_", l.dstemr) && find(h, "dlamch_", l.dlamch) &&
           find(h, "dstebz_", l.dstebz) && find(h, "dstein_", l.dstein) &&
           find(h, "openblas_set_num_threads", l.setthreads) && find(h, "openblas_get_parallel", getparallel);
    if (!l.ok)
        return l; // the handle stays open: a library half found is not closed under a running program
    l.parallel = getparallel();
    l.setthreads(1);
    return l;
}

const Tlibrary &library() {
    static const Tlibrary l = load();
    return l;
}

// From here eight threads beat one on an otherwise idle machine: an eigen-
// problem of order 1000 by 1.3 to 1.7 times, an SVD of 2000 x 500 by 1.2 to
// 1.4 times, principal components of 4000 x 2000 by 2.4 times; at order 500
// to 700, or 1000 x 500, they break even (linalg_bench.cpp).
std::atomic<double> threadedwork{5.0e8};
std::atomic<int> forced{0};
std::shared_mutex blaslock;

// The cores this process may run on.
int cores() {
    if (userthreads > 0)
        return userthreads;
    return processcores();
}

// Tasks of other processes running or ready to run on the machine now (the
// pool threads still spinning after an earlier call are ours); 0 when /proc
// cannot be read.
int othersrunning() { return std::max(othersrunningnow(1), 0); }

} // namespace

void prepare() {
    std::call_once(prepared, [] {
        if (const char *v = std::getenv("OPENBLAS_NUM_THREADS"))
            userthreads = std::max(0, std::atoi(v));
        setenv("OPENBLAS_NUM_THREADS", "1", 1);
        // A pool thread left without work spins for 2^28 cycles (about 0.1 s)
        // before it sleeps: after each threaded decomposition seven of them
        // burnt 0.3 to 0.9 CPU-seconds of other programs' cores. At 2^26 the
        // spin after a 2000 x 500 SVD fell to 0.1 to 0.25 CPU-seconds and
        // the SVD took as long; at 2^22 and 2^24 the threads slept between
        // the library calls of one decomposition and, on a busy machine,
        // woke so late that it took up to half as long again. A value the
        // user set stays.
        setenv("OPENBLAS_THREAD_TIMEOUT", "26", 0);
    });
}

bool available() { return library().ok; }

bool loaded() {
    void *h = dlopen(LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    if (h == nullptr)
        return false;
    dlclose(h); // drops only the reference RTLD_NOLOAD took
    return true;
}

int parallelkind() { return library().ok ? library().parallel : -1; }

int threadsfor(double work, double threadedmin, int cores, int othersrunning) {
    if (work < threadedmin || cores <= 1)
        return 1;
    return std::clamp(cores - othersrunning, 1, cores);
}

double threadedmin() { return threadedwork.load(std::memory_order_relaxed); }

void setthreadedmin(double work) { threadedwork.store(work, std::memory_order_relaxed); }

void setthreads(int n) { forced.store(std::max(0, n), std::memory_order_relaxed); }

int forcedthreads() { return forced.load(std::memory_order_relaxed); }

namespace {

// The threads the library runs its calls with now: 1 but while a call holds
// it with more (Tblasthreads, exclusive then).
std::atomic<int> librarythreads{1};

} // namespace

Tblasthreads::Tblasthreads(double work) {
    const Tlibrary &l = library();
    const int f = forcedthreads();
    // The machine's state is read only for a call large enough to use it.
    if (l.ok && l.parallel != 0)
        count_ = f > 0 ? f : work < threadedmin() ? 1 : threadsfor(work, threadedmin(), cores(), othersrunning());
    if (count_ <= 1) {
        count_ = 1;
        shared_ = std::shared_lock<std::shared_mutex>(blaslock);
        return;
    }
    exclusive_ = std::unique_lock<std::shared_mutex>(blaslock);
    l.setthreads(count_);
    librarythreads.store(count_, std::memory_order_relaxed);
}

Tblasthreads::~Tblasthreads() {
    if (exclusive_.owns_lock()) {
        library().setthreads(1);
        librarythreads.store(1, std::memory_order_relaxed);
    }
}

Tcolumnblock::Tcolumnblock(std::size_t n) {
    const std::size_t bytes = std::max<std::size_t>(n, 1) * sizeof(double);
    if (bytes < kbigblock) {
        raw_ = std::malloc(bytes);
        if (raw_ == nullptr)
            throw std::bad_alloc();
        data_ = static_cast<double *>(raw_);
        return;
    }
    // Aligned by hand rather than with aligned_alloc: glibc serves an aligned
    // request of this size from a fresh mapping every time, never from the
    // pages the last one gave back.
    raw_ = std::malloc(bytes + khugepage);
    if (raw_ == nullptr)
        throw std::bad_alloc();
    const auto at = (reinterpret_cast<std::uintptr_t>(raw_) + khugepage - 1) & ~(khugepage - 1);
    data_ = reinterpret_cast<double *>(at);
#if defined(MADV_HUGEPAGE)
    madvise(data_, bytes - bytes % khugepage, MADV_HUGEPAGE); // advice only
#endif
}

Tcolumnblock::~Tcolumnblock() { std::free(raw_); }

namespace {

int workspace(double query) { return std::max(1, static_cast<int>(query)); }

// Work arrays are written by LAPACK before they are read: left uninitialised,
// so a call does not first clear megabytes that it is about to fill.
template <class T> std::unique_ptr<T[]> scratch(int n) {
    return std::make_unique_for_overwrite<T[]>(static_cast<std::size_t>(std::max(1, n)));
}

// dsyevr's own workspace query for a call with these arguments: lwork and
// liwork as the call takes them; the query's info when it fails.
int dsyevrspace(const Tlibrary &l, char jobz, char range, char uplo, int n, double *a, int lda, double vl, double vu,
                int il, int iu, double abstol, int *m, double *w, double *z, int ldz, int *isuppz, int &lwork,
                int &liwork) {
    int info = 0, iquery = 0;
    double query = 0.0;
    lwork = -1;
    liwork = -1;
    l.dsyevr(&jobz, &range, &uplo, &n, a, &lda, &vl, &vu, &il, &iu, &abstol, m, w, z, &ldz, isuppz, &query, &lwork,
             &iquery, &liwork, &info, 1, 1, 1);
    if (info != 0)
        return info;
    lwork = workspace(query);
    liwork = std::max(1, iquery);
    return 0;
}

} // namespace

int dsyevr(char jobz, char range, char uplo, int n, double *a, int lda, double vl, double vu, int il, int iu,
           double abstol, int *m, double *w, double *z, int ldz, int *isuppz) {
    const Tlibrary &l = library();
    if (!l.ok)
        return LAPACK_MISSING;
    int lwork = 0, liwork = 0;
    int info = dsyevrspace(l, jobz, range, uplo, n, a, lda, vl, vu, il, iu, abstol, m, w, z, ldz, isuppz, lwork, liwork);
    if (info != 0)
        return info;
    const auto work = scratch<double>(lwork);
    const auto iwork = scratch<int>(liwork);
    l.dsyevr(&jobz, &range, &uplo, &n, a, &lda, &vl, &vu, &il, &iu, &abstol, m, w, z, &ldz, isuppz, work.get(),
             &lwork, iwork.get(), &liwork, &info, 1, 1, 1);
    return info;
}

int dgesdd(char jobz, int m, int n, double *a, int lda, double *s, double *u, int ldu, double *vt, int ldvt) {
    const Tlibrary &l = library();
    if (!l.ok)
        return LAPACK_MISSING;
    int info = 0, lwork = -1;
    double query = 0.0;
    const auto iwork = scratch<int>(8 * std::min(m, n));
    l.dgesdd(&jobz, &m, &n, a, &lda, s, u, &ldu, vt, &ldvt, &query, &lwork, iwork.get(), &info, 1);
    if (info != 0)
        return info;
    lwork = workspace(query);
    const auto work = scratch<double>(lwork);
    l.dgesdd(&jobz, &m, &n, a, &lda, s, u, &ldu, vt, &ldvt, work.get(), &lwork, iwork.get(), &info, 1);
    return info;
}

int dgeqrf(int m, int n, double *a, int lda, double *tau) {
    const Tlibrary &l = library();
    if (!l.ok)
        return LAPACK_MISSING;
    int info = 0, lwork = -1;
    double query = 0.0;
    l.dgeqrf(&m, &n, a, &lda, tau, &query, &lwork, &info);
    if (info != 0)
        return info;
    lwork = workspace(query);
    const auto work = scratch<double>(lwork);
    l.dgeqrf(&m, &n, a, &lda, tau, work.get(), &lwork, &info);
    return info;
}

int dormqr(char side, char trans, int m, int n, int k, const double *a, int lda, const double *tau, double *c,
           int ldc) {
    const Tlibrary &l = library();
    if (!l.ok)
        return LAPACK_MISSING;
    int info = 0, lwork = -1;
    double query = 0.0;
    l.dormqr(&side, &trans, &m, &n, &k, a, &lda, tau, c, &ldc, &query, &lwork, &info, 1, 1);
    if (info != 0)
        return info;
    lwork = workspace(query);
    const auto work = scratch<double>(lwork);
    l.dormqr(&side, &trans, &m, &n, &k, a, &lda, tau, c, &ldc, work.get(), &lwork, &info, 1, 1);
    return info;
}

int dsytrd(char uplo, int n, double *a, int lda, double *d, double *e, double *tau) {
    const Tlibrary &l = library();
    if (!l.ok)
        return LAPACK_MISSING;
    int info = 0, lwork = -1;
    double query = 0.0;
    l.dsytrd(&uplo, &n, a, &lda, d, e, tau, &query, &lwork, &info, 1);
    if (info != 0)
        return info;
    lwork = workspace(query);
    const auto work = scratch<double>(lwork);
    l.dsytrd(&uplo, &n, a, &lda, d, e, tau, work.get(), &lwork, &info, 1);
    return info;
}

namespace {

// Columns of a piece of dsytrdpanels' rank-2nb update (a multiple of 256,
// so that the pieces fall on dsyr2k's own block boundaries).
std::atomic<int> syr2kpiece{1024};

} // namespace

int syr2kpiececolumns() { return syr2kpiece.load(std::memory_order_relaxed); }
void setsyr2kpiececolumns(int columns) { syr2kpiece.store(columns, std::memory_order_relaxed); }

namespace {

// dsytrdpanels with dsytrd's workspace of lwork (its block size lowered to
// what fits, as dsytrd lowers it).
int sytrdpanels(int n, double *a, int lda, double *d, double *e, double *tau, const std::function<bool(double)> &goon,
                int lwork);

} // namespace

int dsytrdpanels(int n, double *a, int lda, double *d, double *e, double *tau, const std::function<bool(double)> &goon) {
    return sytrdpanels(n, a, lda, d, e, tau, goon, std::numeric_limits<int>::max());
}

namespace {

int sytrdpanels(int n, double *a, int lda, double *d, double *e, double *tau, const std::function<bool(double)> &goon,
                int lwork) {
    const Tlibrary &l = library();
    if (!l.ok)
        return LAPACK_MISSING;
    if (n <= 0)
        return 0;
    // The block size and crossover dsytrd takes (ILAENV) with a workspace of
    // lwork, so that the panels are its own and the numbers the same.
    const int one = 1, two = 2, minus = -1, three = 3;
    int nb = l.ilaenv(&one, "DSYTRD", "U", &n, &minus, &minus, &minus, 6, 1);
    int nx = n;
    if (nb > 1 && nb < n) {
        nx = std::max(nb, l.ilaenv(&three, "DSYTRD", "U", &n, &minus, &minus, &minus, 6, 1));
        if (nx >= n) {
            nx = n;
        } else if (lwork / n < nb) {
            nb = std::max(lwork / n, 1);
            if (nb < l.ilaenv(&two, "DSYTRD", "U", &n, &minus, &minus, &minus, 6, 1))
                nx = n;
        }
    } else {
        nb = 1;
    }
    const auto at = [a, lda](int r, int c) -> double & { // A(r, c), 1-based
        return a[static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(lda)];
    };
    // Asked with the share of the work done when the order left is `left`.
    const auto stop = [&goon, n](int left) {
        const double f = static_cast<double>(left) / n;
        return goon && !goon(1.0 - f * f * f);
    };
    int kk = n;
    if (nx < n) {
        kk = n - ((n - nx + nb - 1) / nb) * nb;
        const int ldw = n;
        const auto work = scratch<double>(ldw * nb);
        const auto w = [&work, ldw](int r, int c) -> double & { // W(r, c), 1-based
            return work[static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(ldw)];
        };
        const double minusone = -1.0, plusone = 1.0, zero = 0.0;
        for (int i0 = n - nb + 1; i0 >= kk + 1; i0 -= nb) {
            // DLATRD on the leading order-m block, column by column as it
            // takes them: a column costs a product with the whole block
            // (an eighth of a second at an order of 10^4), the panel nb
            // of them.
            const int m = i0 + nb - 1;
            for (int i = m; i >= m - nb + 1; --i) {
                if (stop(i))
                    return LAPACK_STOPPED;
                const int iw = i - m + nb;
                if (i < m) {
                    const int c = m - i;
                    l.dgemv("N", &i, &c, &minusone, &at(1, i + 1), &lda, &w(i, iw + 1), &ldw, &plusone, &at(1, i),
                            &one, 1);
                    l.dgemv("N", &i, &c, &minusone, &w(1, iw + 1), &ldw, &at(i, i + 1), &lda, &plusone, &at(1, i),
                            &one, 1);
                }
                if (i > 1) {
                    const int im = i - 1;
                    l.dlarfg(&im, &at(i - 1, i), &at(1, i), &one, &tau[i - 2]);
                    e[i - 2] = at(i - 1, i);
                    at(i - 1, i) = 1.0;
                    l.dsymv("U", &im, &plusone, a, &lda, &at(1, i), &one, &zero, &w(1, iw), &one, 1);
                    if (i < m) {
                        const int c = m - i;
                        l.dgemv("T", &im, &c, &plusone, &w(1, iw + 1), &ldw, &at(1, i), &one, &zero, &w(i + 1, iw),
                                &one, 1);
                        l.dgemv("N", &im, &c, &minusone, &at(1, i + 1), &lda, &w(i + 1, iw), &one, &plusone,
                                &w(1, iw), &one, 1);
                        l.dgemv("T", &im, &c, &plusone, &at(1, i + 1), &lda, &at(1, i), &one, &zero, &w(i + 1, iw),
                                &one, 1);
                        l.dgemv("N", &im, &c, &minusone, &w(1, iw + 1), &ldw, &w(i + 1, iw), &one, &plusone,
                                &w(1, iw), &one, 1);
                    }
                    l.dscal(&im, &tau[i - 2], &w(1, iw), &one);
                    const double alpha = -0.5 * tau[i - 2] * l.ddot(&im, &w(1, iw), &one, &at(1, i), &one);
                    l.daxpy(&im, &alpha, &at(1, i), &one, &w(1, iw), &one);
                }
            }
            // The rank-2nb update of the rest, as dsytrd makes it: at an
            // order of 10^4 one call of a second on one thread. On one
            // thread it is taken in pieces of columns when the order passes
            // a piece, the pacer asked before each piece: of each piece the
            // triangle on the diagonal by dsyr2k, the rows above it by two
            // products (V W', then W V'), as dsyr2k's own blocks take them
            // there, so the numbers are its own (ThePanelReductionIsDsytrds-
            // InPieces checks them bit for bit). With threads the library
            // shares the columns among them its own way, which pieces would
            // not reproduce to the bit: the call goes whole, and takes its
            // time divided among the threads.
            const int rest = i0 - 1;
            const int piece = syr2kpiece.load(std::memory_order_relaxed);
            if (rest <= piece || librarythreads.load(std::memory_order_relaxed) > 1) {
                l.dsyr2k("U", "N", &rest, &nb, &minusone, &at(1, i0), &lda, work.get(), &ldw, &plusone, a, &lda, 1, 1);
            } else {
                for (int j0 = 1; j0 <= rest; j0 += piece) {
                    if (stop(i0))
                        return LAPACK_STOPPED;
                    const int cols = std::min(piece, rest - j0 + 1), above = j0 - 1;
                    if (above > 0) {
                        l.dgemm("N", "T", &above, &cols, &nb, &minusone, &at(1, i0), &lda, &w(j0, 1), &ldw, &plusone,
                                &at(1, j0), &lda, 1, 1);
                        l.dgemm("N", "T", &above, &cols, &nb, &minusone, &w(1, 1), &ldw, &at(j0, i0), &lda, &plusone,
                                &at(1, j0), &lda, 1, 1);
                    }
                    l.dsyr2k("U", "N", &cols, &nb, &minusone, &at(j0, i0), &lda, &w(j0, 1), &ldw, &plusone,
                             &at(j0, j0), &lda, 1, 1);
                }
            }
            for (int j = i0; j <= i0 + nb - 1; ++j) {
                at(j - 1, j) = e[j - 2];
                d[j - 1] = at(j, j);
            }
        }
    }
    if (stop(kk))
        return LAPACK_STOPPED;
    int info = 0;
    l.dsytd2("U", &kk, a, &lda, d, e, tau, &info, 1);
    return info;
}

} // namespace

int dsyevrsteps(int n, double *a, int lda, int *m, double *w, double *z, int ldz, int *isuppz,
                const std::function<bool(double)> &goon) {
    const Tlibrary &l = library();
    if (!l.ok)
        return LAPACK_MISSING;
    const char jobz = 'V', range = 'A', uplo = 'U';
    const double vl = 0.0, vu = 0.0, abstol = 0.0;
    const int il = 0, iu = 0;
    // The workspace dsyevr asks for, as the plain call takes it.
    int lwork = 0, liwork = 0;
    int info = dsyevrspace(l, jobz, range, uplo, n, a, lda, vl, vu, il, iu, abstol, m, w, z, ldz, isuppz, lwork, liwork);
    if (info != 0)
        return info;
    const auto plain = [&] {
        const auto work = scratch<double>(lwork);
        const auto iwork = scratch<int>(liwork);
        l.dsyevr(&jobz, &range, &uplo, &n, a, &lda, &vl, &vu, &il, &iu, &abstol, m, w, z, &ldz, isuppz, work.get(),
                 &lwork, iwork.get(), &liwork, &info, 1, 1, 1);
        return info;
    };
    // The roads dsyevr takes other than the one stepped here are taken by
    // dsyevr itself: a tiny order, an arithmetic without IEEE's infinity
    // and NaN, a matrix it would scale first (its largest element below
    // about 1e-146 or above 1e146 in magnitude).
    const int ten = 10, i1 = 1, i2 = 2, i3 = 3, i4 = 4;
    const int ieeeok = l.ilaenv(&ten, "DSYEVR", "N", &i1, &i2, &i3, &i4, 6, 1);
    const double safmin = l.dlamch("Safe minimum", 12), eps = l.dlamch("Precision", 9);
    const double smlnum = safmin / eps, bignum = 1.0 / smlnum;
    const double rmin = std::sqrt(smlnum), rmax = std::min(std::sqrt(bignum), 1.0 / std::sqrt(std::sqrt(safmin)));
    double anrm = 0.0;
    bool nan = false;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i <= j; ++i) {
            const double v = std::fabs(a[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * lda]);
            nan = nan || std::isnan(v);
            anrm = std::max(anrm, v);
        }
    if (n <= 1 || ieeeok != 1 || nan || (anrm > 0.0 && anrm < rmin) || anrm > rmax)
        return plain();

    // dsyevr's own steps and workspace: tau, d, e, the copies of d and e
    // for dstemr, then its work; dormtr's work from e on. The reduction is
    // 4/3 n^3 of the operations, the back transformation 2 n^3.
    const auto un = static_cast<std::size_t>(n);
    const auto work = scratch<double>(lwork);
    const auto iwork = scratch<int>(liwork);
    double *tau = work.get(), *d = tau + un, *e = d + un, *dd = e + un, *ee = dd + un, *wk = ee + un;
    constexpr double reduction = 0.4;
    std::function<bool(double)> reducing;
    if (goon)
        reducing = [&goon](double done) { return goon(reduction * done); };
    info = sytrdpanels(n, a, lda, d, e, tau, reducing, lwork - 5 * n);
    if (info != 0)
        return info;
    std::copy(e, e + (n - 1), ee);
    std::copy(d, d + n, dd);
    int tryrac = abstol <= 2.0 * n * eps ? 1 : 0;
    const int llwork = lwork - 5 * n;
    l.dstemr(&jobz, &range, &n, dd, ee, &vl, &vu, &il, &iu, m, w, z, &ldz, &n, isuppz, &tryrac, wk, &llwork,
             iwork.get(), &liwork, &info, 1, 1);
    if (info != 0) {
        // Where MRRR fails (tight clusters of values), dsyevr goes on as
        // here: bisection (dstebz, by blocks) and inverse iteration
        // (dstein) on d and e, their work and tags where dsyevr keeps them.
        int nsplit = 0;
        int *ibl = iwork.get(), *isp = ibl + n, *ifl = isp + n, *iwo = ifl + n;
        l.dstebz(&range, "B", &n, &vl, &vu, &il, &iu, &abstol, d, e, m, &nsplit, w, ibl, isp, wk, iwo, &info, 1, 1);
        l.dstein(&n, d, e, m, w, ibl, isp, z, &ldz, wk, iwo, ifl, &info);
    }
    // The back transformation, as dsyevr calls dormtr (its workspace from e
    // on, so the same block of reflectors), a block of columns of z at a
    // time with the block size that workspace gives all n of them: every
    // column is transformed alone, by the same reflectors in the same order.
    // dormql's block of reflectors (dormtr hands it n - 1 rows and
    // reflectors) and the room of its block T (tsize): with a workspace
    // short of n nb + tsize the block is lowered to what fits, for n
    // columns; a block of count columns is given that block's room.
    const int llwrkn = lwork - 2 * n, rows = n - 1, minus = -1, tsize = 65 * 64, nbmax = 64;
    int nbfull = std::min(nbmax, l.ilaenv(&i1, "DORMQL", "LN", &rows, &n, &rows, &minus, 6, 2));
    if (llwrkn < n * nbfull + tsize)
        nbfull = (llwrkn - tsize) / n;
    // With threads the library shares the columns among them its own way,
    // which blocks would not reproduce to the bit: the call goes whole.
    const int columns = librarythreads.load(std::memory_order_relaxed) > 1
                            ? std::max(*m, 1)
                            : std::clamp(static_cast<int>(2e8 / (2.0 * n * n)), 1, n);
    double *wkn = e;
    for (int j0 = 0; j0 < *m; j0 += columns) {
        if (goon && !goon(reduction + (1.0 - reduction) * j0 / *m))
            return LAPACK_STOPPED;
        const int count = std::min(columns, *m - j0);
        const int lw = count == *m ? llwrkn : std::max(count, nbfull * count + tsize);
        if (lw > llwrkn)
            return plain(); // cannot happen: the block's workspace is within the whole's
        int iinfo = 0;
        l.dormtr("L", &uplo, "N", &n, &count, a, &lda, tau, z + static_cast<std::size_t>(j0) * ldz, &ldz, wkn, &lw,
                 &iinfo, 1, 1, 1);
    }
    // Ascending, each vector with its value, as dsyevr leaves them.
    const int result = info;
    for (int j = 0; j + 1 < *m; ++j) {
        int at = -1;
        double lowest = w[j];
        for (int jj = j + 1; jj < *m; ++jj)
            if (w[jj] < lowest) {
                at = jj;
                lowest = w[jj];
            }
        if (at >= 0) {
            w[at] = w[j];
            w[j] = lowest;
            std::swap_ranges(z + static_cast<std::size_t>(at) * ldz, z + static_cast<std::size_t>(at) * ldz + n,
                             z + static_cast<std::size_t>(j) * ldz);
        }
    }
    return result;
}

namespace {

// DLABRD of LAPACK 3.x, its steps in its order from the same BLAS calls,
// asking stop() before each of the nb rows and columns it reduces: the
// bidiagonal reduction's panels of the large matrices take seconds, one
// step (two products with the rest of the matrix) a fraction of that.
// A, X, Y are the panel's submatrix and work blocks as dgebrd hands them.
bool labrd(const Tlibrary &l, int m, int n, int nb, double *a, int lda, double *d, double *e, double *tauq,
           double *taup, double *x, int ldx, double *y, int ldy, const std::function<bool()> &stop) {
    const auto A = [a, lda](int r, int c) { // &A(r, c), 1-based
        return a + static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(lda);
    };
    const auto X = [x, ldx](int r, int c) {
        return x + static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(ldx);
    };
    const auto Y = [y, ldy](int r, int c) {
        return y + static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(ldy);
    };
    const int one = 1;
    const double mone = -1.0, pone = 1.0, zero = 0.0;
    const auto gemv = [&l](const char *t, int rows, int cols, const double *alpha, const double *mat, int ld,
                           const double *v, int incv, const double *beta, double *out, int incout) {
        l.dgemv(t, &rows, &cols, alpha, mat, &ld, v, &incv, beta, out, &incout, 1);
    };
    if (m >= n) {
        // Upper bidiagonal form.
        for (int i = 1; i <= nb; ++i) {
            if (stop())
                return false;
            gemv("N", m - i + 1, i - 1, &mone, A(i, 1), lda, Y(i, 1), ldy, &pone, A(i, i), 1);
            gemv("N", m - i + 1, i - 1, &mone, X(i, 1), ldx, A(1, i), 1, &pone, A(i, i), 1);
            int len = m - i + 1;
            l.dlarfg(&len, A(i, i), A(std::min(i + 1, m), i), &one, &tauq[i - 1]);
            d[i - 1] = *A(i, i);
            if (i < n) {
                *A(i, i) = 1.0;
                gemv("T", m - i + 1, n - i, &pone, A(i, i + 1), lda, A(i, i), 1, &zero, Y(i + 1, i), 1);
                gemv("T", m - i + 1, i - 1, &pone, A(i, 1), lda, A(i, i), 1, &zero, Y(1, i), 1);
                gemv("N", n - i, i - 1, &mone, Y(i + 1, 1), ldy, Y(1, i), 1, &pone, Y(i + 1, i), 1);
                gemv("T", m - i + 1, i - 1, &pone, X(i, 1), ldx, A(i, i), 1, &zero, Y(1, i), 1);
                gemv("T", i - 1, n - i, &mone, A(1, i + 1), lda, Y(1, i), 1, &pone, Y(i + 1, i), 1);
                len = n - i;
                l.dscal(&len, &tauq[i - 1], Y(i + 1, i), &one);
                gemv("N", n - i, i, &mone, Y(i + 1, 1), ldy, A(i, 1), lda, &pone, A(i, i + 1), lda);
                gemv("T", i - 1, n - i, &mone, A(1, i + 1), lda, X(i, 1), ldx, &pone, A(i, i + 1), lda);
                l.dlarfg(&len, A(i, i + 1), A(i, std::min(i + 2, n)), &lda, &taup[i - 1]);
                e[i - 1] = *A(i, i + 1);
                *A(i, i + 1) = 1.0;
                gemv("N", m - i, n - i, &pone, A(i + 1, i + 1), lda, A(i, i + 1), lda, &zero, X(i + 1, i), 1);
                gemv("T", n - i, i, &pone, Y(i + 1, 1), ldy, A(i, i + 1), lda, &zero, X(1, i), 1);
                gemv("N", m - i, i, &mone, A(i + 1, 1), lda, X(1, i), 1, &pone, X(i + 1, i), 1);
                gemv("N", i - 1, n - i, &pone, A(1, i + 1), lda, A(i, i + 1), lda, &zero, X(1, i), 1);
                gemv("N", m - i, i - 1, &mone, X(i + 1, 1), ldx, X(1, i), 1, &pone, X(i + 1, i), 1);
                len = m - i;
                l.dscal(&len, &taup[i - 1], X(i + 1, i), &one);
            }
        }
        return true;
    }
    // Lower bidiagonal form.
    for (int i = 1; i <= nb; ++i) {
        if (stop())
            return false;
        gemv("N", n - i + 1, i - 1, &mone, Y(i, 1), ldy, A(i, 1), lda, &pone, A(i, i), lda);
        gemv("T", i - 1, n - i + 1, &mone, A(1, i), lda, X(i, 1), ldx, &pone, A(i, i), lda);
        int len = n - i + 1;
        l.dlarfg(&len, A(i, i), A(i, std::min(i + 1, n)), &lda, &taup[i - 1]);
        d[i - 1] = *A(i, i);
        if (i < m) {
            *A(i, i) = 1.0;
            gemv("N", m - i, n - i + 1, &pone, A(i + 1, i), lda, A(i, i), lda, &zero, X(i + 1, i), 1);
            gemv("T", n - i + 1, i - 1, &pone, Y(i, 1), ldy, A(i, i), lda, &zero, X(1, i), 1);
            gemv("N", m - i, i - 1, &mone, A(i + 1, 1), lda, X(1, i), 1, &pone, X(i + 1, i), 1);
            gemv("N", i - 1, n - i + 1, &pone, A(1, i), lda, A(i, i), lda, &zero, X(1, i), 1);
            gemv("N", m - i, i - 1, &mone, X(i + 1, 1), ldx, X(1, i), 1, &pone, X(i + 1, i), 1);
            len = m - i;
            l.dscal(&len, &taup[i - 1], X(i + 1, i), &one);
            gemv("N", m - i, i - 1, &mone, A(i + 1, 1), lda, Y(i, 1), ldy, &pone, A(i + 1, i), 1);
            gemv("N", m - i, i, &mone, X(i + 1, 1), ldx, A(1, i), 1, &pone, A(i + 1, i), 1);
            l.dlarfg(&len, A(i + 1, i), A(std::min(i + 2, m), i), &one, &tauq[i - 1]);
            e[i - 1] = *A(i + 1, i);
            *A(i + 1, i) = 1.0;
            gemv("T", m - i, n - i, &pone, A(i + 1, i + 1), lda, A(i + 1, i), 1, &zero, Y(i + 1, i), 1);
            gemv("T", m - i, i - 1, &pone, A(i + 1, 1), lda, A(i + 1, i), 1, &zero, Y(1, i), 1);
            gemv("N", n - i, i - 1, &mone, Y(i + 1, 1), ldy, Y(1, i), 1, &pone, Y(i + 1, i), 1);
            gemv("T", m - i, i, &pone, X(i + 1, 1), ldx, A(i + 1, i), 1, &zero, Y(1, i), 1);
            gemv("T", i, n - i, &mone, A(1, i + 1), lda, Y(1, i), 1, &pone, Y(i + 1, i), 1);
            len = n - i;
            l.dscal(&len, &tauq[i - 1], Y(i + 1, i), &one);
        } else {
            tauq[i - 1] = 0.0;
        }
    }
    return true;
}

// DORMQR (rows false) or DORMLQ (rows true) of LAPACK 3.x on the whole of
// C, their blocked loop taken here: a block of nb reflectors at a time, its
// triangular factor by DLARFT and its application by DLARFB, in their order,
// with stop() asked before each block. The same calls as theirs, so the
// same numbers; a block costs one pass over C. Where they would take their
// unblocked code (fewer reflectors than a block) the routine itself is
// called. Dividing C instead would form every factor again for each piece
// of it: the back transformations of a 2000 x 3000 SVD took 2 to 5 times as
// long that way.
int applysteps(const Tlibrary &l, bool rows, char side, char trans, int m, int n, int k, const double *a, int lda,
               const double *tau, double *c, int ldc, const std::function<bool()> &stop) {
    if (m <= 0 || n <= 0 || k <= 0)
        return 0;
    const bool left = side == 'L', notran = trans == 'N';
    const int nq = left ? m : n, nw = std::max(1, left ? n : m);
    const char opts[3] = {side, trans, '\0'};
    const int one = 1, minus = -1;
    const char *name = rows ? "DORMLQ" : "DORMQR";
    const int nbmax = 64;
    // The block size they take with the workspace they ask for (their
    // smallest block, 2, applies only to a workspace too small for it).
    const int nb = std::min(nbmax, l.ilaenv(&one, name, opts, &m, &n, &k, &minus, 6, 2));
    if (nb < 2 || nb >= k) {
        if (stop())
            return LAPACK_STOPPED;
        int info = 0, lwork = -1;
        double query = 0.0;
        const auto call = rows ? l.dormlq : l.dormqr;
        call(&side, &trans, &m, &n, &k, a, &lda, tau, c, &ldc, &query, &lwork, &info, 1, 1);
        if (info != 0)
            return info;
        lwork = workspace(query);
        const auto work = scratch<double>(lwork);
        call(&side, &trans, &m, &n, &k, a, &lda, tau, c, &ldc, work.get(), &lwork, &info, 1, 1);
        return info;
    }
    const int ldt = nbmax + 1;
    const auto t = scratch<double>(ldt * nbmax);
    const auto work = scratch<double>(nw * nb);
    const auto A = [a, lda](int r, int col) {
        return a + static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(col - 1) * static_cast<std::size_t>(lda);
    };
    const auto C = [c, ldc](int r, int col) {
        return c + static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(col - 1) * static_cast<std::size_t>(ldc);
    };
    // Forward for Q^T from the left or Q from the right (DORMQR), for Q from
    // the left or Q^T from the right (DORMLQ); backward otherwise.
    const bool forward = rows ? (left == notran) : (left != notran);
    const int i1 = forward ? 1 : ((k - 1) / nb) * nb + 1, i3 = forward ? nb : -nb;
    const char store = rows ? 'R' : 'C';
    const char apply = rows ? (notran ? 'T' : 'N') : trans;
    for (int i = i1; forward ? i <= k : i >= 1; i += i3) {
        if (stop())
            return LAPACK_STOPPED;
        const int ib = std::min(nb, k - i + 1);
        const int len = nq - i + 1;
        l.dlarft("F", &store, &len, &ib, A(i, i), &lda, tau + i - 1, t.get(), &ldt, 1, 1);
        const int mi = left ? m - i + 1 : m, ni = left ? n : n - i + 1;
        double *ci = left ? C(i, 1) : C(1, i);
        l.dlarfb(&side, &apply, "F", &store, &mi, &ni, &ib, A(i, i), &lda, t.get(), &ldt, ci, &ldc, work.get(), &nw,
                 1, 1, 1, 1);
    }
    return 0;
}

} // namespace

int dormqrsteps(char side, char trans, int m, int n, int k, const double *a, int lda, const double *tau, double *c,
                int ldc, const std::function<bool()> &stop) {
    const Tlibrary &l = library();
    if (!l.ok)
        return LAPACK_MISSING;
    const std::function<bool()> never = [] { return false; };
    return applysteps(l, false, side, trans, m, n, k, a, lda, tau, c, ldc, stop ? stop : never);
}

int dgesddsteps(int m, int n, double *a, int lda, double *s, double *u, int ldu, double *vt, int ldvt,
                const std::function<bool(double)> &goon) {
    const Tlibrary &l = library();
    if (!l.ok)
        return LAPACK_MISSING;
    const int k = std::min(m, n);
    if (k <= 0)
        return 0;
    const auto at = [a, lda](int r, int c) -> double & { // A(r, c), 1-based
        return a[static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(lda)];
    };
    // Shares of the work: the reduction to a half, the bidiagonal SVD to
    // 0.6, the back transformations the rest.
    double done = 0.0;
    const auto stop = [&goon, &done] { return goon && !goon(done); };

    // dgesdd's scaling of a matrix whose largest element lies outside
    // [smlnum, bignum], made here by a power of two, so that it is exact.
    double anrm = 0.0;
    for (int c = 1; c <= n; ++c)
        for (int r = 1; r <= m; ++r) {
            const double v = std::fabs(at(r, c));
            if (!(v <= std::numeric_limits<double>::max()))
                return -4; // dgesdd's answer to a NaN
            anrm = std::max(anrm, v);
        }
    const double smlnum = std::sqrt(std::numeric_limits<double>::min()) / std::numeric_limits<double>::epsilon();
    const double bignum = 1.0 / smlnum;
    int scale = 0;
    if (anrm > 0.0 && (anrm < smlnum || anrm > bignum)) {
        scale = std::ilogb(anrm);
        const double f = std::ldexp(1.0, -scale);
        for (int c = 1; c <= n; ++c)
            for (int r = 1; r <= m; ++r)
                at(r, c) *= f;
    }

    // dgebrd, panel by panel as it takes them (block size and crossover
    // from ILAENV), each panel by labrd, then the two products that update
    // the rest, then DGEBD2 on the last block.
    const auto kk = static_cast<std::size_t>(k);
    std::vector<double> e(kk), tauq(kk), taup(kk);
    const int one = 1, minus = -1, three = 3;
    const double mone = -1.0, pone = 1.0;
    int nb = std::max(1, l.ilaenv(&one, "DGEBRD", " ", &m, &n, &minus, &minus, 6, 1));
    int nx = k;
    if (nb > 1 && nb < k)
        nx = std::max(nb, l.ilaenv(&three, "DGEBRD", " ", &m, &n, &minus, &minus, 6, 1));
    {
        const auto work = scratch<double>((m + n) * std::max(nb, 1) + m + n);
        double *x = work.get();
        double *y = work.get() + static_cast<std::size_t>(m) * static_cast<std::size_t>(nb);
        const std::function<bool()> ask = stop;
        int i = 1;
        for (; i <= k - nx; i += nb) {
            done = 0.5 * (1.0 - std::pow(1.0 - static_cast<double>(i - 1) / k, 2.0));
            if (!labrd(l, m - i + 1, n - i + 1, nb, &at(i, i), lda, s + i - 1, e.data() + i - 1,
                       tauq.data() + i - 1, taup.data() + i - 1, x, m, y, n, ask))
                return LAPACK_STOPPED;
            const int mr = m - i - nb + 1, nr = n - i - nb + 1;
            l.dgemm("N", "T", &mr, &nr, &nb, &mone, &at(i + nb, i), &lda, y + nb, &n, &pone, &at(i + nb, i + nb),
                    &lda, 1, 1);
            if (stop())
                return LAPACK_STOPPED;
            l.dgemm("N", "N", &mr, &nr, &nb, &mone, x + nb, &m, &at(i, i + nb), &lda, &pone, &at(i + nb, i + nb),
                    &lda, 1, 1);
            for (int j = i; j <= i + nb - 1; ++j) {
                at(j, j) = s[j - 1];
                if (m >= n)
                    at(j, j + 1) = e[static_cast<std::size_t>(j - 1)];
                else
                    at(j + 1, j) = e[static_cast<std::size_t>(j - 1)];
            }
        }
        if (stop())
            return LAPACK_STOPPED;
        const int mr = m - i + 1, nr = n - i + 1;
        int info = 0;
        l.dgebd2(&mr, &nr, &at(i, i), &lda, s + i - 1, e.data() + i - 1, tauq.data() + i - 1, taup.data() + i - 1,
                 work.get(), &info);
        if (info != 0)
            return info;
    }

    // The bidiagonal SVD (divide and conquer) into the leading k x k blocks
    // of U and V^T, the rest of them zero, as dgesdd's path for a matrix not
    // much taller or wider than square.
    done = 0.5;
    if (stop())
        return LAPACK_STOPPED;
    for (int c = 0; c < k; ++c)
        std::fill(u + static_cast<std::size_t>(c) * static_cast<std::size_t>(ldu),
                  u + static_cast<std::size_t>(c) * static_cast<std::size_t>(ldu) + m, 0.0);
    for (int c = 0; c < n; ++c)
        std::fill(vt + static_cast<std::size_t>(c) * static_cast<std::size_t>(ldvt),
                  vt + static_cast<std::size_t>(c) * static_cast<std::size_t>(ldvt) + k, 0.0);
    {
        const char uplo = m >= n ? 'U' : 'L';
        const auto work = scratch<double>(3 * k * k + 4 * k);
        const auto iwork = scratch<int>(8 * k);
        double q = 0.0;
        int iq = 0, info = 0;
        l.dbdsdc(&uplo, "I", &k, s, e.data(), u, &ldu, vt, &ldvt, &q, &iq, work.get(), iwork.get(), &info, 1, 1);
        if (info != 0)
            return info;
    }

    // U = Q U_B and V^T = V_B^T P^T, as dormbr takes them (through DORMQR
    // and DORMLQ, on all but the first row or column where the reflectors
    // are one fewer than the order), a block of reflectors at a time.
    done = 0.6;
    const std::function<bool()> ask = stop;
    int info = 0;
    if (m >= n)
        info = applysteps(l, false, 'L', 'N', m, k, n, a, lda, tauq.data(), u, ldu, ask);
    else
        info = applysteps(l, false, 'L', 'N', m - 1, k, m - 1, &at(2, 1), lda, tauq.data(), u + 1, ldu, ask);
    if (info != 0)
        return info;
    done = 0.8;
    if (n > m)
        info = applysteps(l, true, 'R', 'N', k, n, m, a, lda, taup.data(), vt, ldvt, ask);
    else
        info = applysteps(l, true, 'R', 'N', k, n - 1, n - 1, &at(1, 2), lda, taup.data(),
                          vt + static_cast<std::size_t>(ldvt), ldvt, ask);
    if (info != 0)
        return info;
    if (scale != 0)
        for (int j = 0; j < k; ++j)
            s[j] = std::ldexp(s[j], scale);
    return 0;
}

int dgetrf(int m, int n, double *a, int lda, int *ipiv) {
    const Tlibrary &l = library();
    if (!l.ok)
        return LAPACK_MISSING;
    int info = 0;
    l.dgetrf(&m, &n, a, &lda, ipiv, &info);
    return info;
}

int dgetri(int n, double *a, int lda, const int *ipiv) {
    const Tlibrary &l = library();
    if (!l.ok)
        return LAPACK_MISSING;
    int info = 0, lwork = -1;
    double query = 0.0;
    l.dgetri(&n, a, &lda, ipiv, &query, &lwork, &info);
    if (info != 0)
        return info;
    lwork = workspace(query);
    const auto work = scratch<double>(lwork);
    l.dgetri(&n, a, &lda, ipiv, work.get(), &lwork, &info);
    return info;
}

int dsterf(int n, double *d, double *e) {
    const Tlibrary &l = library();
    if (!l.ok)
        return LAPACK_MISSING;
    int info = 0;
    l.dsterf(&n, d, e, &info);
    return info;
}

int dstevr(char jobz, char range, int n, double *d, double *e, double vl, double vu, int il, int iu, double abstol,
           int *m, double *w, double *z, int ldz, int *isuppz) {
    const Tlibrary &l = library();
    if (!l.ok)
        return LAPACK_MISSING;
    int info = 0, lwork = -1, liwork = -1, iquery = 0;
    double query = 0.0;
    l.dstevr(&jobz, &range, &n, d, e, &vl, &vu, &il, &iu, &abstol, m, w, z, &ldz, isuppz, &query, &lwork, &iquery,
             &liwork, &info, 1, 1);
    if (info != 0)
        return info;
    lwork = workspace(query);
    liwork = std::max(1, iquery);
    const auto work = scratch<double>(lwork);
    const auto iwork = scratch<int>(liwork);
    l.dstevr(&jobz, &range, &n, d, e, &vl, &vu, &il, &iu, &abstol, m, w, z, &ldz, isuppz, work.get(), &lwork,
             iwork.get(), &liwork, &info, 1, 1);
    return info;
}

int dormtr(char side, char uplo, char trans, int m, int n, double *a, int lda, const double *tau, double *c, int ldc) {
    const Tlibrary &l = library();
    if (!l.ok)
        return LAPACK_MISSING;
    int info = 0, lwork = -1;
    double query = 0.0;
    l.dormtr(&side, &uplo, &trans, &m, &n, a, &lda, tau, c, &ldc, &query, &lwork, &info, 1, 1, 1);
    if (info != 0)
        return info;
    lwork = workspace(query);
    const auto work = scratch<double>(lwork);
    l.dormtr(&side, &uplo, &trans, &m, &n, a, &lda, tau, c, &ldc, work.get(), &lwork, &info, 1, 1, 1);
    return info;
}

} // namespace lapack
