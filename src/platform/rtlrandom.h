// The general-purpose random generator of the program, apart from the
// numerical library's own: seeded from the clock at start-up, re-seeded by a
// few windows (box plot jitter, clustering, parsimony) to fixed or user-given
// values. A 32-bit linear congruential generator; its state is guarded by a
// mutex because background tasks draw from it too.
#pragma once

#include <cstdint>

void randomize();               // seed from the clock
void setrandseed(int32_t seed);
int32_t randseed();
double randomfloat();           // uniform in [0, 1)
int32_t randomint(int32_t range); // uniform in 0..range-1; 0 when range <= 0

// The generator's sequence from a given state, kept apart from the shared
// one: for work that draws on several threads yet must take exactly the
// draws one thread would. next() is randomfloat() on this state.
struct Trtlstream {
    uint32_t state = 0;
    int64_t draws = 0;
    double next() {
        state = state * 134775813u + 1u; // unsigned: wraps modulo 2^32
        ++draws;
        return static_cast<double>(state) / 4294967296.0;
    }
    // randomint(range) on this state: 0..range-1, 0 without a draw when range <= 0.
    int32_t draw(int32_t range) {
        if (range <= 0)
            return 0;
        next();
        return static_cast<int32_t>((static_cast<uint64_t>(state) * static_cast<uint64_t>(range)) >> 32);
    }
};

// The state `steps` draws after `state`, in O(log steps).
uint32_t rtladvance(uint32_t state, uint64_t steps);
