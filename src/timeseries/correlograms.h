// Correlograms of series in row order: the autocorrelation of one series,
// the cross correlation of two with the p value of each lag's correlation,
// and the Mantel correlogram of a multivariate sequence (the mean similarity
// of rows k apart) with its cosine spectrum and its scalogram.
//
// Series are 1-based (y[1..n]) and may hold the missing value anywhere;
// a value that cannot be formed (a division by zero) is NaN, which the
// windows show as "NA" and leave out of their curves.
#pragma once

#include <cstdint>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"
#include "numlib/triangle.h"

// r[k], k = 0..rn - 1: the correlation of the leading segment y[1..n - k]
// with the lagged one y[1 + k..n], each centred on the mean of its own
// present values (whether or not its partner is present), the cross sum
// over the positions where both are present and each sum of squares over
// its own present values. NaN where a segment has no present value or a
// zero sum of squares.
std::vector<double> autocorr(const TarrayE &y, int n, int rn);
// The same into r with the pacer asked before each lag (rn lags of n steps:
// a minute at 10^5 values), reporting from percent0 to percent1 of the run
// as the lags are done; false when it said stop, r then empty.
bool autocorr(const TarrayE &y, int n, int rn, std::vector<double> &r, Tpacer &pacer, double percent0 = 0,
              double percent1 = 100);

// The half-width of the autocorrelation's approximate 95% band at lag k of
// a column whose lags run 0..rn - 1: 1.76/sqrt(rn - k + 2).
double autocorrband(int rn, int k);

// Pearson's r of the pairs (y1[t], y2[t - L]) present in both, and its
// two-sided p value from Student's t with k - 2 degrees of freedom
// (incompletebeta), for L = -rn..rn at index L + rn. A lag without pairs
// has r = 0, p = 1; one with at most two pairs p = 1; one at which either
// series is constant over its pairs NaN for both. The lags (each a pass over
// the pairs: n rn steps in all) tell the hooks their per cent done and stop
// when told to, leaving the result short of lags.
struct Tcrosscorr {
    std::vector<double> r, p;
};
Tcrosscorr crosscorr(const TarrayE &y1, const TarrayE &y2, int nv1, int nv2, int rn, const Trunhooks &hooks = {});

// The mean of the k-th subdiagonal of the similarity matrix s of M rows,
// (1/(M - k)) sum_j s(j + k, j), for k = 0..M div 2 (index k).
std::vector<double> mantelcorrelogram(const Tmeasurematrix &s, int M);

// |(1/L) sum_j c_j cos(pi k j/L)| for k = 0..L - 2, c_j the correlogram
// r[0..L - 1] less its mean (index k; angular frequency pi k/L per lag).
std::vector<double> correlogramspectrum(const std::vector<double> &r);

// The scalogram: the similarity of rows p > q placed at position
// (p + q) div 2 and separation p - q, then smoothed along the positions of
// each separation d with the Gaussian weights exp(-((t - m)/h)^2), h = d/4,
// over t = m - trunc(h)..m + trunc(h) where pairs lie. w[d][m] for d, m in
// 1..M, the missing value where no pair lies; lo and hi the smallest and
// largest s(i, j) over i = 1..M, j = 1..M - 1 (the colour range). The
// separations (M^3/4 steps in all) tell the hooks their per cent done and
// stop when told to, leaving the rest missing.
struct Tscalogram {
    TarrayDD w;
    double lo = MISSING, hi = -MISSING;
};
Tscalogram scalogram(const Tmeasurematrix &s, int M, const Trunhooks &hooks = {});

// Bytes a Mantel correlogram of M rows holds at most: the scalogram's
// (M + 1)^2 cells beside the similarity matrix, which a user-supplied one
// holds twice (the block read and the matrix made from it), each square:
// 24 (M + 1)^2. A computed measure's triangle holds less; the bound is the
// one for every item, so that changing the item never meets a limit that a
// new selection did not.
std::int64_t mantelcorrbytes(int M);

// The 24 items of the Mantel correlogram's similarity list, in its order.
inline constexpr int mantelitems = 24;
const char *mantelitemname(int item);
// The similarity matrix s of the rows of data[1..M][1..N] (one triangle
// where it is symmetric, as every computed one is) by item: items 0..20 the
// library's similarity forms (distances negated, bounded ones as 1 - d), 21
// the Tamura distance itself, 22 and 23 the top-left M x M block of data
// read as a similarity (less the top-left cell) or a distance (negated).
// The measures show their own messages and set error; a user item on fewer
// columns than rows is refused with "User-supplied matrix must be square".
// The measures' pair loops ask hooks by time (Tdistancestop): after a stop s is
// empty and error is 1, without a message.
void mantelsimilarity(int item, const TarrayDD &data, int M, int N, Tmeasurematrix &s, int32_t &error,
                      const Trunhooks &hooks = {});
