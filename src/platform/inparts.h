// Work on a large buffer (a file of many megabytes read or checked whole)
// split into parts, each on a thread of its own.
#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

#include "platform/cores.h"

// The parts of at least `partbytes` that a buffer of `size` bytes is worth
// splitting into, one per core at most; fewer than two means one thread.
inline std::size_t partsfor(std::size_t size, std::size_t partbytes) {
    return std::min<std::size_t>(static_cast<std::size_t>(processcores()), size / partbytes);
}

// Calls part(k) for k = 0 .. parts - 1, each on a thread of its own; the
// calling thread takes part 0, and any part the system has no thread for.
template <class F> void eachpart(std::size_t parts, F part) {
    std::vector<std::thread> helpers;
    std::size_t k = 1;
    for (; k < parts; ++k) {
        try {
            helpers.emplace_back(part, k);
        } catch (...) {
            break; // out of threads
        }
    }
    for (std::size_t rest = k; rest < parts; ++rest)
        part(rest);
    if (parts > 0)
        part(0);
    for (std::thread &t : helpers)
        t.join();
}
