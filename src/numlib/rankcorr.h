// Rank correlations (Spearman, Kendall) and the Shapiro-Wilk test of
// normality.
//
// Conventions: 1-based vectors, element 0 unused; missing values are not
// skipped (callers pass complete pairs); probabilities are two-tailed. Ties
// get midranks.
#pragma once

#include <cstdint>
#include <vector>

#include "numlib/arrays.h"

// Spearman's rank correlation of x[1..n], y[1..n] (not changed), after
// Numerical Recipes (spear): d := the sum of squared differences of the
// midranks; zd := (d - E d) / sd(d), its normal deviate with the tie
// corrections sf, sg (sums of t^3 - t), and probd := its two-tailed normal p;
// rs := the tie-corrected coefficient, which equals the Pearson correlation of
// the midranks (R: cor(x, y, method = "spearman")); probrs := the two-tailed p
// of t = rs sqrt((n-2)/(1-rs^2)) with n - 2 degrees of freedom
// (R: cor.test(x, y, method = "spearman", exact = FALSE)); |rs| = 1 gives 0.
// When either variable is constant (or n < 2) rs is undefined: rs, zd, probd
// and probrs are MISSING rather than a p of 0 that would read as a perfect
// correlation; d is still computed.
void spearmanrho(const TarrayE &x, const TarrayE &y, int n, double &d, double &zd, double &probd, double &rs,
                 double &probrs);

// Exact two-tailed permutation p of Spearman's coefficient: the share of the
// n! pairings of the midranks of x with those of y whose coefficient r has
// r^2 >= rs^2, both with the same tie correction. The comparison is made on
// the integer 4 D (D the sum of squared rank differences; midranks are
// multiples of 1/2), so mirror pairings with exactly the observed |r| are
// never lost to rounding. Depth-first enumeration with running partial sums:
// n! leaves, O(1) work each. n <= 12 (n! in 32 bits; 12! = 479,001,600 takes
// seconds); a larger n gives p := MISSING. A constant variable (or n < 2)
// gives p := 1.
void spearmanexact(const TarrayE &x, const TarrayE &y, int n, double &p);

// Sorts v ascending by a merge sort and returns the number of pairs i < j
// with v[i] > v[j] (equal values are not counted), in O(n log n).
int64_t sortcountinversions(std::vector<double> &v);

// Kendall's tau-b, S / sqrt(n1 n2), n1 and n2 the numbers of pairs untied in
// x and in y, S concordant minus discordant pairs (R: cor(x, y, method =
// "kendall")), computed in O(n log n) by Knight's method (J. Amer. Statist.
// Assoc. 61, 1966, 436-439): sort by x then y, count the tie groups, and
// count the discordant pairs as the exchanges of a merge sort by y. Counts are
// 64-bit. z := tau / sqrt((4n + 10) / (9 n (n-1))), the untied null variance
// (for untied data the statistic of R's cor.test(method = "kendall",
// exact = FALSE, continuity = FALSE)); prob := its two-tailed normal p.
// When n1 or n2 is 0 tau is undefined: tau, z and prob are all MISSING.
void kendalltau(const TarrayE &x, const TarrayE &y, int n, double &tau, double &z, double &prob);

// c[0] + c[1] x + ... + c[nord-1] x^(nord-1) by Horner's rule; the
// coefficients are 0-based. nord = 1 gives c[0].
double polyeval(const double *c, int nord, double x);

// The largest sample shapirowilk takes: Royston's polynomial approximations
// of the coefficients and of the null distribution were fitted up to 5000
// values, and beyond it nothing vouches for the p value.
inline constexpr int shapirowilkmaxn = 5000;

// Shapiro-Wilk W and its p by algorithm AS R94 (Royston 1995, Appl. Statist.
// 44, 547-551), valid for 3 <= n <= shapirowilkmaxn (R: shapiro.test). x[1..n] must be
// sorted ascending (not checked); the first nu values are used (nu < n:
// right-censored data, n >= 20, at most 80% censored); nh = n div 2.
// a[1..nh] receives the coefficients (from Blom scores by AS 111 with
// Royston's polynomial corrections of the two largest) unless init is true,
// when it is reused; init := true after computing it. On entry w >= 0 asks for
// W and its p; a negative w asks only for the p of W = -w.
// pw := P(W' <= W) under normality, from Royston's normalising transformation
// (n <= 11: -ln(gamma - ln(1-W)); larger n: ln(1-W)); n = 3 uses the exact
// 6/pi (asin sqrt(W) - pi/3). 1 - W is formed without cancellation.
// On an early return (n < 3, n > shapirowilkmaxn, nh < n div 2, too much censoring, a range below
// 1e-19 such as all values equal) w := 1 (when w >= 0) and pw := 1.
// The last parameter is kept for the callers' interface and has no effect.
void shapirowilk(bool &init, const TarrayE &x, int n, int nu, int nh, TarrayE &a, double &w, double &pw, int unused);
