/*
 * Keeps a shared count of start failures to simulate, which threadstartfaulted uses up one by one.
 */
#include "platform/threadstart.h"

namespace {
std::atomic<int> startfaults{0};
}

void setthreadstartfault(int count) { startfaults.store(count, std::memory_order_relaxed); }

bool threadstartfaulted() {
    int left = startfaults.load(std::memory_order_relaxed);
    // A failed exchange reloads left, so racing threads never take the count below 0.
    while (left > 0)
        if (startfaults.compare_exchange_weak(left, left - 1, std::memory_order_relaxed))
            return true;
    return false;
}

void throwthreadstartfailure() {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "thread start");
}
