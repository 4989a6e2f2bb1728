// The runs test of randomness (Wald and Wolfowitz 1940) on a series in row
// order: runs are maximal stretches of consecutive values on the same side
// of zero, zero counting as low. The series is taken as it stands (binary
// data coded 0 and 1), centred on its mean, or as its first differences
// (runs up and down, an equal neighbour counting as a non-rising step).
//
// With N1 low and N2 high values of n, the expected runs are
// E = (n + 2 N1 N2)/n with variance V = 2 N1 N2 (2 N1 N2 - n)/(n^2 (n - 1));
// Z = (R - E)/sqrt V and the two-sided normal p, undefined when V = 0 (all
// values on one side). The Monte Carlo p takes 9999 sequences of n
// independent positions, each low with probability N1/n (so N1 and N2 vary
// between them): a sequence counts when |R* - E| >= |R - E| (1 - 1e-12),
// the tolerance of the permutation tests, and p = (C + 1)/10000.
#pragma once

#include <cstdint>
#include <string>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

inline constexpr int runsrounds = 9999;
// The fewest known values the test takes.
inline constexpr int runsmin = 10;

enum class Trunspreprocessing { none, mean, differences };

struct Truns {
    int n = 0;          // length of the working series
    int N1 = 0, N2 = 0; // values <= 0 and > 0
    int R = 0;          // runs
    double E = 0, V = 0;
    bool defined = false; // V > 0: Z and p exist
    double Z = 0, p = 1;
    int64_t C = 0;   // Monte Carlo sequences at least as extreme
    double pmc = 1;  // (C + 1)/(rounds + 1)
};

// The test on vec[1..N] (known values, N >= 2) with the given preprocessing;
// the deviates come from the hooks' uniform source, n per sequence in order.
Truns runstest(const TarrayE &vec, int N, Trunspreprocessing pre, const Trunhooks &hooks);

// The report, numbers in general format with 5 significant digits.
std::string runsreport(const Truns &r);
