// Small kernels shared by the decompositions (internal to the library).
#pragma once

#ifdef ZORV_HAVE_LAPACK
#include <mutex>
extern "C" void openblas_set_num_threads(int);
#endif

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

#ifdef ZORV_HAVE_LAPACK
// One OpenBLAS thread per call: the decompositions run inside analyses that
// may themselves run side by side, a busy desktop makes a thread pool wait on
// its slowest member, and a fixed thread count keeps the rounding, and so the
// printed results, the same from run to run.
inline void singlethreadedblas() {
    static std::once_flag once;
    std::call_once(once, [] { openblas_set_num_threads(1); });
}
#endif

} // namespace linalgkernels
