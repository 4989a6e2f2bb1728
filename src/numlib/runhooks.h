// What a long computation (a permutation test, a bootstrap, an iterative fit,
// a large decomposition) receives from whoever runs it.
//
// The numerical code knows nothing of windows or threads. It reports its
// progress now and then and stops when told to, and it draws its random
// numbers from the source it is given, so a window can keep itself responsive
// and cancellable, a test can hand in a fixed sequence, and a background task
// can run with the same code as the user-interface thread.
//
// Re-entry: a window whose progress hook processes user-interface events must
// hold its processing guard for the whole call (its compute buttons disabled,
// a busy flag tested by every entry point), so that no event delivered there
// starts the same analysis again or touches the arrays in use.
#pragma once

#include <cstdint>
#include <functional>

struct Trunhooks {
    // Called with the progress in per cent (0..100; -1 when the end cannot be
    // foreseen, as in an iterative decomposition); false stops the run.
    std::function<bool(int percent)> progress;
    // An integer drawn uniformly from 0..range-1. Empty: the program's
    // run-time generator (platform/rtlrandom.h, randomint).
    std::function<int32_t(int32_t range)> randomindex;
    // Seconds on a monotonic clock from any fixed origin, read by computations
    // with a time limit. Empty: the system's steady clock.
    std::function<double()> clock;
    // count uniform deviates into out[0..count-1], in the order they are
    // drawn, for the shuffles that pick a position 1..c as trunc(u c) + 1.
    // Empty: the numerical library's generator (numlib/random.h,
    // uniformrandoms).
    std::function<void(double *out, int32_t count)> uniforms = {};

    // Reports progress; false when the run is to stop.
    bool goon(int percent) const { return !progress || progress(percent); }
    // A random index 0..range-1 from the given source or the run-time generator.
    int32_t draw(int32_t range) const;
    // count deviates from the given source or the library's generator.
    void drawuniforms(double *out, int32_t count) const;
    // The monotonic clock in seconds, from the given source or the steady clock.
    double seconds() const;
};
