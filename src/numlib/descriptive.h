// Sorting, ranks and descriptive statistics of 1-based vectors.
//
// Count-driven routines (heapsortvec, heapsortvec2, selectkth, rankvec,
// veccovariance) use elements 1..n and leave any further elements alone. The
// others take n = length() - 1.
//
// Missing values (MISSING = 2147483647.0):
// - skipped, each value singly: vecsum, vecmean, vecvariance, vecstdev,
//   vecskewness, veckurtosis;
// - skipped pairwise (both values known): veccovariance;
// - treated as ordinary numbers (callers remove them first): heapsortvec,
//   heapsortvec2, selectkth, rankvec, vecmedian, vecpercentile, vecgeomean.
#pragma once

#include <cstdint>
#include <vector>

#include "numlib/arrays.h"

// Sorts a[1..n] ascending in place. Heap sort (Williams 1964, in the form of
// Numerical Recipes hpsort): n log n in the worst case and no extra memory,
// which matters more here than stability. n <= 1 returns at once.
void heapsortvec(int n, TarrayE &a);

// As heapsortvec, applying each move of a[i] to b[i] too, so b follows a.
void heapsortvec2(int n, TarrayE &a, TarrayE &b);

// As heapsortvec2, with b a vector of row numbers (b[1..n], half the memory
// of doubles for a companion of a long column), by introsort rather than
// heap sort: n log n at worst and no extra memory either, but reading a and
// b in runs, which on a long vector is several times faster. Equal values
// may come in any order.
void sortvec2(int n, TarrayE &a, std::vector<int32_t> &b);
// The same with b column `col` of a matrix (m[1..n][col]), for a companion
// kept in a column the matrix has room for and does not use otherwise.
void sortvec2(int n, TarrayE &a, TarrayDD &m, int col);

// As sortvec2, stable (equal values keep their order), by a
// least-significant-digit radix sort of the doubles' bits made monotonic,
// 16 bits a pass, the passes whose digit all the values share skipped:
// linear in n, two or three passes on measurements of a few significant
// digits. -0 sorts as 0, which it equals, and comes back as 0. a must hold
// no NaN. Takes 24 bytes a value aside, in `scratch`, which a caller
// sorting many columns keeps from one to the next.
struct Tradixscratch {
    std::vector<uint64_t> keys, keys2;
    std::vector<int32_t> rows, rows2;
    std::vector<std::size_t> counts;
};
void radixsortvec2(int n, TarrayE &a, std::vector<int32_t> &b, Tradixscratch &scratch);
void radixsortvec2(int n, TarrayE &a, std::vector<int32_t> &b);

// The k-th smallest of a[1..n] (1 <= k <= n), by partitioning with a
// median-of-three pivot (Hoare's FIND, Numerical Recipes select): linear on
// average. a[1..n] is rearranged. A k outside 1..n is clamped into it; n <= 0
// gives 0.
double selectkth(int k, int n, TarrayE &a);

// Replaces the ascending w[1..n] by its ranks 1..n, ties by the mean of their
// ranks (midranks). s receives the sum of t^3 - t over the tie groups (t = group
// size), the term of the tie corrections of rank tests; computed in floating
// point so a group of a million ties does not overflow.
void rankvec(int n, TarrayE &w, double &s);

// v rounded to 12 significant decimal digits (R: signif(v, 12)): the double
// nearest to v's correctly rounded 12 digits (halves to even), the number a
// conversion to decimal text and back gives. Formed from numbers (one exact
// power of ten, one nearest integer), and through the text only where that
// integer is in doubt (a fraction within 2^-13 of one half) or |v| lies
// outside 1e-11 .. 1e33; 0, infinities and NaN are returned unchanged.
double signif12(double v);

// rankvec for values derived from the data (differences, distances), whose
// ties are ties in exact arithmetic: 7.3 - 7.0 and 8.5 - 8.2, or two
// distances between rows of one-decimal data, differ in their last bits,
// and ranked apart they would make a rank statistic depend on the order of
// floating-point sums. The ascending w[1..n] is first divided by the power
// of two of its largest magnitude (exact, so the data times 2^k rank alike)
// and rounded to 12 significant digits (signif12, which keeps the order),
// so values equal to 12 digits share their midrank and count as one tie
// group in s. Values
// read from the sheet are exact already and keep rankvec.
// R: rank(signif(w, 12)).
void rankderived(int n, TarrayE &w, double &s);

// Sample covariance (divisor m - 1) of a[i], b[i] over the m indexes in 1..n at
// which neither is missing; 0 when m < 2. Two passes (means first, then the
// products of deviations), both on the values less the first known pair, so
// that data far from 0, such as map coordinates or times in seconds since
// an epoch, keep their precision.
double veccovariance(const TarrayE &a, const TarrayE &b, int n);

// Sum of the known values in index order; 0 when there are none.
double vecsum(const TarrayE &a);

// Mean of the known values, formed as the first known value plus the mean
// of the values less it (exact differences, whatever offset the values
// share); 0 when there are none.
double vecmean(const TarrayE &a);

// Sample variance (divisor m - 1) of the m known values, as the sum of squared
// deviations from the mean, each formed less the first known value as in
// vecmean; 0 when m < 2.
double vecvariance(const TarrayE &a);

// Square root of vecvariance, formed on the values divided by the power of
// two near their largest magnitude and multiplied back: the same bits as
// sqrt(vecvariance) wherever the squares are held, and the standard
// deviation of values near 2^-600 or 2^600, whose squares underflow to 0
// or overflow.
double vecstdev(const TarrayE &a);

// Median of a[1..n]: the middle value, or the mean of the two middle values for
// even n, selected on one copy (a is not changed). 0 for an empty vector.
double vecmedian(const TarrayE &a);

// Sample skewness G1 = m / ((m-1)(m-2)) * sum z^3, z = (x - mean) / s with the
// sample standard deviation s, over the m known values (the adjusted
// Fisher-Pearson coefficient: SciPy skew(bias=False), SAS/SPSS skewness).
// 0 when s = 0 or m <= 2.
double vecskewness(const TarrayE &a);

// Sample excess kurtosis G2 = m(m+1) / ((m-1)(m-2)(m-3)) * sum z^4
// - 3(m-1)^2 / ((m-2)(m-3)) over the m known values, z as for vecskewness
// (SciPy kurtosis(bias=False), SAS/SPSS kurtosis).
// For m <= 3, where G2 is undefined, sum z^4 / m - 3. 0 when s = 0. The
// coefficients are formed in floating point, so large m cannot overflow.
double veckurtosis(const TarrayE &a);

// Geometric mean exp(mean of ln a[i]); 0 when any value is <= 0 or the vector
// is empty.
double vecgeomean(const TarrayE &a);

// Percentile p (0 <= p < 1) of the ascending a[1..n] by linear interpolation
// at rank r = (n+1)p (R's quantile type 6, the Weibull plotting position):
// below rank 1 gives a[1], at or above rank n gives a[n]. 0 for an empty vector;
// MISSING for a NaN p.
double vecpercentile(const TarrayE &a, double p);
