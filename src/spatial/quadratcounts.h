// Morisita's index of dispersion of points counted in n equal quadrats
// (Morisita 1962), its F test, the uniform and clumped indices and the
// standardized index (Smith-Gill 1975), and a permutation test that
// allocates the total count at random over the quadrats. Plain functions on
// our arrays, no widgets.
#pragma once

#include <string>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

enum class Tquadraterror { none, fewvalues, smalltotal, largetotal };
// "At least 3 values required", "Total count must be greater than 1",
// "Total count must be at most 10000000".
const char *quadratmessage(Tquadraterror e);

// The largest total the permutations allocate: each of the 9999 takes one
// draw per point, so 10^7 points are about 10^11 draws, minutes of work.
inline constexpr double quadratmaxtotal = 1e7;
struct Tquadratresult {
    Tquadraterror error = Tquadraterror::none;
    int n = 0;          // quadrats (present values)
    double S1 = 0;      // total count
    double I = 0, F = 0, p = 0; // index, F, two-sided F-test p (99999 as second df)
    double ppermut = 1;         // (extreme + 1)/(B + 1)
    double Mu = 0, Mc = 0, Ip = 0;
    bool stopped = false; // the hooks stopped the permutations
};

// The number of random allocations of the permutation test.
inline constexpr int quadratpermutations = 9999;

// The analysis of the counts c[1..], skipping MISSING. I = n (S2 - S1)/
// (S1^2 - S1), F = (I (S1 - 1) + n - S1)/(n - 1); p is twice the smaller tail
// of F(n - 1, 99999) (incompletebeta), 0 for F = 0. Mu and Mc from chi2inv(n
// - 1, 0.975 and 0.025). Each permutation draws trunc(S1) quadrats 0..n-1
// from the hooks' source (the run-time generator when it has none, taken as
// one stream and its end state given back, so the draws are those of the
// serial randomint calls) and counts when |I* - 1| >= |I - 1| (1 - 1e-12):
// exact ties of integer allocations count, as rounding cannot part them.
// A total S1 <= 1 leaves the indices undefined and is refused, and so is a
// total above quadratmaxtotal (or not finite), whose allocations would not end
// in reasonable time.
Tquadratresult quadratcounts(const TarrayE &c, const Trunhooks &hooks, int permutations = quadratpermutations);

// The report in the report markup, numbers with 6 significant digits.
std::string quadratreport(const Tquadratresult &r);
