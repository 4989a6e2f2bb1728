#include "numlib/bigset.h"

#include <cmath>
#include <cstring>

#include "numlib/arrays.h"

// An element outside 0..4095 is a caller error; the checked build stops on it
// like on an out-of-range array index instead of writing past the set.

void clearbigset(setofbyte16 &s) { std::memset(s.bytes, 0, sizeof s.bytes); }

bool inbigset(int32_t x, setofbyte16 s) {
    ZORV_INDEX_CHECK(x, 4096);
    const int member = (x >> 8) & 15;
    const int bit = x & 255;
    return (s.bytes[member][bit >> 3] >> (bit & 7)) & 1u;
}

void includebigset(setofbyte16 &s, int32_t x) {
    ZORV_INDEX_CHECK(x, 4096);
    const int member = (x >> 8) & 15;
    const int bit = x & 255;
    s.bytes[member][bit >> 3] = static_cast<uint8_t>(s.bytes[member][bit >> 3] | (1u << (bit & 7)));
}

double signof(double a, double b) { return b >= 0.0 ? std::fabs(a) : -std::fabs(a); }
