// Two-sample tests and random two-way tables: t and F tests from summary
// statistics, permutation tests of means and variances, the Epps-Singleton
// and Kolmogorov-Smirnov tests of equal distributions, and random tables
// with fixed margins for the Monte Carlo tests of contingency tables.
//
// Conventions: 1-based vectors, element 0 unused; missing values are not
// skipped (callers pass complete samples); probabilities are two-tailed.
// Failures are reported as each routine states; none throws.
#pragma once

#include <cmath>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

struct Trtlstream;

// Student's t with pooled variance from the variances va, vb (divisor n - 1),
// means ma, mb and sizes na, nb: df = na + nb - 2,
// t = (ma - mb) / sqrt(((na-1) va + (nb-1) vb) / df * (1/na + 1/nb)),
// p = P(|T_df| >= |t|) = I_{df/(df+t^2)}(df/2, 1/2) (incompletebeta, relative
// accuracy about 1e-6). Callers ensure na, nb >= 2 and a nonzero variance.
// SciPy: ttest_ind_from_stats(ma, sqrt(va), na, mb, sqrt(vb), nb).
void ttestpooled(double va, double vb, double ma, double mb, int na, int nb, double &t, double &p);

// Welch's t: t = (ma - mb) / sqrt(va/na + vb/nb) with the Welch-Satterthwaite
// degrees of freedom (a + b)^2 / (a^2/(na-1) + b^2/(nb-1)), a = va/na,
// b = vb/nb, not rounded; p two-tailed as for ttestpooled.
// SciPy: ttest_ind_from_stats(..., equal_var=False).
void ttestwelch(double va, double vb, double ma, double mb, int na, int nb, double &t, double &p);

// F test of two variances: f = larger / smaller with its degrees of freedom
// df1 (numerator) and df2; equal variances count the second sample as the
// larger. p = 2 min(P(F > f), P(F < f)) for F with (df1, df2) degrees of
// freedom, each tail from incompletebeta (R: var.test(x, y)$p.value).
void ftestvar(double va, double vb, int na, int nb, double &f, double &p, double &df1, double &df2);

// The rule of every permutation and exact count: a statistic recomputed for
// a relabelling is at least as extreme as the observed one when it is at
// least the observed one less extremeslack of its magnitude. A relabelling
// that regroups the observed samples (or swaps them) gives the observed value
// mathematically, but summed in another order it may fall short of it by a
// few rounding errors (about 1e-15 relative), and it must count. The slack
// is kept far below the gaps between real neighbours: R's 1e-7 counts splits
// whose statistic lies 1e-8 below the observed one (an exact F of 20 values
// with one decimal has such neighbours).
constexpr double extremeslack = 1e-12;
inline bool asextreme(double statistic, double observed) {
    return statistic >= observed - extremeslack * std::fabs(observed);
}

// Permutation test of the difference of means of a[1..na] and b[1..nb]
// (n taken from the lengths). The two samples are pooled (a first) and
// centred on the pooled mean; the observed |mean of a - mean of b| is formed
// from the centred pool, and the pool is shuffled nperm times in place by
// Fisher-Yates with uniformrandom (each shuffle continuing from the previous
// order); a permutation counts when |mean of the first na - mean of the
// rest| is asextreme as the observed one. p = (count + 1) / (nperm + 1), so
// nperm = 0 gives 1.
// Centring keeps the sums small: values far from zero (1e8 plus a fine
// fraction) would otherwise lose in their sums the digits that decide
// relabellings tied with the observed split, and the p would depend on the
// offset. Observed and permuted differences are formed the same way, so a
// relabelling that regroups the observed samples differs from the observed
// value by a few roundings at most and counts.
// The hooks are asked by time (Tpacer), between shuffles, and told the per
// cent done; told to stop, p is MISSING.
void permtestmeans(const TarrayE &a, const TarrayE &b, double &p, int nperm, const Trunhooks &hooks = {});

// Permutation test of the ratio of variances (larger over smaller, divisor
// n - 1): the pool and shuffles of permtestmeans; a permutation in which
// either part is constant (zero variance) is skipped and not counted at all;
// the others are valid and count when F is asextreme as observed. p = (count + 1) / (valid + 1).
// The hooks as in permtestmeans.
void permtestvars(const TarrayE &a, const TarrayE &b, double observed, double &p, int nperm,
                  const Trunhooks &hooks = {});

