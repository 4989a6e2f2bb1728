// The tests of the two-sample tests window on two independent samples x and
// y (1-based, no missing values, at least 3 values each): t tests, the F
// test, the Mann-Whitney test and the Mood median test, each with its
// Monte Carlo and exact permutation p values where it has them.
//
// Conventions: variances with divisor n - 1; p values two-tailed; a value
// that cannot be formed is MISSING (the window shows "NA"). Every permutation
// count (Monte Carlo and exact) counts a relabelling whose statistic is
// asextreme (numlib/twosample.h) as the observed one, so the observed split
// and its mirror always count. Monte Carlo p = (count + 1) / (B + 1).
//
// The exact tests visit every subset of k = min(N1, N2) of the N pooled
// positions once (C(N, k) subsets, at most C(26, 13) = 10,400,600 for the
// N <= 26 the window allows) with no allocation per subset. The enumeration
// is split by the first chosen position over threads; each part counts on
// its own and the parts are added in order, so the counts do not depend on
// the number of threads.
#pragma once

#include <cstdint>
#include <functional>

#include "numlib/arrays.h"
#include "numlib/random.h"
#include "numlib/runhooks.h"

// Count fields take whole numbers 0..twosamplemaxcount: the bootstrap keeps
// every replicate, so this bounds its memory (80 MB).
inline constexpr int twosamplemaxcount = 10000000;
// The exact tests run up to N1 + N2 = twosampleexactmax.
inline constexpr int twosampleexactmax = 26;

struct Tttests {
    double m1 = 0, m2 = 0, V1 = 0, V2 = 0;
    // 95% intervals of each mean: m -/+ t(0.975, n - 1) sqrt(V / n).
    double lo1 = 0, hi1 = 0, lo2 = 0, hi2 = 0;
    // A sample with variance 0: nothing below is formed.
    bool zerovariance = false;
    double d = 0;                 // |m1 - m2|
    double parlo = 0, parhi = 0;  // d -/+ t(0.975, N - 2) s sqrt(1/N1 + 1/N2), s^2 pooled
    // The basic bootstrap interval (2d - b[hi], 2d - b[lo]) of the sorted
    // replicates b[1..R] of the difference (signed as m1 - m2 when m1 > m2,
    // else m2 - m1), lo = trunc(0.025 (R + 1)), hi = trunc(0.975 (R + 1)),
    // both bounded to 1..R; MISSING when R = 0.
    double bootlo = MISSING, boothi = MISSING;
    double t = 0, p = 1;          // pooled t
    double tw = 0, pw = 1, dfw = 0; // Welch's t, its p and degrees of freedom
    double tcrit = 0;             // t(0.975, N - 2)
    double pmonte = 1;            // permtestmeans
    double pexact = MISSING;      // MISSING when N > twosampleexactmax
};

// The t page. The bootstrap draws with uniformrandom (index trunc(u n) + 1),
// sample 1 then sample 2 in each replicate; permtestmeans draws with it too.
// bootn, permn: 0..twosamplemaxcount.
Tttests ttests(const TarrayE &x, const TarrayE &y, int bootn, int permn, const Trunhooks &hooks);

struct Tftests {
    double V1 = 0, V2 = 0;
    bool zerovariance = false;
    double F = 0, p = 1, df1 = 0, df2 = 0; // ftestvar: F >= 1, df1 of the larger variance
    double pmonte = 1;                     // permtestvars (uniformrandom)
    // Subsets in which either part is constant are left out of both counts.
    double pexact = MISSING;
};

Tftests ftests(const TarrayE &x, const TarrayE &y, int permn, const Trunhooks &hooks);

struct Tmannwhitney {
    double meanrank1 = 0, meanrank2 = 0; // midranks of the pooled sample
    double U = 0;                         // the smaller of the two U statistics
    // z = max(0, |U - N1 N2 / 2| - 0.5) / sigma with the tie-corrected
    // sigma^2 = N1 N2 / (N (N - 1)) (N^3 - N - T) / 12, T = sum of t^3 - t
    // over tie groups (R's wilcox.test(exact = FALSE, correct = TRUE));
    // MISSING when every value is equal (sigma = 0), and p is then 1.
    double z = MISSING, p = 1;
    double pmonte = 1;
    double pexact = MISSING;
};

// The Mann-Whitney page. The Monte Carlo relabelling draws from
// hooks.draw (the run-time generator unless a test hands in another): each
// replicate makes N exchanges of a random position labelled 1 with a random
// one labelled 2, continuing from the labelling of the replicate before, and
// counts when its U is as far from N1 N2 / 2 as the observed U.
Tmannwhitney mannwhit(const TarrayE &x, const TarrayE &y, int permn, const Trunhooks &hooks);

struct Tmood {
    double median = 0;
    int a = 0, b = 0; // values above the median in x and in y
    double chi2 = 0;  // 2 x 2 table, expected counts E + 1e-10 in the divisor
    int df = 0;       // (rows with a total - 1)(columns with a total - 1)
    double p = 1;     // 1 when df = 0
};

// The Mood median test: the values of each sample above the pooled median
// against those not above, as a 2 x 2 chi-square test without continuity
// correction (R: chisq.test(table(pooled > median(pooled), group),
// correct = FALSE)).
Tmood moodtest(const TarrayE &x, const TarrayE &y);

