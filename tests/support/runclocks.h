// Clocks for the run hooks, for tests of loops that ask their hooks by time
// (Tpacer, numlib/runhooks.h): one that moves on a second at every reading,
// so that the hooks are asked at every question a loop puts, and one that
// stands still, so that they are asked once, at the start.
#pragma once

#include <functional>

inline std::function<double()> steppingclock() {
    return [now = 0.0]() mutable { return now += 1.0; };
}
inline std::function<double()> stillclock() {
    return [] { return 0.0; };
}
