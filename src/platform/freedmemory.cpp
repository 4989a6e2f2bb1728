/*
 * Asks glibc to return unused heap pages; elsewhere does nothing.
 */
#include "platform/freedmemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void givebackfreedmemory() noexcept {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
