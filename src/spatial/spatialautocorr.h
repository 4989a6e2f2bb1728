// The Moran's I correlogram of a variable z measured at points of the plane:
// the point pairs in distance classes of equal width, Moran's I per class with
// weight 1 for the pairs in the class (Moran 1950; the correlogram of Sokal
// and Oden 1978), and the one-sided 5 % critical value of I under the
// randomisation assumption (Cliff and Ord 1981). Plain functions, no widgets.
#pragma once

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

enum class Tmoranerror { none, fewrows, zerovariance };
// "At least 4 rows must be selected", "Zero variance in column".
const char *moranmessage(Tmoranerror e);

// The prepared points: z times a power of two that brings its largest
// magnitude below 1, centred on its mean (I is the same for z times any
// power of two; denom is in the units of the scaled z).
struct Tmoranpoints {
    Tmoranerror error = Tmoranerror::none;
    int n = 0;
    TarrayE x, y, z; // 1..n
    double denom = 0; // sum z^2 / n
    double b2 = 0;    // kurtosis n sum z^4 / (sum z^2)^2
    double maxx = 0;  // the largest distance between two points
    bool stopped = false; // the hooks stopped the run: maxx not made
};

// The complete rows of x, y, z (none MISSING), in row order. Fewer than 4
// leave the variance of I undefined (it divides by (n-1)(n-2)(n-3)) and a
// constant z leaves I undefined (0/0): both are refused.
// The hooks are asked (by time) between the rows of the pairs' pass.
Tmoranpoints moranpoints(const TarrayE &x, const TarrayE &y, const TarrayE &z, const Trunhooks &hooks = {});

struct Tmoranclasses {
    int numbins = 0;
    TarrayI N; // 1..numbins: pairs in the class
    TarrayE d; // their mean distance; the class centre (o - 1) w when empty
    TarrayE I; // Moran's I; MISSING when empty
    TarrayE crit; // the 5 % critical value, at most 1; MISSING when empty
    bool stopped = false; // the hooks stopped the pass over the pairs
};

// With w = maxx/numbins (numbins >= 1), class o = 1..numbins holds the pairs
// at distances [(o - 1.5) w, (o - 0.5) w): the first class is half wide and
// pairs at maxx - w/2 or more are in none. Filled in one pass over the pairs.
// I = (sum zj zk / i)/denom over the i pairs of the class. The critical value
// takes S0 = 2i, S1 = 4i, S2 = 8i, as if each point had one partner in the
// class (the variance is exact only then): E2 = n((n^2 - 3n + 3) S1 - n S2 +
// 3 S0^2)/((n-1)(n-2)(n-3) S0^2), Var = E2 - b2((n^2 - n) S1 - 2n S2 +
// 6 S0^2)/((n-1)(n-2)(n-3) S0^2) - 1/(n-1)^2, crit = 1.6452 sqrt Var -
// L/(n-1), L = sqrt 0.5 when 4(n - sqrt n) < S0 <= 4(2n - 3 sqrt n + 1), else
// 1; NaN when Var < 0.
// The hooks are asked as in moranpoints.
Tmoranclasses moranclasses(const Tmoranpoints &p, int numbins, const Trunhooks &hooks = {});
