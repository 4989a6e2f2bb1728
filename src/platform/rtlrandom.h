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
