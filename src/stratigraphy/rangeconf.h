// Confidence intervals on the ends of stratigraphic ranges.
//
// Classical intervals (Strauss & Sadler 1989, Marshall 1990) assume the
// fossiliferous horizons of a taxon spread at random over its true range:
// from the number of horizons H alone they give the factor by which the
// observed range is extended below the oldest or above the youngest
// occurrence, and at both ends for the total range.
//
// Distribution-free intervals (Marshall 1994) assume nothing about how the
// horizons are spread: from the N sorted gaps between a taxon's levels they
// find the ranked gaps that bound, with 95 % confidence, the C quantile of
// the gap size.
//
// Plain functions, no dialogs; the windows format and show the results.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "numlib/arrays.h"

// The confidence levels of the classical report, in its order.
inline constexpr std::array<double, 3> classicallevels{0.80, 0.95, 0.99};
// The upper ends of the bisection for the total-range factor at those
// levels; they bracket the root for every H >= 2 (for H = 2 the roots are
// about 6.32, 28.83 and 148.83).
inline constexpr std::array<double, 3> classicalupper{7, 29, 150};

// The one-sided extension factor alpha = (1 - C)^(-1/(H - 1)) - 1, H >= 2.
double onesidedfactor(int H, double C);

// The total-range equation 1 - (2 (1 + a)^-(H - 1) - (1 + 2a)^-(H - 1) + C):
// -C at a = 0, rising with a; its root is the total-range factor.
double totalrangeequation(double a, int H, double C);

// The root of totalrangeequation on [a, b] by bisection, at most 100
// halvings, stopping once the step is below eps or the equation is exactly
// 0 at the midpoint. The result is the end of the last bracket at which the
// equation is negative, so it lies up to eps below the root: the program's
// printed intervals (five digits) depend on that end, not the exact root.
// 0 when the equation has the same sign at a and b.
double rtbis(double a, double b, double eps, int H, double C);

// The factors of the classical report for H >= 2 horizons: one-sided and
// total range at 80, 95 and 99 %.
struct Tclassicalfactors {
    std::array<double, 3> onesided{};
    std::array<double, 3> total{};
};
Tclassicalfactors classicalfactors(int H);

// ---- Distribution-free ----

// The ranks bounding the C quantile of N gap sizes: lower is the largest i
// in 0..N with P(X <= i) < gamma (-1 when none), upper the smallest with
// P(X <= i) > 1 - gamma (N + 1 when none), X binomial with N trials and
// success probability C. Both comparisons are strict: the quantile rule
// (qbinom's >=) would move the lower rank up by one where P meets gamma.
//
// Each binomial term is formed as exp(ln choose(N, k) + k ln C + (N - k)
// ln(1 - C)), not as choose(N, k) C^k (1 - C)^(N - k): from about a thousand
// gaps the coefficient overflows while the powers underflow, and the product
// turns NaN. The cumulative probability is kept as a running sum, with
// ln Gamma of 1..N + 1 taken once, so the work grows linearly in N.
struct Tgapranks {
    int lower = -1;
    int upper = 0;
};
Tgapranks computeranks(double C, double gamma, int N);

// The confidence levels of the distribution-free window, in its order, and
// the two-sided tail gamma of each rank pair (half of 1 - 0.95).
inline constexpr std::array<double, 3> freelevels{0.5, 0.8, 0.95};
inline constexpr double freegamma = 0.025;
// The fewest levels a taxon must have.
inline constexpr int minfreelevels = 6;

// The bounds of one confidence level: the ranks from 1 (0 where the rank
// does not exist) and the gap sizes they pick. A missing lower bound is 0,
// a missing upper bound -1 (unbounded).
struct Tfreebounds {
    int lowerrank = 0;
    int upperrank = 0;
    double lower = 0;
    double upper = -1;
};

// One taxon's intervals: its lowest and highest level and the bounds at
// each of freelevels.
struct Tfreerange {
    double lowest = 0, highest = 0;
    std::array<Tfreebounds, 3> bounds{};
};

// The levels of a column that are not missing, in order.
std::vector<double> knownlevels(const TarrayE &vec, int nall);

// A taxon's intervals from its known levels (at least minfreelevels): the
// levels sorted, the gaps between neighbours sorted, the ranks of each level
// applied to them.
Tfreerange freerange(std::vector<double> levels);
