// The program's operator new and delete, on malloc and free, counting the
// allocations that the seam of failingalloc.h is armed for.
#include "support/failingalloc.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <pthread.h>

namespace {

std::atomic<bool> armed{false};
std::atomic<bool> didfire{false};
std::atomic<long> remaining{0};
std::atomic<long> seen{0};
std::atomic<int> mode{0};
pthread_t caller{};

// True when this allocation is the one to fail.
bool failnow() {
    if (!armed.load(std::memory_order_relaxed))
        return false;
    const auto m = static_cast<failalloc::Tthreads>(mode.load(std::memory_order_relaxed));
    const bool mine = pthread_equal(pthread_self(), caller) != 0;
    if ((m == failalloc::Tthreads::caller && !mine) || (m == failalloc::Tthreads::others && mine))
        return false;
    seen.fetch_add(1, std::memory_order_relaxed);
    if (remaining.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return false;
    armed.store(false, std::memory_order_relaxed);
    didfire.store(true, std::memory_order_relaxed);
    return true;
}

void *allocate(std::size_t n) {
    if (failnow())
        throw std::bad_alloc();
    if (void *p = std::malloc(n != 0 ? n : 1))
        return p;
    throw std::bad_alloc();
}

void *allocate(std::size_t n, std::align_val_t al) {
    if (failnow())
        throw std::bad_alloc();
    void *p = nullptr;
    const auto a = std::max(static_cast<std::size_t>(al), sizeof(void *));
    if (posix_memalign(&p, a, n != 0 ? n : 1) == 0)
        return p;
    throw std::bad_alloc();
}

} // namespace

namespace failalloc {

void failat(long k, Tthreads threads) {
    armed.store(false);
    caller = pthread_self();
    mode.store(static_cast<int>(threads));
    seen.store(0);
    didfire.store(false);
    remaining.store(k);
    armed.store(k > 0);
}

bool disarm() {
    armed.store(false);
    return didfire.load();
}

bool fired() { return didfire.load(); }

long counted() { return seen.load(); }

long sweep(const std::function<void()> &attempt, const std::function<void(long k)> &check, Tthreads threads,
           long step, long lastk, long first) {
    for (long k = first; k <= lastk; k += step) {
        failat(k, threads);
        try {
            attempt();
        } catch (...) {
        }
        if (!disarm())
            return k;
        check(k);
    }
    return 0;
}

} // namespace failalloc

void *operator new(std::size_t n) { return allocate(n); }
void *operator new[](std::size_t n) { return allocate(n); }
void *operator new(std::size_t n, std::align_val_t al) { return allocate(n, al); }
void *operator new[](std::size_t n, std::align_val_t al) { return allocate(n, al); }
void *operator new(std::size_t n, const std::nothrow_t &) noexcept {
    try {
        return allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void *operator new[](std::size_t n, const std::nothrow_t &) noexcept {
    try {
        return allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void *operator new(std::size_t n, std::align_val_t al, const std::nothrow_t &) noexcept {
    try {
        return allocate(n, al);
    } catch (...) {
        return nullptr;
    }
}
void *operator new[](std::size_t n, std::align_val_t al, const std::nothrow_t &) noexcept {
    try {
        return allocate(n, al);
    } catch (...) {
        return nullptr;
    }
}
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
