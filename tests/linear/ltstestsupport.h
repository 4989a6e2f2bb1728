// What the robust line fit's tests share: 1-based vectors from std::vector,
// and run hooks drawing from a fixed stream of the run-time generator's
// sequence (apart from the shared generator) that counts its draws.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "platform/rtlrandom.h"

inline TarrayE ltsvec(const std::vector<double> &v) {
    TarrayE a(static_cast<int>(v.size()) + 1);
    for (std::size_t i = 0; i < v.size(); ++i)
        a[static_cast<int>(i) + 1] = v[i];
    return a;
}

struct Tstreamhooks {
    std::shared_ptr<Trtlstream> stream = std::make_shared<Trtlstream>();
    Trunhooks hooks;
    explicit Tstreamhooks(uint32_t seed) {
        stream->state = seed;
        auto s = stream;
        hooks.randomindex = [s](int32_t range) { return s->draw(range); };
    }
};
