// Linked into a test program that runs a second time with every LAPACK call
// on the number of threads in ZORV_TEST_BLAS_THREADS (tests/CMakeLists.txt,
// zorv_add_blas_threads_test): the results must not depend on it.
#include <cstdlib>

#include "numlib/lapack.h"

namespace {

const bool forced = [] {
    if (const char *v = std::getenv("ZORV_TEST_BLAS_THREADS"))
        lapack::setthreads(std::atoi(v));
    return true;
}();

} // namespace
