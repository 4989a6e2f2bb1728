// Asking the hooks by time in a loop shared among threads (parallelrows,
// or a team that takes its work from a counter).
//
// The hooks belong to the thread that runs the loop (runhooks.h): only it
// may call them. A row body calls goon() on whatever thread it runs; on the
// thread that made the pacer that asks the hooks by time (Tpacer), on the
// others it only looks whether they have said stop. parallelrows runs its
// body on the calling thread too, so the hooks are heard as long as that
// thread still takes rows; the rows the other threads hold then are the
// most the stop waits for.
#pragma once

#include <thread>
#include <utility>

#include "numlib/runhooks.h"

class Tteampacer {
  public:
    explicit Tteampacer(const Trunhooks &hooks, double interval = 0.05)
        : pacer_(hooks, interval), owner_(std::this_thread::get_id()) {}
    Tteampacer(const Tteampacer &) = delete;
    Tteampacer &operator=(const Tteampacer &) = delete;

    // False once the run is to stop. percent is the per cent to report (or a
    // callable returning it), read only when the hooks are asked.
    template <class P> bool goon(P &&percent) {
        if (std::this_thread::get_id() != owner_)
            return !pacer_.stopped();
        return pacer_.goon(std::forward<P>(percent));
    }
    // Asks the hooks now; on another thread than the owner only looks.
    bool ask(int percent) {
        if (std::this_thread::get_id() != owner_)
            return !pacer_.stopped();
        return pacer_.ask(percent);
    }
    // True once the hooks have said stop: from any thread.
    bool stopped() const { return pacer_.stopped(); }

  private:
    Tpacer pacer_;
    std::thread::id owner_;
};
