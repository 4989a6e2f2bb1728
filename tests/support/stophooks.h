// Run hooks that say stop at their k-th question and record the per cent
// each question carried, for tests of loops that ask their hooks by time
// (Tpacer): the clock moves on a second at every reading, so every question
// a loop puts reaches the hooks, and a test sees where the loop asks and
// that it asks no more once told to stop.
#pragma once

#include <climits>
#include <cstddef>
#include <vector>

#include "numlib/runhooks.h"
#include "support/runclocks.h"

class Tstopat {
  public:
    // Says stop at question k (1 the first); INT_MAX: never.
    explicit Tstopat(int k = INT_MAX) : k_(k) {
        hooks.clock = steppingclock();
        hooks.progress = [this](int percent) {
            percents.push_back(percent);
            return static_cast<int>(percents.size()) < k_;
        };
    }
    Tstopat(const Tstopat &) = delete;
    Tstopat &operator=(const Tstopat &) = delete;

    int asked() const { return static_cast<int>(percents.size()); }
    // Every per cent reported lies in 0..100 (or is -1, an end that cannot
    // be foreseen) and none falls below an earlier one.
    bool orderly() const {
        int last = -1;
        for (int p : percents) {
            if (p < -1 || p > 100 || (p >= 0 && p < last))
                return false;
            if (p >= 0)
                last = p;
        }
        return true;
    }

    Trunhooks hooks;
    std::vector<int> percents;

  private:
    int k_;
};
