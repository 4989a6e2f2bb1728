// Advice that a fresh block from an ordinary allocator (a std::vector of
// texts, a column of the sheet) be mapped in huge pages. A fresh block is
// mapped page by page as it is first written, and in a virtual machine each
// 4 KiB fault costs tens of microseconds: a million-row column of texts is
// 32 MB, thousands of faults, against 16 in 2 MiB pages.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "numlib/bigallocator.h"

// Asks for the whole 2 MiB pages inside [p, p + bytes) as huge pages.
inline void hugepagesinside(void *p, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const auto a = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t b = (a + khugepage - 1) / khugepage * khugepage;
    const std::uintptr_t e = (a + bytes) / khugepage * khugepage;
    if (e > b)
        madvise(reinterpret_cast<void *>(b), e - b, MADV_HUGEPAGE);
#else
    (void)p;
    (void)bytes;
#endif
}

// The whole 2 MiB pages inside [p, p + bytes) of a block of kbigblock bytes
// or more, before it is written; smaller blocks are left alone. Advice only:
// where the kernel refuses, ordinary pages are used and no value changes.
inline void hugepageadvice(void *p, std::size_t bytes) {
    if (bytes >= kbigblock)
        hugepagesinside(p, bytes);
}

// Maps the pages of [p, p + bytes), a part of a block about to be written
// for the first time, in one call instead of a fault per page; the whole
// 2 MiB pages inside it are asked for as huge pages first. Parts under
// 64 KiB are left alone. The contents are not changed; where the kernel
// cannot, the pages are mapped as they are first written, as usual.
inline void prefault(void *p, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes < (std::size_t{64} << 10))
        return;
    hugepagesinside(p, bytes);
#if defined(MADV_POPULATE_WRITE)
    // The pages holding the part: every byte of them belongs to the block's
    // own mapping.
    const auto a = reinterpret_cast<std::uintptr_t>(p);
    constexpr std::uintptr_t page = 4096;
    const std::uintptr_t b = a / page * page;
    const std::uintptr_t e = (a + bytes + page - 1) / page * page;
    madvise(reinterpret_cast<void *>(b), e - b, MADV_POPULATE_WRITE);
#endif
#else
    (void)p;
    (void)bytes;
#endif
}
