// Loops spread over threads, for the numerical routines and the sheet
// commands. Each index is handled by exactly one call of the body, so a body
// that writes only its own results gives the same output on any number of
// threads.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

// Threads worth starting for about `work` elementary operations, one per
// `perthread` of them up to the cores: one below twice that (starting
// threads costs more than it saves).
inline int threadsfor(double work, double perthread = 1.0e5) {
    if (work < 2 * perthread)
        return 1;
    const unsigned hc = std::thread::hardware_concurrency();
    const int cores = hc == 0 ? 1 : static_cast<int>(hc);
    const double byload = work / perthread;
    return byload >= cores ? cores : std::max(1, static_cast<int>(byload));
}

// Calls body(i) for i = 1..n, on `threads` threads that take the next row from
// a shared counter (rows of a triangle differ in length, so a fixed split
// would leave threads idle).
template <class Body> void parallelrows(int32_t n, int threads, Body body) {
    std::atomic<int32_t> next{1};
    auto worker = [&] {
        for (;;) {
            const int32_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i > n)
                break;
            body(i);
        }
    };
    if (threads <= 1 || n < 2) {
        worker();
        return;
    }
    std::vector<std::thread> pool;
    pool.reserve(static_cast<std::size_t>(threads - 1));
    for (int t = 1; t < threads; ++t) {
        // Out of threads: the ones running (and this one) take the rest.
        try {
            pool.emplace_back(worker);
        } catch (...) {
            break;
        }
    }
    worker();
    for (auto &t : pool)
        t.join();
}
