#include "platform/outofmemory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/dialogs.h"

#if defined(__unix__)
#include <sys/mman.h>
#endif

namespace {

// Enough for a message box and the views' refresh after a failure.
constexpr std::size_t reservebytes = std::size_t{8} << 20;

std::atomic<void *> reserve{nullptr};

// Straight from the system and back to it: a block of the allocator's own
// could stay with the allocator when freed, and the memory a failure lacks
// would not come back.
void *takeblock() noexcept {
#if defined(__unix__)
    void *p = ::mmap(nullptr, reservebytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
#else
    return std::malloc(reservebytes);
#endif
}

void giveblock(void *p) noexcept {
#if defined(__unix__)
    ::munmap(p, reservebytes);
#else
    std::free(p);
#endif
}

} // namespace

void keepmemoryreserve() noexcept {
    if (reserve.load())
        return;
    void *p = takeblock();
    if (!p)
        return;
    // Written, so that the pages are the process's and not a promise.
    std::memset(p, 1, reservebytes);
    void *none = nullptr;
    if (!reserve.compare_exchange_strong(none, p))
        giveblock(p);
}

bool releasememoryreserve() noexcept {
    void *p = reserve.exchange(nullptr);
    if (!p)
        return false;
    giveblock(p);
    return true;
}

bool memoryreserveheld() noexcept { return reserve.load() != nullptr; }

std::size_t memoryreservebytes() noexcept { return reservebytes; }

void outofmemory() noexcept {
    releasememoryreserve();
    dialogs().outofmemory();
}

void outofmemory(const char *what, const std::string &name) noexcept {
    releasememoryreserve();
    try {
        dialogs().error(std::string("Not enough memory ") + what + name);
    } catch (...) {
        dialogs().outofmemory();
    }
}
