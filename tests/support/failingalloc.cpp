// The program's operator new and delete, on malloc and free, counting the
// allocations that the seam of failingalloc.h is armed for.
#include "support/failingalloc.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <link.h>
#include <pthread.h>

namespace {

// The seam's state, shared by the operators below and the functions of failalloc. It is atomic
// because allocations arrive from any thread, and constant-initialized, so an allocation made
// before main finds the seam off.
std::atomic<bool> armed{false};
std::atomic<bool> didfire{false};
std::atomic<long> remaining{0};
std::atomic<long> failsleft{0};
std::atomic<long> seen{0};
std::atomic<int> mode{0};
pthread_t caller{};

// The code of the Qt libraries loaded, while allocations from there are
// spared.
struct Tcoderange {
    std::uintptr_t from, to;
};
// A fixed table, so that recording a range allocates nothing; ranges past the 64th are dropped,
// and allocations from them count like the program's own.
constexpr int maxranges = 64;
Tcoderange qtcode[maxranges];
std::atomic<int> qtranges{0};
std::atomic<int> sparing{0};

// Callback of dl_iterate_phdr, run once per loaded object; it returns 0 in every case because
// another value would end the walk.
int addqtcode(dl_phdr_info *info, std::size_t, void *) {
    if (!info->dlpi_name || !std::strstr(info->dlpi_name, "libQt6"))
        return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &h = info->dlpi_phdr[i];
        const int n = qtranges.load(std::memory_order_relaxed);
        if (h.p_type != PT_LOAD || !(h.p_flags & PF_X) || n == maxranges)
            continue;
        // Segment addresses are relative to the load base: base 0x70000 with p_vaddr 0x1000 and
        // p_memsz 0x500 gives 0x71000 up to, not including, 0x71500.
        const std::uintptr_t from = info->dlpi_addr + h.p_vaddr;
        qtcode[n] = {from, from + h.p_memsz};
        qtranges.store(n + 1, std::memory_order_relaxed);
    }
    return 0;
}

// Looks only at the immediate caller of operator new, so program code that Qt calls back still
// counts.
bool fromqt(const void *from) {
    if (sparing.load(std::memory_order_relaxed) == 0)
        return false;
    const auto at = reinterpret_cast<std::uintptr_t>(from);
    const int n = qtranges.load(std::memory_order_acquire);
    for (int i = 0; i < n; ++i)
        if (at >= qtcode[i].from && at < qtcode[i].to)
            return true;
    return false;
}

// True when this allocation is the one to fail.
bool failnow(const void *from) {
    if (!armed.load(std::memory_order_relaxed))
        return false;
    if (fromqt(from))
        return false;
    const auto m = static_cast<failalloc::Tthreads>(mode.load(std::memory_order_relaxed));
    const bool mine = pthread_equal(pthread_self(), caller) != 0;
    if ((m == failalloc::Tthreads::caller && !mine) || (m == failalloc::Tthreads::others && mine))
        return false;
    // Reached only by allocations that passed the filters above, so spared ones and other threads'
    // move no counter. With k = 3 and count = 2, remaining yields 3, 2, 1, 0: the first two pass,
    // the third and fourth fail, and the fourth turns the seam off with seen at 4.
    seen.fetch_add(1, std::memory_order_relaxed);
    if (remaining.fetch_sub(1, std::memory_order_acq_rel) > 1)
        return false;
    // The k-th and those in a row after it.
    if (failsleft.fetch_sub(1, std::memory_order_acq_rel) <= 1)
        armed.store(false, std::memory_order_relaxed);
    didfire.store(true, std::memory_order_relaxed);
    return true;
}

void *allocate(std::size_t n, const void *from) {
    if (failnow(from))
        throw std::bad_alloc();
    // malloc may return null for 0 bytes, which would look like exhausted memory, so at least 1 is
    // asked for.
    if (void *p = std::malloc(n != 0 ? n : 1))
        return p;
    throw std::bad_alloc();
}

