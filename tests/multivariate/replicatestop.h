// What the tests of the tree bootstraps' stops share: a selection large
// enough for a replicate's distances to be asked within, hooks that say
// stop from a given question on, and one core for the pair loops.
#pragma once

#include <sched.h>

#include <vector>

#include "clusterselection.h"
#include "numlib/runhooks.h"
#include "support/runclocks.h"

// A selection of rows x columns of varied values.
inline Tmyarray variedselection(int rows, int columns) {
    std::vector<std::vector<double>> v(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            v[static_cast<std::size_t>(i)].push_back(((i * 37 + j * 11 + i * j) % 101) + 0.01 * i);
    return clusterselection(v);
}

// Hooks answering stop from their stopat-th question on, counting them, on
// a clock that moves a second at every reading (every question is put).
inline Trunhooks stopathooks(int stopat, int &asked) {
    Trunhooks h;
    h.randomindex = [k = 0](int32_t range) mutable { return k++ % range; };
    h.clock = steppingclock();
    h.progress = [&asked, stopat](int) { return ++asked < stopat; };
    return h;
}

// The calling thread on one core while it lives: a pair loop started there
// then runs on it alone and asks before each of its rows, so the questions
// come at fixed places (on several cores the other threads may take every
// row first).
class Tonecore {
  public:
    Tonecore() {
        sched_getaffinity(0, sizeof all_, &all_);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int k = 0; k < CPU_SETSIZE; ++k)
            if (CPU_ISSET(k, &all_)) {
                CPU_SET(k, &one);
                break;
            }
        sched_setaffinity(0, sizeof one, &one);
    }
    ~Tonecore() { sched_setaffinity(0, sizeof all_, &all_); }
    Tonecore(const Tonecore &) = delete;
    Tonecore &operator=(const Tonecore &) = delete;

  private:
    cpu_set_t all_;
};
