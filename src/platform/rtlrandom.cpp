#include "platform/rtlrandom.h"

#include <chrono>
#include <mutex>

// Linear congruential generator modulo 2^32:
//     state := state * 134775813 + 1
// A draw first advances the state and then scales the new state: a float is
// state / 2^32, an integer below range is the upper 32 bits of the 64-bit
// unsigned product state * range. Scaling by multiplication rather than
// taking state mod range uses the better-mixed high bits (the low bits of a
// power-of-two LCG have short periods).

namespace {

std::mutex randmutex;
uint32_t randstate = 0;

// Advances the state; call with randmutex held.
uint32_t nextstate() {
    randstate = randstate * 134775813u + 1u; // unsigned: wraps modulo 2^32
    return randstate;
}

} // namespace

void randomize() {
    // Mix the whole nanosecond count into 32 bits so that two starts within
    // the same second still differ.
    const auto ticks = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    std::lock_guard lock(randmutex);
    randstate = static_cast<uint32_t>(ticks) ^ static_cast<uint32_t>(ticks >> 32);
}

void setrandseed(int32_t seed) {
    std::lock_guard lock(randmutex);
    randstate = static_cast<uint32_t>(seed);
}

int32_t randseed() {
    std::lock_guard lock(randmutex);
    return static_cast<int32_t>(randstate);
}

double randomfloat() {
    std::lock_guard lock(randmutex);
    return static_cast<double>(nextstate()) / 4294967296.0;
}

int32_t randomint(int32_t range) {
    // No draw is taken for an empty range, so the sequence of the other
    // draws is the same whether or not such a call happens.
    if (range <= 0)
        return 0;
    std::lock_guard lock(randmutex);
    const uint64_t s = nextstate();
    return static_cast<int32_t>((s * static_cast<uint64_t>(range)) >> 32);
}

uint32_t rtladvance(uint32_t state, uint64_t steps) {
    // k steps of x -> a x + c are x -> A x + C; the pair for 2k steps is
    // the pair for k composed with itself (Brown 1994, "Random number
    // generation with arbitrary strides").
    uint32_t A = 1, C = 0, a = 134775813u, c = 1u;
    for (; steps; steps >>= 1) {
        if (steps & 1u) {
            A *= a;
            C = C * a + c;
        }
        c *= a + 1u;
        a *= a;
    }
    return A * state + C;
}
