// The LAPACK routines of the large decompositions, from the system's OpenBLAS,
// loaded on first use instead of at start-up (internal to the library).
//
// Why loaded late: OpenBLAS built with its own threads starts a pool of one
// thread per core as soon as it is loaded, and those threads spin for a while
// before they sleep: linked in the ordinary way that cost every start of the
// program a third of a CPU-second for nothing. Here the library is opened
// with OPENBLAS_NUM_THREADS=1 in the environment (set by prepare), so it
// starts no pool; threads are created by the library only when a call large
// enough to want them first asks for more (Tblasthreads).
//
// Conventions: the routines are LAPACK's own (Fortran, column-major, 1-based
// in the Fortran sense, 32-bit integers as Debian's OpenBLAS has them); each
// wrapper does the workspace query itself and returns LAPACK's info, or
// LAPACK_MISSING when the library could not be loaded. Callers check
// available() first and keep their own routines for that case.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <shared_mutex>

namespace lapack {

inline constexpr int LAPACK_MISSING = -1000;
// The caller's goon said stop (dsytrdpanels).
inline constexpr int LAPACK_STOPPED = -1001;

// Puts OPENBLAS_NUM_THREADS=1 into the environment (noting a value the user
// set there as the most threads to use), so the library, whenever it is
// loaded, starts without a thread pool, and a short OPENBLAS_THREAD_TIMEOUT
// (unless the user set one), so its threads sleep soon after a call. The program's main calls it first,
// while it has a single thread; the loader calls it too (a no-op the second
// time) for the test and benchmark programs.
void prepare();

// Whether the library is loaded; loads it on the first call. Thread-safe.
bool available();

// Whether the library is in this process already, without loading it (for
// the tests of the late loading).
bool loaded();

// The library's threading: 0 a build without threads, 1 its own pthreads,
// 2 OpenMP; -1 when it could not be loaded.
int parallelkind();

// Threads for a call of about `work` floating-point operations:
// - below threadedmin() one thread, as every small decomposition runs;
// - from there as many as the machine has free cores now: the cores we may
//   run on (or the user's OPENBLAS_NUM_THREADS) less the other tasks that
//   are running. A thread pool on an oversubscribed machine waits for its
//   slowest, descheduled member at every step and ran 10 to 60 times slower
//   than one thread (measured with a busy machine), so threads are only
//   taken where they are free. Pure function of its arguments.
int threadsfor(double work, double threadedmin, int cores, int othersrunning);

// The work from which a call may take threads (see linalg_bench.cpp), and
// its setter for tests and benchmarks.
double threadedmin();
void setthreadedmin(double work);

// Forces every call to take exactly n threads (tests and benchmarks run the
// same decomposition with 1 and with 8); 0 returns to the rule above.
void setthreads(int n);
int forcedthreads();

// Holds the library's thread count for one call. One-threaded calls run side
// by side (the count is 1 for all of them); a multi-threaded call waits for
// them, has the library to itself, and sets the count back to 1 after.
class Tblasthreads {
  public:
    explicit Tblasthreads(double work);
    ~Tblasthreads();
    Tblasthreads(const Tblasthreads &) = delete;
    Tblasthreads &operator=(const Tblasthreads &) = delete;
    int count() const { return count_; }

  private:
    int count_ = 1;
    std::shared_lock<std::shared_mutex> shared_;
    std::unique_lock<std::shared_mutex> exclusive_;
};

// A block of doubles for a column-major copy handed to LAPACK, left
// uninitialised (the copy writes every element before it is read). It comes
// from the ordinary heap, which hands the same pages to the next
// decomposition of the same size, where a fresh block would be faulted in
// page by page (in a virtual machine an 8 MB block took 48 ms that way);
// a large one is aligned and advised for huge pages as the arrays are
// (numlib/bigallocator.h), so even its first use maps in a few faults.
class Tcolumnblock {
  public:
    explicit Tcolumnblock(std::size_t n);
    ~Tcolumnblock();
    Tcolumnblock(const Tcolumnblock &) = delete;
    Tcolumnblock &operator=(const Tcolumnblock &) = delete;
    double *data() const { return data_; }