void *allocate(std::size_t n, std::align_val_t al, const void *from) {
    if (failnow(from))
        throw std::bad_alloc();
    void *p = nullptr;
    // posix_memalign refuses alignments below the size of a pointer: 4 becomes 8 on a 64-bit
    // machine.
    const auto a = std::max(static_cast<std::size_t>(al), sizeof(void *));
    if (posix_memalign(&p, a, n != 0 ? n : 1) == 0)
        return p;
    throw std::bad_alloc();
}

} // namespace

namespace failalloc {

// Off first and armed last, so the counters are not set up under a live seam. A k or count of 0 or
// less just resets them and leaves it off.
void failat(long k, Tthreads threads, long count) {
    armed.store(false);
    caller = pthread_self();
    mode.store(static_cast<int>(threads));
    seen.store(0);
    didfire.store(false);
    remaining.store(k);
    failsleft.store(count);
    armed.store(k > 0 && count > 0);
}

// didfire stays as it is, so fired() still answers afterwards.
bool disarm() {
    armed.store(false);
    return didfire.load();
}

bool fired() { return didfire.load(); }

long counted() { return seen.load(); }

Tsparingqt::Tsparingqt() {
    // The libraries loaded by now: Qt's are all loaded with the program.
    if (sparing.fetch_add(1) == 0) {
        // Only the outermost of nested scopes rebuilds the table, from empty, or the ranges would
        // pile up twice.
        qtranges.store(0);
        dl_iterate_phdr(addqtcode, nullptr);
    }
}

Tsparingqt::~Tsparingqt() { sparing.fetch_sub(1); }

long sweep(const std::function<void()> &attempt, const std::function<void(long k)> &check, Tthreads threads,
           long step, long lastk, long first) {
    // With first = 1 and step = 3, an attempt of five allocations fails at 1 and 4, completes at
    // 7, and 7 is returned.
    for (long k = first; k <= lastk; k += step) {
        failat(k, threads);
        try {
            attempt();
        } catch (...) {
        }
        // Disarmed before check runs, so that its own allocations cannot fail.
        if (!disarm())
            return k;
        check(k);
    }
    return 0;
}

} // namespace failalloc

// The return address is taken in the operator itself; inside allocate it would point here and not
// at the code that asked.
void *operator new(std::size_t n) { return allocate(n, __builtin_return_address(0)); }
void *operator new[](std::size_t n) { return allocate(n, __builtin_return_address(0)); }
void *operator new(std::size_t n, std::align_val_t al) { return allocate(n, al, __builtin_return_address(0)); }
void *operator new[](std::size_t n, std::align_val_t al) { return allocate(n, al, __builtin_return_address(0)); }
// The exception must be caught here: leaving a noexcept function would end the program.
void *operator new(std::size_t n, const std::nothrow_t &) noexcept {
    try {
        return allocate(n, __builtin_return_address(0));
    } catch (...) {
        return nullptr;
    }
}
void *operator new[](std::size_t n, const std::nothrow_t &) noexcept {
    try {
        return allocate(n, __builtin_return_address(0));
    } catch (...) {
        return nullptr;
    }
}
void *operator new(std::size_t n, std::align_val_t al, const std::nothrow_t &) noexcept {
    try {
        return allocate(n, al, __builtin_return_address(0));
    } catch (...) {
        return nullptr;
    }
}
void *operator new[](std::size_t n, std::align_val_t al, const std::nothrow_t &) noexcept {
    try {
        return allocate(n, al, __builtin_return_address(0));
    } catch (...) {
        return nullptr;
    }
}
// Memory from malloc and posix_memalign alike goes back through free, so every form ignores size
// and alignment.
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
void operator delete(void *p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void *p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void *p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete(void *p, std::align_val_t, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, std::align_val_t, const std::nothrow_t &) noexcept { std::free(p); }
