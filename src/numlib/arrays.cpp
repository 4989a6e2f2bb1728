/*
 * When checked arrays are defined, reports an out-of-range index on stderr and aborts the program.
 */
#include "numlib/arrays.h"

#include <cstdio>
#include <cstdlib>

#ifdef ZORV_CHECKED_ARRAYS
void zorv_index_failure(const char *where, long long index, long long length) {
    std::fprintf(stderr, "array index %lld out of range 0..%lld in %s\n", index, length - 1, where);
    std::abort();
}
#endif
