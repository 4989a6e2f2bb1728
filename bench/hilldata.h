// The Hill data of the curve-fit benchmarks: m points x evenly from 0.1 to
// 10, y = 1 + 9/((3/x)^2.5 + 1) plus normal noise of sd 0.3 (Box-Muller on a
// fixed 64-bit congruential sequence, so every run sees the same data).
#pragma once

#include <cmath>
#include <cstdint>

#include "numlib/arrays.h"

inline void hilldata(int m, TarrayE &x, TarrayE &y) {
    x = TarrayE(m + 1);
    y = TarrayE(m + 1);
    uint64_t s = 88172645463325252ULL;
    auto uniform = [&s] {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return (static_cast<double>(s >> 11) + 0.5) / 9007199254740992.0;
    };
    for (int i = 1; i <= m; ++i) {
        const double xi = 0.1 + (10.0 - 0.1) * (i - 1) / (m - 1);
        const double z = std::sqrt(-2 * std::log(uniform())) * std::cos(2 * M_PI * uniform());
        x[i] = xi;
        y[i] = 1 + (10.0 - 1) / (std::pow(3 / xi, 2.5) + 1) + 0.3 * z;
    }
}
