// The twelve-point pattern of the point pattern tests and the golden-ratio
// stub that draws their "random" patterns, as the R reference script draws
// them (tests/spatial/gen_pointpattern_reference.R).
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "numlib/runhooks.h"

namespace patternfixture {

inline const std::vector<double> X{0.31, 2.47, 1.13, 3.92, 4.05, 0.88, 2.71, 3.35, 1.64, 4.48, 0.12, 2.02};
inline const std::vector<double> Y{1.27, 0.44, 3.81, 2.66, 0.93, 2.14, 3.07, 1.58, 0.21, 3.49, 3.96, 2.31};

// u_j = frac(j phi), j = 1, 2, ... in the order drawn.
inline Trunhooks stubhooks() {
    Trunhooks h;
    auto j = std::make_shared<long long>(0);
    h.uniforms = [j](double *out, int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            const double x = static_cast<double>(++*j) * 0.6180339887498949;
            out[i] = x - std::floor(x);
        }
    };
    return h;
}

} // namespace patternfixture
