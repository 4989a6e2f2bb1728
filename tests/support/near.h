// Comparison of a computed number with an independently known one:
// |got - want| <= rel |want| + abs, with both errors in the failure message.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

inline ::testing::AssertionResult near(double got, double want, double rel, double abs) {
    if (std::fabs(got - want) <= rel * std::fabs(want) + abs)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got << " want " << want << " (error "
                                         << std::fabs(got - want) << ", relative "
                                         << std::fabs(got - want) / std::fabs(want) << ")";
}

// want (in plain units, abs as well) times 2^e: near, or, where a double
// cannot hold that product (beyond the largest or below the smallest normal
// double), a value that is not finite and so shows "NA", never the 0 or
// a finite number that would read as a value. want 0 is 0 at every scale.
inline ::testing::AssertionResult inunits(double got, double want, int e, double rel, double abs) {
    const double held = std::ldexp(want, e);
    if (want == 0 || (std::isfinite(held) && std::fabs(held) >= 2.2250738585072014e-308))
        return near(got, held, rel, std::ldexp(abs, e));
    if (!std::isfinite(got))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got << " for " << want << " times 2^" << e
                                         << ", which a double cannot hold";
}
