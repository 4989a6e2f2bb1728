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

#include <atomic>
#include <cstdint>
#include <functional>
#include <type_traits>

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

// Asking the hooks by time, not by a count of iterations. A loop calls
// goon() at every iteration (and inside an iteration that may itself take
// long); the hooks' progress is called only when `interval` seconds have
// passed since it was last called. A loop of ten million cheap iterations
// and one of a hundred costly ones then both hear Stop within a fraction of
// a second, and neither pays for more than some twenty calls a second: a
// count per block (every thousandth permutation) is minutes apart where one
// permutation of 10^4 objects takes a tenth of a second.
//
// A call reads the hooks' clock (the steady clock: some 20 ns), which is
// nothing beside an iteration worth asking about (a shuffle, a replicate, a
// statistic). It is read at every call, not every so many: a loop whose
// steps change cost part way (cheap shuffles, then a statistic of 10^4
// objects each) would otherwise go on counting at the cheap rate through
// the costly steps, seconds or minutes without a question.
//
// The first call asks the hooks at once (a stop given before the loop
// starts is heard before any work). Once the hooks say stop, every later
// call says so too, and stopped() tells the loop's other threads, which
// must not call the hooks themselves: they check stopped() and leave.
// goon is for the thread that runs the loop; stopped() for any thread.
class Tpacer {
  public:
    explicit Tpacer(const Trunhooks &hooks, double interval = 0.05) : hooks_(hooks), interval_(interval) {}
    Tpacer(const Tpacer &) = delete;
    Tpacer &operator=(const Tpacer &) = delete;

    // False once the run is to stop. percent is the per cent to report, or
    // a callable returning it, called only when the hooks are asked.
    template <class P> bool goon(P &&percent) {
        if (stop_.load(std::memory_order_relaxed))
            return false;
        if (!due())
            return true;
        if constexpr (std::is_invocable_v<P>)
            return ask(static_cast<int>(percent()));
        else
            return ask(static_cast<int>(percent));
    }
    // Asks the hooks now, whatever the time; false when the run is to stop.
    bool ask(int percent);
    // True once the hooks have said stop (or stop() was called): from any thread.
    bool stopped() const { return stop_.load(std::memory_order_relaxed); }
    void stop() { stop_.store(true, std::memory_order_relaxed); }

  private:
    // Reads the clock; true when the hooks are due.
    bool due();

    const Trunhooks &hooks_;
    double interval_;
    bool started_ = false;
    double lastasked_ = 0;
    std::atomic<bool> stop_{false};
};
