// The ratio r = (a + c) / (b + c) of counts a, b, c with three 95 %
// intervals simulated from B replicates:
// - parametric: the proportions a/N and c/N drawn on the arcsine-square-root
//   scale, where they are nearly normal with variance 1/(4N):
//   pa = sin(asin(sqrt(a/N)) + z1 / sqrt(4N))^2, pc likewise with z2, and the
//   replicate (pa + pc) / (1 - pa);
// - bootstrap: one multinomial draw of N with the proportions a/N, b/N, c/N
//   (xa ~ Bin(N, a/N), xb ~ Bin(N - xa, (b/N)/(1 - a/N)), xc the rest), the
//   replicate (xa + xc) / (xb + xc); a draw with xb + xc = 0 is repeated.
//   Percentile interval: the sorted replicates at positions
//   trunc((B + 1) 0.025) and trunc((B + 1) 0.975) (2,500 and 97,500 of
//   99,999); simple (basic) interval: 2r minus those, swapped.
//
// Counts are non-negative and b + c > 0 (the caller refuses anything else).
#pragma once

#include <cstdint>
#include <functional>

#include "numlib/runhooks.h"

// The deviates the simulation draws. Empty members: the library's own
// generator (gaussrandom, binomialrandom, both on uniformrandom), z1 before
// z2 in each parametric replicate.
struct Tcountratiodraws {
    std::function<double()> gauss;
    std::function<int64_t(int64_t n, double p)> binomial;
};

struct Tcountratio {
    double r = 0;
    int64_t N = 0;
    double parametriclower = 0, parametricupper = 0;
    double simplelower = 0, simpleupper = 0;
    double percentilelower = 0, percentileupper = 0;
    bool cancelled = false; // the hooks' progress said stop; the limits are not set
};

// The 1-based positions of the 2.5 % and 97.5 % limits among B sorted
// replicates (at least 1, at most B).
int lowerposition(int B);
int upperposition(int B);

// hooks.progress hears the per cent done of both loops together.
Tcountratio countratio(int64_t a, int64_t b, int64_t c, int B, const Trunhooks &hooks,
                       const Tcountratiodraws &draws = {});
