/*
 * Simulates the three intervals in two loops of B replicates that share one array: the parametric
 * replicates are sorted and their limits read out before the bootstrap loop overwrites them. The
 * sorted positions come from lowerposition and upperposition, once for both loops. Before each
 * replicate the hooks are asked whether to go on; a stop returns at once with the flag set.
 */
#include "anova/countratio.h"

#include <algorithm>
#include <cmath>

#include "numlib/arrays.h"
#include "numlib/descriptive.h"
#include "numlib/random.h"

// The long long factor keeps the product from overflowing int when B is large. With B = 10 the
// quotient 11 * 25 / 1000 is 0 and is raised to 1, the smallest replicate.
int lowerposition(int B) { return std::clamp(static_cast<int>((B + 1LL) * 25 / 1000), 1, std::max(B, 1)); }
int upperposition(int B) { return std::clamp(static_cast<int>((B + 1LL) * 975 / 1000), 1, std::max(B, 1)); }

Tcountratio countratio(int64_t a, int64_t b, int64_t c, int B, const Trunhooks &hooks,
                       const Tcountratiodraws &draws) {
    const auto gauss = draws.gauss ? draws.gauss : [] { return gaussrandom(); };
    const auto binomial = draws.binomial ? draws.binomial : [](int64_t n, double p) { return binomialrandom(n, p); };
    Tcountratio res;
    res.N = a + b + c;
    const double N = static_cast<double>(res.N);
    res.r = static_cast<double>(a + c) / static_cast<double>(b + c);
    const int lo = lowerposition(B), hi = upperposition(B);
    TarrayE rep(B + 1);
    // Asked by time, before each replicate of the two bootstraps.
    Tpacer pacer(hooks);
    auto goon = [&](int done) { return pacer.goon([&] { return 100.0 * done / (2.0 * B); }); };

    const double ta = std::asin(std::sqrt(a / N)), tc = std::asin(std::sqrt(c / N)), s = std::sqrt(1 / (4 * N));
    for (int i = 1; i <= B; ++i) {
        if (!goon(i - 1)) {
            res.cancelled = true;
            return res;
        }
        const double z1 = gauss();
        const double z2 = gauss();
        const double pa = std::pow(std::sin(ta + s * z1), 2), pc = std::pow(std::sin(tc + s * z2), 2);
        rep[i] = (pa + pc) / (1 - pa);
    }
    heapsortvec(B, rep);
    res.parametriclower = rep[lo];
    res.parametricupper = rep[hi];

    // b + c > 0 keeps a / N below 1, so the division for pb is defined.
    const double pa = a / N, pb = (b / N) / (1 - a / N);
    for (int i = 1; i <= B; ++i) {
        if (!goon(B + i - 1)) {
            res.cancelled = true;
            return res;
        }
        for (;;) {
            const int64_t xa = binomial(res.N, pa);
            const int64_t xb = binomial(res.N - xa, pb);
            const int64_t xc = res.N - xa - xb;
            if (xb + xc == 0)
                continue;
            rep[i] = static_cast<double>(xa + xc) / static_cast<double>(xb + xc);
            break;
        }
    }
    heapsortvec(B, rep);
    res.percentilelower = rep[lo];
    res.percentileupper = rep[hi];
    // The basic interval mirrors the percentile limits about r: with r = 1 and replicates 0.8 and
    // 1.3 at the two positions it runs from 0.7 to 1.2.
    res.simplelower = 2 * res.r - rep[hi];
    res.simpleupper = 2 * res.r - rep[lo];
    return res;
}
