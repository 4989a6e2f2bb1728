// The allocator of the arrays' storage: small blocks come from the ordinary
// heap; a block of kbigblock bytes or more (a distance matrix of some
// hundreds of rows, a long data column) is aligned to 2 MiB and, on Linux,
// marked for transparent huge pages.
//
// Why: a fresh block is mapped page by page as it is first written. On 4 KiB
// pages a 2000 x 2000 matrix takes 8,000 page faults, and in a virtual
// machine each costs tens of microseconds, which is more than the
// clustering that fills the matrix. Huge pages map it in 16 faults, and a
// walk down a column (a stride of one row) then stays within a few TLB
// entries. Where the kernel gives no huge page the advice is ignored and the
// block behaves as any other; the values are never affected.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

inline constexpr std::size_t kbigblock = std::size_t{4} << 20; // 4 MiB
inline constexpr std::size_t khugepage = std::size_t{2} << 20; // 2 MiB

template <class T> struct Tbigallocator {
    using value_type = T;

    Tbigallocator() = default;
    template <class U> constexpr Tbigallocator(const Tbigallocator<U> &) noexcept {}

    T *allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kbigblock)
            return std::allocator<T>().allocate(n);
        void *p = ::operator new(bytes, std::align_val_t{khugepage});
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        // Advice only: a refusal leaves ordinary pages.
        madvise(p, bytes - bytes % khugepage, MADV_HUGEPAGE);
#endif
        return static_cast<T *>(p);
    }

    void deallocate(T *p, std::size_t n) noexcept {
        if (n * sizeof(T) < kbigblock) {
            std::allocator<T>().deallocate(p, n);
            return;
        }
        ::operator delete(p, std::align_val_t{khugepage});
    }

    template <class U> bool operator==(const Tbigallocator<U> &) const noexcept { return true; }
};

// A std::vector whose large blocks take huge pages.
template <class T> using Tbigvector = std::vector<T, Tbigallocator<T>>;

// The same, but resize() leaves new elements of a trivial type unwritten,
// for a work matrix that is filled whole right after: a first write made by
// the (parallel) fill rather than by a zeroing pass maps each page once, on
// the thread that fills it.
template <class T> struct Tbigrawallocator : Tbigallocator<T> {
    template <class U> struct rebind {
        using other = Tbigrawallocator<U>;
    };
    Tbigrawallocator() = default;
    template <class U> constexpr Tbigrawallocator(const Tbigrawallocator<U> &) noexcept {}

    template <class U> void construct(U *p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void *>(p)) U;
    }
    template <class U, class... A> void construct(U *p, A &&...args) {
        ::new (static_cast<void *>(p)) U(std::forward<A>(args)...);
    }
};
template <class T> using Tbigrawvector = std::vector<T, Tbigrawallocator<T>>;
