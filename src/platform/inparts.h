// Work on a large buffer (a file of many megabytes read or checked whole)
// split into parts, each on a thread of its own.
#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

#include "platform/cores.h"
#include "platform/threadstart.h"

// The parts of at least `partbytes` that a buffer of `size` bytes is worth
// splitting into, one per core at most; fewer than two means one thread.
inline std::size_t partsfor(std::size_t size, std::size_t partbytes) {
    return std::min<std::size_t>(static_cast<std::size_t>(processcores()), size / partbytes);
}

// Calls part(k) for k = 0 .. parts - 1, each on a thread of its own; the
// calling thread takes part 0, and any part the system has no thread for.
// When a part throws, the parts not yet begun are dropped, and the first
// exception is thrown here once every thread has left its part.
template <class F> void eachpart(std::size_t parts, F part) {
    Tfirstfailure failure;
    auto guarded = [&](std::size_t k) noexcept {
        if (failure.failed())
            return;
        try {
            part(k);
        } catch (...) {
            failure.keep();
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(parts > 1 ? parts - 1 : 0);
    {
        Tjoinall join(helpers);
        std::size_t k = 1;
        while (k < parts && trystartthread(helpers, guarded, k))
            ++k;
        for (std::size_t rest = k; rest < parts; ++rest)
            guarded(rest);
        if (parts > 0)
            guarded(0);
    }
    failure.rethrow();
}