// The exact counts, for the tests and benchmarks: every subset S of k of
// the n pooled values v[1..n]. threads: 0 picks by the work.
struct Texactcount {
    int64_t count = 0;  // subsets as extreme as observed
    int64_t subsets = 0; // subsets counted in the denominator
};
// Counts S with |mean(S) - mean(rest)| asextreme as d.
Texactcount exactmeans(const TarrayE &v, int n, int k, double d, int threads, const Trunhooks &hooks);
// Counts S whose larger-over-smaller variance ratio of S and the rest is
// asextreme as F; subsets with a constant part are left out.
Texactcount exactvars(const TarrayE &v, int n, int k, double F, int threads, const Trunhooks &hooks);
// v holds ranks: counts S (k = the size of sample 1) whose U is as far from
// k (n - k) / 2 as U.
Texactcount exactranks(const TarrayE &v, int n, int k, double U, int threads, const Trunhooks &hooks);

// ---- Tests of equal distributions and of equal coefficients of variation ----
//
// Their random draws come from a uniform source on [0, 1): the library
// generator uniformrandom unless a test hands in another, so that the
// shuffles and resamples are those of the library and a stub can fix them.

using Tuniformsource = std::function<double()>;

// D of two ascending samples a[1..n] and b[1..m]: the largest distance
// between their distribution functions, taken only after every copy of the
// next smallest value has been passed in both samples (kstwosample's rule, so
// a tie between the samples adds nothing).
double ksmerge(const double *a, int n, const double *b, int m);

// Monte Carlo p of the Kolmogorov-Smirnov D of x[1..N1] and y[1..N2]: the
// pool x then y is shuffled P times in place by Fisher-Yates (k = trunc(u l)
// + 1 for l = N down to 2, never restored between replicates), its two parts
// sorted and merged by ksmerge; a replicate counts when its D is asextreme as
// D. p = (count + 1) / (P + 1).
void kstwoperm(int N1, int N2, int P, const TarrayE &x, const TarrayE &y, double D, double &p,
               const Trunhooks &hooks = {}, const Tuniformsource &uniform = uniformrandom);

struct Tkstests {
    double D = 0, p = 1; // kstwosample: asymptotic p with Stephens' factor
    double pmonte = 1;   // kstwoperm
};

// The Kolmogorov-Smirnov page: sorts x and y in place (as kstwosample does)
// and tests them with P permutations.
Tkstests kstests(TarrayE &x, TarrayE &y, int P, const Trunhooks &hooks = {},
                 const Tuniformsource &uniform = uniformrandom);

// The Anderson-Darling permutation test runs below this pooled size.
inline constexpr int admaxpermsize = 4000;
inline constexpr int adpermutations = 999;

struct Tadtest {
    double A2 = 0;      // the statistic, ties by the multiplicities of the distinct values
    double sigma2 = 0;  // its variance under equal distributions
    double Z = MISSING; // (A2 - 1) / sigma; MISSING below 4 pooled values
    double p = 1;       // 1 - F(Z) from the fitted ranges (adprob)
    bool permuted = false;  // false when N >= admaxpermsize
    double pmonte = MISSING;
};

// The two-sample Anderson-Darling test of Scholz and Stephens (1987, JASA 82,
// 918-924), A2 = (1 / (N1 N2)) sum over the distinct pooled values z_j but
// the last of l_j (N M_j - N1 C_j)^2 / (C_j (N - C_j)), l_j the multiplicity
// of z_j, C_j the cumulative multiplicity, M_j the count of x at or below
// z_j: without ties kSamples' ad.test version 1, with them the same sum
// weighted by l_j. The variance is theirs with the constants h = H(N - 1)
// and g = sum over i of (H(N - 1) - H(i)) / (N - i), H the harmonic numbers,
// both formed in O(N). Below admaxpermsize pooled values, adpermutations
// shuffles of the pool (x then y, shuffled as in kstwoperm) recount the M_j
// of the first N1 values in one pass each; a replicate counts when its A2 is
// asextreme as A2. x and y are not changed.
Tadtest adtest(const TarrayE &x, const TarrayE &y, const Trunhooks &hooks = {},
               const Tuniformsource &uniform = uniformrandom);

// 1 - F(Z) of the standardised statistic by the fitted ranges: F = 0 below
// -1.1 (and for a Z that is no number), a fifth-degree polynomial on
// [-1.1, 0.326), (1 - 0.3461 exp(-1.0332 Z)) 0.99638 on [0.326, 5), 1 from 5.
double adprob(double Z);

struct Tcvartest {
    // A value at or below 0 in sample 1 (looked at first) or in sample 2:
    // nothing else is formed.
    bool nonpositive1 = false, nonpositive2 = false;
    double CV1 = MISSING, CV2 = MISSING; // 100 s / mean, divisor n - 1
    // Basic bootstrap intervals (2 CV - b[hi], 2 CV - b[lo]) of R sorted
    // replicates, lo = trunc(0.025 (R + 1)) and hi = trunc(0.975 (R + 1))
    // bounded to 1..R; MISSING when R = 0.
    double lo1 = MISSING, hi1 = MISSING, lo2 = MISSING, hi2 = MISSING;
    double T = MISSING, E = MISSING, V = MISSING; // the score sum, its expectation and variance
    bool zerose = false;                           // V <= 0: no z test
    double z = MISSING, p1 = MISSING, p2 = MISSING;
};

// The test of equal coefficients of variation: the absolute deviations of
// the logarithms from their sample median (the median element of each
// sample left out), ranked together and turned into squared normal scores,
// q = Phi^-1(1/2 + rank / (2 (M + 1))), averaged over tied deviations
// (equal to 12 significant digits, as rankderived ties them); T is
// the score sum of the smaller sample (sample 2 when the sizes are equal)
// against its permutation mean and variance, z two-tailed by erfcomp. The
// bootstrap draws R resamples of x, then R of y, index trunc(u n) + 1.
Tcvartest cvartests(const TarrayE &x, const TarrayE &y, int R, const Trunhooks &hooks = {},
                    const Tuniformsource &uniform = uniformrandom);
