// A Markov chain of states coded as numbers: the transitions between
// successive known values of each column (a missing cell between two values
// does not break the pair; the end of one column does not lead to the start
// of the next), and the chi-square test of the observed transition counts
// against those of a zero-order chain, where the next state does not depend
// on the current one.
//
// Not embedded: expected frequency R_i R_j / N with R the row totals
// (transitions out of each state) used for both margins, as the chain's
// states are the same before and after; df = (s - 1)^2.
// Embedded (no repeats), for sequences in which a state never follows
// itself: the diagonal is not observable, so it is fitted by 30 rounds of
// d_i = T (r_i/T)^2 from the row totals r and grand total T of the counts
// with the current diagonal (started at 1000); the expected frequencies are
// (r_i/T)(r_j/T) T off the diagonal and 0 on it, the expected probabilities
// the same renormalised per row; chi-square leaves the diagonal out and
// df = (s - 1)^2 - s (Goodman 1968's quasi-independence).
// df <= 0 (one state, or two embedded) leaves p undefined (NaN).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "sheet/extraction.h"

inline constexpr int markoviterations = 30;

struct Tmarkovcounts {
    std::vector<double> states; // ascending; state i (1-based) is states[i - 1]
    int nsyms = 0;
    TarrayDD obsfreq;   // (s + 1) x (s + 1), 1-based: row = before, column = after
    TarrayDD obsprob;   // each row of obsfreq over its total
    TarrayE obsrowtots; // s + 1
    double obsgrandtot = 0;
};

enum class Tmarkoverror {
    none,
    nosuccessor, // "Found states without successors - exiting"
    fewvalues,   // no column with two known values: no transition at all
    memory,      // the matrices of so many states would pass the memory budget
};
// The message of an error; memory has its own, markovrefusal.
const char *markovmessage(Tmarkoverror e);

// The window's matrices grow with the square of the states (s distinct
// values): the counts and probabilities observed, the expected ones, and the
// copies the task and the results shown hold while a new run replaces them,
// markovmatrices of (s + 1)^2 doubles in all.
inline constexpr std::int64_t markovmatrices = 12;
std::int64_t markovbytes(std::int64_t states);
// "This computation needs N MB, more than the limit of L MB" for a chain
// of so many states, "" when they fit the budget.
std::string markovrefusal(std::int64_t states);

// The states and transition counts of the numeric columns (MISSING
// skipped). A selection without a single transition (no column with two
// known values) is refused as too short; a state without a successor (a row
// total 0) is refused. The states are counted before any matrix is made: a
// chain whose matrices would pass the memory budget is refused (memory) with
// only c.nsyms set, for markovrefusal.
Tmarkoverror markovcount(const Tcolumns &columns, Tmarkovcounts &c);

struct Tmarkovtest {
    TarrayDD expfreq, expprob; // (s + 1) x (s + 1), 1-based
    double chi2 = 0;
    int df = 0;
    double p = 0; // NaN when df <= 0
    bool stopped = false; // the hooks said stop: nothing else is filled
};

// The rounds of the embedded chain's diagonal (30 passes over the s^2
// counts: seconds at some thousands of states) ask the hooks by time before
// each row, with the share of the rounds done.
Tmarkovtest markovtest(const Tmarkovcounts &c, bool embedded, const Trunhooks &hooks = {});
