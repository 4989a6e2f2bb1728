// Small shared types of the numerical library: the 4096-element bit set of the
// stratigraphic methods, the contradiction record of the unitary associations
// method, and the sign-transfer helper of the eigenvalue routines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A set of the integers 0..4095, held as 16 member sets of 256 bits (32 bytes)
// each: element x lives in member set x / 256 as bit x % 256. A plain value
// type, copied when passed by value.
struct setofbyte16 {
    uint8_t bytes[16][32] = {};
    bool operator==(const setofbyte16 &) const = default;
};

// Removes all 4096 elements.
void clearbigset(setofbyte16 &s);

// True when x (0..4095) is in s.
bool inbigset(int32_t x, setofbyte16 s);

// Adds x (0..4095) to s.
void includebigset(setofbyte16 &s, int32_t x);

// |a| carrying the sign of b: |a| when b >= 0 (b = 0 and b = -0 included),
// -|a| when b < 0. The FORTRAN SIGN transfer used by the tridiagonal QL code.
double signof(double a, double b);

// One contradiction between two maximal cliques of the unitary associations
// method. The library only declares it; the stratigraphic code fills and reads
// the fields. arcs is the list of arcs behind the contradiction, owned by the
// record's user.
struct contraT {
    std::string levelabel1;
    std::string levelabel2;
    int32_t ibelowj = 0;
    int32_t jbelowi = 0;
    int32_t cliq1 = 0;
    int32_t cliq2 = 0;
    double ratio = 0.0;
    std::vector<int32_t> arcs;
    // The weights of the evidence that cliq1 lies below cliq2 and above it,
    // as the clique matrix summed them (a hard superposition counting
    // 2147483647), kept so that the removal of cycles need not weigh the pair
    // again.
    int64_t wbelow = 0;
    int64_t wabove = 0;
};
using contraP = contraT *;
