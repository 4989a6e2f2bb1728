// Goodness-of-fit tests of a sample against the normal distribution with
// estimated mean and variance: Jarque-Bera, Lilliefors and Anderson-Darling.
// Each gives its statistic, a p from an asymptotic distribution or a
// published fitted approximation, and a Monte Carlo p from `replicates`
// samples of the same size drawn with gaussrandom (so the Monte Carlo p
// continues the library generator's sequence).
//
// Conventions: data[1..n], no missing values (not checked). Constant data
// (which includes n = 1) give statistic := MISSING and leave both p outputs as
// the caller set them. Monte Carlo p = (count + 1) / (replicates + 1), a
// replicate counting when its statistic is at least the data's.
//
// The replicates' deviates are drawn in order, replicate after replicate,
// from `normal` (gaussrandom when empty), in blocks; the statistics of a
// block's samples are computed on several threads, which changes nothing in
// the results. Between blocks hooks.goon is asked; when it says stop, the
// Monte Carlo p is MISSING, never formed over part of the replicates.
#pragma once

#include <functional>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

// A source of standard normal deviates.
using Tnormaldeviates = std::function<double()>;

// Jarque-Bera JB = n/6 (S^2 + K^2/4), S = m3 / m2^1.5, K = m4 / m2^2 - 3,
// central moments with divisor n (Jarque and Bera 1987); p := the chi-square
// tail with 2 degrees of freedom, exp(-JB/2) (SciPy: jarque_bera(x)).
// data is not changed. The Monte Carlo p is formed for any replicates >= 0.
void jarquebera(const TarrayE &data, int n, int replicates, double &statistic, double &p, double &pmc,
                const Trunhooks &hooks = {}, const Tnormaldeviates &normal = {});

// Lilliefors D: the Kolmogorov-Smirnov distance between the sample and the
// normal distribution with the sample mean and standard deviation (divisor
// n - 1) (SciPy: kstest(x, "norm", args=(mean, std(ddof=1)))). p from the
// polynomial approximation of Molin and Abdi (1998) in A, the positive root
// of b2 A^2 + (b1 + n) A + b0 - 1/D^2 = 0: a negative value (D beyond the
// fitted range, p below about 1e-4) becomes 1e-4, and a value above 1 becomes
// 1 (the polynomial rises through 1 near A = 5.7 and diverges beyond, so a
// sample fitting the normal very closely would otherwise get p in the
// billions). data is sorted ascending in place. The Monte Carlo p needs
// replicates > 1 (otherwise 1); each replicate is standardised with its own
// mean and standard deviation.
void lilliefors(TarrayE &data, int n, int replicates, double &statistic, double &p, double &pmc,
                const Trunhooks &hooks = {}, const Tnormaldeviates &normal = {});

// Anderson-Darling A^2 = -n - (1/n) sum (2i - 1) (ln F_i + ln (1 - F_{n+1-i}))
// with F the normal distribution function at the values standardised by the
// sample mean and standard deviation (divisor n - 1); each term's
// probability is floored at 1e-300 and the upper tail is taken directly
// (normaltail), not as 1 - F, so an extreme value keeps its true weight
// (SciPy: anderson(x).statistic). The statistic is A^2; p comes from the
// adjusted A*^2 = A^2 (1 + 0.75/n + 2.25/n^2) by the piecewise exponential fit
// of D'Agostino and Stephens (1986, Table 4.9), 0 above A*^2 = 100. data is
// sorted ascending in place. The Monte Carlo p needs replicates > 1
// (otherwise 1); the replicates use F = erfc(-z/sqrt 2)/2 (erfcomp) with the
// same 1e-300 floor, so a replicate whose extreme value rounds F to 0 or 1
// counts as extreme instead of making A^2 infinite or NaN.
void andersondarling(TarrayE &data, int n, int replicates, double &statistic, double &p, double &pmc,
                const Trunhooks &hooks = {}, const Tnormaldeviates &normal = {});