// Epps-Singleton test of equal distributions on the empirical characteristic
// function (Epps and Singleton 1986, J. Statist. Comput. Simul. 26, 177-203)
// of x[1..na] and y[1..nb]: the real and imaginary parts at t1 = 0.4/sigma and
// t2 = 0.8/sigma, sigma the semi-interquartile range of the pooled sorted
// sample z (q1 = (z[r25] + z[r25+1])/2, q3 = (z[r75] + z[r75-1])/2,
// r25 = floor(N/4), r75 = floor(3N/4)), the covariance matrices with divisor
// n, and W2 = N d' S+ d with the pseudo-inverse S+; for na, nb < 25 the
// small-sample correction 1 / (1 + N^-0.45 + 10.1 (na^-1.7 + nb^-1.7)).
// p = chi-square tail with rank(S) degrees of freedom (incgammaq, ~1e-6).
// The same statistic as SciPy's epps_singleton_2samp(x, y, t) when SciPy's
// t is rescaled to the same t1, t2 (SciPy takes sigma from interpolated
// percentiles).
// Fewer than 4 pooled values, an empty sample or a zero interquartile range
// leave nothing to test: w2 := MISSING and p := 1, and so does a covariance
// matrix that cannot be decomposed. The routine shows no dialog (it runs in
// background tasks whose window may be waiting for them): it returns what
// went wrong, and its caller reports it.
enum : int {
    EPPS_OK = 0,
    EPPS_FEWVALUES = 1, // fewer than 4 pooled values, or an empty sample
    EPPS_ZEROIQR = 2,   // the pooled quartiles coincide: no scale for t1, t2
    EPPS_SVDFAILED = 3  // the covariance matrix holds a value that is not finite
};
int eppssingleton(int na, int nb, const TarrayE &x, const TarrayE &y, double &w2, double &p);

// Two-sample Kolmogorov-Smirnov test: x[1..na] and y[1..nb] are sorted in
// place (heapsortvec) and walked together; D is the largest distance between
// the two empirical distribution functions, taken only after a run of tied
// values has been passed in both samples (so ties between the samples do not
// inflate D; the same D as R's ks.test and SciPy's ks_2samp). p is the
// asymptotic Kolmogorov tail with the small-sample correction of Stephens
// (1970): ksprob((en + 0.12 + 0.11/en) D), en = sqrt(na nb / (na + nb)).
void kstwosample(int na, int nb, TarrayE &x, TarrayE &y, double &d, double &p);

// ifault values of randomtable.
enum : int {
    RANDOMTABLE_OK = 0,
    RANDOMTABLE_FEWROWS = 1,      // nrow < 2
    RANDOMTABLE_FEWCOLS = 2,      // ncol < 2
    RANDOMTABLE_ROWTOTAL = 3,     // a row total < 1
    RANDOMTABLE_COLTOTAL = 4,     // a column total < 1
    RANDOMTABLE_TOOLARGE = 5,     // the grand total exceeds 30000
    RANDOMTABLE_UNEQUALTOTALS = 6 // the row totals and column totals sum differently
};

// One random nrow x ncol table with the row totals nrowt[1..nrow] and column
// totals ncolt[1..ncol], drawn from the conditional (multiple hypergeometric)
// distribution given both margins, by algorithm AS 159 (Patefield 1981, Appl.
// Statist. 30, 91-97): each cell of rows 1..nrow-1, columns 1..ncol-1 is
// drawn from its hypergeometric distribution given the remaining totals,
// searching outwards from the mode; the last column and last row take what
// remains. matrix[1..nrow][1..ncol] receives the table; jwork[1..ncol-1] is
// work space.
// First call with key false: the totals are checked (ifault as named above;
// after a fault nothing else is done and key stays false, so a retry checks
// again) and ntotal, nrowm = nrow-1, ncolm = ncol-1 and fact[k] = ln((k-1)!),
// k = 1..ntotal+1, are prepared, then key := true; later calls with key true
// reuse them (same totals). fact is lengthened to ntotal + 2 entries when
// shorter. Uniform deviates come from the run-time library's
// generator (randomfloat), not from the library generator, so drawing tables
// leaves the sequence of uniformrandom alone. Unequal sums of the row and
// column totals (fault 6) would make the conditional distribution empty and
// the search read outside fact; they are refused. The searches of cells in
// the first row and the first column are kept per thread by the cell's
// remaining totals and reused when those come back (the same cells, drawn
// from the same deviates, with less work). With a stream the deviates come
// from it instead (the same sequence from its state).
void randomtable(int nrow, int ncol, const TarrayI &nrowt, const TarrayI &ncolt, TarrayI &jwork, TarrayII &matrix,
                 bool &key, int &ifault, int &ntotal, int &nrowm, int &ncolm, TarrayE &fact,
                 Trtlstream *stream = nullptr);