  private:
    void *raw_ = nullptr;
    double *data_ = nullptr;
};

// Eigen-decomposition of a symmetric matrix (MRRR), all values and vectors.
int dsyevr(char jobz, char range, char uplo, int n, double *a, int lda, double vl, double vu, int il, int iu,
           double abstol, int *m, double *w, double *z, int ldz, int *isuppz);
// dsyevr with JOBZ = 'V', RANGE = 'A', UPLO = 'U', ABSTOL = 0 (every value
// and vector), by the steps dsyevr takes: dsytrd's reduction panel by panel
// (dsytrdpanels, with the block size dsyevr's workspace gives it), the
// tridiagonal MRRR (dstemr, O(n^2)), and dormtr's back transformation a
// block of vectors at a time with the block of reflectors dsyevr's
// workspace gives (on one thread; with more the library shares the vectors
// among its threads its own way, and the transformation goes whole, as the
// reduction's updates do), then dsyevr's ordering. The same numbers as
// dsyevr, bit for bit. goon is asked with the share of the work done (0..1) before
// each column of the reduction and each block of vectors; false ends the
// run with LAPACK_STOPPED, the outputs unfinished. A matrix dsyevr would
// scale first (largest magnitude below about 1e-146 or above 8e76) and
// the orders below 2 go to dsyevr whole. Where dstemr fails (tight
// clusters of values) the run goes on as dsyevr's does, by bisection and
// inverse iteration (dstebz, dstein: not stepped), and the info is theirs.
int dsyevrsteps(int n, double *a, int lda, int *m, double *w, double *z, int ldz, int *isuppz,
                const std::function<bool(double)> &goon);
// Divide-and-conquer SVD.
int dgesdd(char jobz, int m, int n, double *a, int lda, double *s, double *u, int ldu, double *vt, int ldvt);
// dgesdd with JOBZ = 'S' (U m x min(m,n), V^T min(m,n) x n) for a matrix
// not much taller or wider than square (below dgesdd's own crossover to a
// QR or LQ factorisation first, 11/6), by the steps dgesdd takes for it:
// the same scaling (by a power of two here), dgebrd's bidiagonal reduction
// panel by panel with DLABRD's steps one row and column at a time, the
// bidiagonal divide and conquer (dbdsdc), and dormbr's back transformations
// a block of reflectors at a time (as dormqrsteps). The same numbers as
// dgesdd to rounding. goon is asked with the share of the work done (0..1)
// before each step: before every row and column of the reduction, between
// its trailing products, before dbdsdc and before each block of reflectors
// of the back transformations;
// false ends the run with LAPACK_STOPPED, the outputs unfinished. The one
// step it cannot divide is dbdsdc, about a quarter of the whole at
// 2000 x 3000.
int dgesddsteps(int m, int n, double *a, int lda, double *s, double *u, int ldu, double *vt, int ldvt,
                const std::function<bool(double)> &goon);
// QR factorisation (Householder, blocked): R in the upper triangle, the
// reflectors below it and in tau.
int dgeqrf(int m, int n, double *a, int lda, double *tau);
// Applies the orthogonal matrix of dgeqrf (or its transpose) from either side.
int dormqr(char side, char trans, int m, int n, int k, const double *a, int lda, const double *tau, double *c,
           int ldc);
// dormqr by its own blocked loop, with stop() asked before each block of
// reflectors (a pass over C each): the same calls in the same order, so the
// same numbers. An empty stop never stops.
int dormqrsteps(char side, char trans, int m, int n, int k, const double *a, int lda, const double *tau, double *c,
                int ldc, const std::function<bool()> &stop);
// Householder reduction of a symmetric matrix to tridiagonal form.
int dsytrd(char uplo, int n, double *a, int lda, double *d, double *e, double *tau);
// dsytrd's reduction of the upper triangle taken by the program, panel by
// panel as dsytrd itself takes it (its block size and crossover from
// ILAENV; per panel DLATRD's steps, column by column from the same BLAS
// calls, then DSYR2K on the rest; DSYTD2 on the last block), so the results
// are dsytrd's bit for bit. Before each column and before the last block
// goon is asked with the share of the work done (0..1: one less the cube of
// the order left); false ends the reduction with LAPACK_STOPPED, a and the
// outputs unfinished. Why by column: at an order of 10^4 the whole call
// takes one to several minutes and a panel of 32 columns seconds, a column
// (one product with the symmetric block) a tenth of a second or less.
int dsytrdpanels(int n, double *a, int lda, double *d, double *e, double *tau, const std::function<bool(double)> &goon);
// The columns of a piece of dsytrdpanels' update of the rest after each panel
// (1024: at an order of 10^4 a piece is a fifth of a second, the whole
// update a second), and its setter for the tests.
int syr2kpiececolumns();
void setsyr2kpiececolumns(int columns);
// All eigenvalues of a symmetric tridiagonal matrix (root-free QR).
int dsterf(int n, double *d, double *e);
// Selected eigenvalues and vectors of a symmetric tridiagonal matrix (MRRR).
int dstevr(char jobz, char range, int n, double *d, double *e, double vl, double vu, int il, int iu, double abstol,
           int *m, double *w, double *z, int ldz, int *isuppz);
// LU factorisation with partial pivoting (row interchanges in ipiv[0..min(m,n)-1],
// 1-based); info k > 0 for an exactly zero U(k, k).
int dgetrf(int m, int n, double *a, int lda, int *ipiv);
// The inverse of a matrix from its dgetrf factors, in their place.
int dgetri(int n, double *a, int lda, const int *ipiv);
// Applies the orthogonal matrix of dsytrd.
int dormtr(char side, char uplo, char trans, int m, int n, double *a, int lda, const double *tau, double *c, int ldc);

} // namespace lapack
