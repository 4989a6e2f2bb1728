// The one-sample and paired tests of the Univariate menu as plain functions:
// the one-sample t test, the single-case test, the test of a binomial
// proportion, the paired t test with its exact sign-flipping test, the sign
// test, and the Wilcoxon signed-rank test with its normal approximation,
// Monte Carlo and exact p.
//
// Conventions: two-tailed p values throughout. Confidence intervals are 95%,
// their half-width from Student's t quantile (studentinv). The signed-rank
// statistic W is max(W+, W-) (R's V is W+); ties in |d| get their mean rank
// and the normal approximation the tie correction sum (t^3 - t) / 48, without
// continuity correction (R: wilcox.test(exact = FALSE, correct = FALSE)).
// An exact sign-flipping p is the proportion of all 2^n patterns of signs,
// the observed one included, whose statistic reaches the observed one.
#pragma once

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

// One-sample t test of the mean of x[1..N] against mu0 (R: t.test(x, mu =
// mu0)). zerovariance: s = 0, nothing else set.
struct Tonesamplet {
    bool zerovariance = false;
    double mean = 0, lo = 0, hi = 0;      // the mean and its interval
    double diff = 0, difflo = 0, diffhi = 0; // |mean - mu0| and its interval
    double t = 0, p = 1;
    int df = 0;
};
Tonesamplet onesamplettest(const TarrayE &x, double mu0);

// Is the single value x0 different from the sample x[1..N]? Z from the
// sample mean and standard deviation with its normal p; t = (x0 - m) /
// (s sqrt((N + 1) / N)) with N - 1 degrees of freedom (Sokal and Rohlf 1995,
// the prediction interval of a new observation).
struct Tsinglecase {
    bool zerovariance = false;
    double mean = 0, Z = 0, pZ = 1, t = 0, pt = 1;
};
Tsinglecase singlecasetest(const TarrayE &x, double x0);

// The proportion of non-zero values of x[1..N] against p0 (0 < p0 < 1, the
// caller checks): Z = (phat - p0) / sqrt(p0 (1 - p0) / N) (R: prop.test(k, N,
// p0, correct = FALSE) gives Z^2) and the normal (Wald) interval. The exact
// interval is binomiallimits (univariate/binomiallimits.h).
struct Tbinomialprop {
    int k = 0, N = 0;
    double phat = 0, normallo = 0, normalhi = 0, Z = 0, p = 1;
};
Tbinomialprop binomialproptest(const TarrayE &x, double p0);

// Wilcoxon signed-rank test of the non-zero differences d[1..n] (any n >= 0).
// |d| are ranked by rankderived: differences equal to 12 significant digits
// are tied (R: wilcox.test(x, digits.rank = 12)). n = 0: W 0, z and p
// MISSING, exact p 1. pexact is computed when n <=
// exactmax (else MISSING); pmonte from `replicates` random sign patterns when
// replicates > 0 (else MISSING): each rank keeps its sign when hooks.draw(2)
// is 1, and p = (c + 1) / (replicates + 1).
// W is the larger of the rank sums W+ and W- and z = (W - n(n + 1)/4) / sd
// is never negative; zplus is the same z of W+, the rank sum of the positive
// differences, so its sign says which way the differences lean (R:
// wilcox.test(x, y, paired = TRUE, exact = FALSE, correct = FALSE) has the
// statistic V = W+ and this z). |zplus| = z, and p is the same for both.
// Wplus is that V, the statistic to show beside zplus.
struct Tsignedrank {
    int n = 0;
    double W = 0, Wplus = 0, z = MISSING, zplus = MISSING, p = MISSING, pexact = MISSING, pmonte = MISSING;
};
Tsignedrank signedranktest(const TarrayE &d, int exactmax, int replicates, const Trunhooks &hooks);

// Paired t test of the differences d[1..N] = x - y (R: t.test(x, y, paired =
// TRUE)); the interval is centred on |mean difference|. pexact (N <= exactmax,
// else MISSING) counts the sign patterns with |sum / N| >= |mean| (1 - 1e-12),
// zero differences included. zerovariance: nothing but mean set.
struct Tpairedt {
    bool zerovariance = false;
    double mean = 0, diff = 0, lo = 0, hi = 0, t = 0, p = 1, pexact = MISSING;
};
Tpairedt pairedttest(const TarrayE &d, int exactmax, const Trunhooks &hooks);

// Sign test of the non-zero differences d[1..n], n >= 1: r = the larger of
// the counts of negative and positive differences, p = min(1, 2 P(X >= r)),
// X binomial(n, 1/2) (R: binom.test(r, n)$p.value).
struct Tsigntest {
    int r = 0;
    double p = 1;
};
Tsigntest signtest(const TarrayE &d);

// The number of the 2^n sign patterns e (e_k = +-1) with |sum e_k a_k| >=
// threshold, a[1..n], n <= 30. Runs in Gray-code order over the low bits with
// incremental sums, each block of the high bits summed afresh (so rounding
// cannot drift over more than 4096 steps), blocks spread over threads.
// Stops early, with a partial count, when hooks.goon says so.
int64_t signpatterncount(const TarrayE &a, int n, double threshold, const Trunhooks &hooks);
