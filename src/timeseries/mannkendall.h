// The Mann-Kendall test of a series for a monotonic trend (Mann 1945,
// Kendall 1975). S = sum over positions i < j of sign(x_j - x_i), rising
// minus falling pairs, ties 0, over the known values in row order.
//
// S is counted in O(N log N): a merge sort of the values counts the
// strictly falling pairs Q (inversions), the tie groups of the sorted values
// give the tied pairs, and S = N(N - 1)/2 - tied - 2Q, the same integer as
// the sum over all pairs. S and the tie sums are 64-bit, so no length
// overflows them.
//
// Probability of no trend:
// - N = 4 .. 10: a table of P(S >= i) at i = trunc(|S|), the one-sided
//   probability of the exact distribution without ties, to 2 or 3
//   significant digits;
// - N > 10: the normal approximation with the tie correction,
//   sigma^2 = (N(N - 1)(2N + 5) - sum t(t - 1)(2t + 5)) / 18 over the tie
//   groups of t >= 2 equal values, Z = (S - sign S)/sigma (continuity
//   correction; 0 when S = 0), and the two-sided p = erfc(|Z|/sqrt 2).
// Both are compared with 0.05 in the verdict, so the table's one-sided p
// calls a trend significant that a two-sided test at 5% would not (1, 2, 3, 4
// has p = 0.042).
#pragma once

#include <cstdint>
#include <string>

#include "numlib/arrays.h"

// The fewest known values the test takes.
inline constexpr int mannkendallmin = 4;
// The most the exact table covers.
inline constexpr int mannkendallexactmax = 10;

struct Tmannkendall {
    int N = 0;         // known values
    int64_t S = 0;
    bool exact = false; // N <= 10: p from the table, Z not reported
    double sigma = 0;  // N > 10
    double Z = 0;      // N > 10
    double p = 1;
};

// S of the known values of x[1..n] (MISSING skipped), by merge sort.
int64_t mannkendallS(const TarrayE &x, int n);

// The table's P(S >= i) for N = 4 .. 10 and i = 0 .. 45; 0 beyond the
// entries listed and for i above 45.
double mannkendalltable(int N, int i);

// The test of the known values of x[1..n]; needs N >= 4 (the caller refuses
// fewer with "At least 4 values required").
Tmannkendall mannkendall(const TarrayE &x, int n);

// The report: S, Z (N > 10), p and the verdict at the 5% level.
std::string mannkendallreport(const Tmannkendall &r);
