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

// want (in plain units, abs as well) times 2^e: near, or exactly the
// infinity or 0 that a double makes of a value it cannot hold.
inline ::testing::AssertionResult inunits(double got, double want, int e, double rel, double abs) {
    const double held = std::ldexp(want, e);
    if (std::isfinite(held) && std::fabs(held) >= 2.2250738585072014e-308)
        return near(got, held, rel, std::ldexp(abs, e));
    if (got == held)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got << " want " << held;
}
