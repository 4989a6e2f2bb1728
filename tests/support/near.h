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
