// The loop of the permutation tests of the multivariate windows (ANOSIM,
// PERMANOVA, the Mantel test): a vector of labels (group numbers, or an
// order of objects) is shuffled again and again, each shuffle continuing
// from the arrangement the one before left, and the test's statistic of
// every arrangement is compared with the observed one.
//
// Draw order. The deviates come from the run hooks' uniform source (the
// library's uniformrandom unless a test hands in another) in exactly the
// order and number a plain serial loop would draw them, so a seed
// reproduces the run and the generator is left where that loop leaves it.
// Only the statistics are spread over threads: a block of arrangements is
// drawn first, one after the other, then their statistics are computed on
// all cores. Each statistic depends on its arrangement alone, so the count
// is the same on any number of threads.
//
// Counting rule. A permuted statistic counts when it is at least the
// observed one less 1e-12 of its magnitude (asextreme): a relabelling that
// regroups the observed partition gives the observed value mathematically
// but, summed in another order, may fall short of it by a rounding error,
// and must count; real neighbours lie further away.
// p = (count + 1) / (P + 1), so P = 0 gives 1.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "numlib/twosample.h"

// True when a permuted statistic counts against the observed one.
inline bool reachesobserved(double statistic, double observed) { return asextreme(statistic, observed); }

// The Monte Carlo p value of count permuted statistics that reached the
// observed one among P.
inline double permutationp(int64_t count, int32_t P) { return (static_cast<double>(count) + 1.0) / (P + 1.0); }

// The deviates of one shuffle, taken in order.
class Tdeviates {
  public:
    explicit Tdeviates(const double *u) : u_(u) {}
    // A position 1..c drawn as trunc(u c) + 1.
    int32_t position(int32_t c) { return static_cast<int32_t>(*u_++ * c) + 1; }

  private:
    const double *u_;
};

// Fisher-Yates pass over labels[1..n]: for c = n down to 2, the label at a
// drawn position 1..c exchanged with the one at c; n - 1 deviates.
void fisheryates(TarrayI &labels, int32_t n, Tdeviates &u);
inline int32_t fisheryatesdraws(int32_t n) { return n > 1 ? n - 1 : 0; }

// n random exchanges of labels[1..n]: each draws a position x, then a
// position y (1..n), and exchanges their labels (x = y leaves them); 2n
// deviates. Not a uniform shuffle on its own, but repeated from the
// previous arrangement it walks over all of them.
void randomexchanges(TarrayI &labels, int32_t n, Tdeviates &u);
inline int32_t randomexchangedraws(int32_t n) { return 2 * n; }
// count such exchanges among labels[1..n]; 2 count deviates.
void randomexchanges(TarrayI &labels, int32_t n, int32_t count, Tdeviates &u);

struct Tpermutationplan {
    int32_t permutations = 0; // P
    int32_t draws = 0;        // deviates one shuffle takes
    // Shuffles labels in place with the given deviates (exactly draws of them).
    std::function<void(TarrayI &labels, Tdeviates &u)> shuffle;
    // The statistic of one arrangement. Called from several threads at once:
    // it may only read what it shares.
    std::function<double(const TarrayI &labels)> statistic;
    // Tests of several statistics on the same shuffles (two-way designs):
    // when set, it writes the `statistics` values of one arrangement to out
    // and replaces statistic. The same rule for threads.
    int32_t statistics = 1;
    std::function<void(const TarrayI &labels, double *out)> statisticsof;
    // Elementary operations of one statistic, for the number of threads.
    double work = 1;
    // Threads for the statistics; 0: as many as the work is worth and the
    // other work on the machine leaves cores free for.
    int threads = 0;
    // The most shuffles drawn and evaluated as one pass (fewer for long
    // labels). The hooks are asked by time, not per pass.
    int32_t block = 1000;
    // The per cent reported before the shuffles done + 1..; empty:
    // trunc(100 done / P).
    std::function<int(int32_t done)> percent;
    // When set, receives every permuted statistic in the order drawn (for
    // tests whose statistic sums those of several runs).
    std::vector<double> *values = nullptr;
};

struct Tpermutationcount {
    int64_t count = 0;    // permuted statistics that reached the observed one
    std::vector<int64_t> counts; // the same for each of several statistics
    int32_t done = 0;     // permutations made
    bool stopped = false; // the progress hook stopped the run
    double p(int32_t P) const { return permutationp(count, P); }
};

// The simulations of a Monte Carlo test on the same draw order: for
// s = 1..simulations, `draws` deviates are taken from the hooks' uniform
// source, simulation after simulation exactly as a serial loop takes them;
// then simulate(s, u) runs for the simulations of a block on `threads`
// threads (0: as many as `work` operations per simulation are worth). Each
// simulation depends on its deviates alone and writes only its own results,
// so they are the same on any number of threads. The progress hook is asked
// by time (Tpacer) with trunc(100 done / simulations), from the calling
// thread between its simulations; when it says stop, the run ends there,
// the block under way not counted. Returns the simulations done.
int32_t montecarlorun(int32_t simulations, int32_t draws, int32_t block, double work, int threads,
                      const std::function<void(int32_t s, const double *u)> &simulate, const Trunhooks &hooks);

// Runs plan.permutations shuffles of labels[1..labels.length()-1] (the
// arrangement the last shuffle left stays in labels) and counts the
// statistics that reach observed. The progress hook is asked by time
// (Tpacer), from the calling thread only: between shuffles, between the
// statistics it computes and while it waits for a pass on other threads,
// whose threads leave at the stop; so a stop is heard within one statistic.
// When it says stop, the run ends there with stopped set and the counts of
// the passes completed before.
Tpermutationcount permutationtest(TarrayI &labels, double observed, const Tpermutationplan &plan,
                                  const Trunhooks &hooks);
// The same for plan.statistics statistics against their observed values;
// counts[k] is the count of statistic k, count that of the first.
Tpermutationcount permutationtest(TarrayI &labels, const std::vector<double> &observed,
                                  const Tpermutationplan &plan, const Trunhooks &hooks);
