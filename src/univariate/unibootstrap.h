// Bootstrap 95% confidence limits of the summary statistics of one sample:
// Simple (basic), Percentile and BCa (bias-corrected and accelerated, Efron
// 1987; the acceleration from the jackknife, Efron and Tibshirani 1993,
// eq. 14.15).
//
// Replicates: B resamples of n values drawn with replacement, r[l] =
// x[trunc(u n) + 1] with u from `uniform` (the library's uniformrandom when
// empty), drawn in order, resample after resample; each resample's ten
// statistics (mean, standard deviation, variance, median, 25th and 75th
// percentile, skewness, kurtosis, geometric mean, coefficient of variation,
// as unisummary defines them) are computed on several threads, which changes
// nothing in the results. A resample is sorted by counting its drawn
// positions (x is sorted), in time linear in n. The hooks are asked by time
// (Tpacer): between the jackknife's samples and between blocks of replicates
// (at most a thousand, and about a million draws, a fraction of a second).
//
// Positions: lo = trunc(0.025 (B + 1)) and hi = trunc(0.975 (B + 1)) in the
// ascending replicates (250 and 9750 at B = 9999: R's boot.ci "basic" and
// "perc" use the same order statistics), bounded to 1..B below 39
// replicates. BCa: z0 = Phi^-1(c / (B + 1)), c the replicates strictly below
// the sample's value; alpha = Phi(z0 + (z0 -+ 1.959964) / (1 - a (z0 -+
// 1.959964))); positions trunc((B + 1) alpha) bounded to 1..B.
#pragma once

#include <functional>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

enum class Tboottype { simple, percentile, bca };

// The limits of the grid rows 4 ("Sum") to 15 ("Coeff. var") of the summary
// statistics, lower[row] and upper[row]; MISSING where a limit is undefined
// (no replicates, or a coefficient of variation of a mean 0 among the
// sample's, the replicates' or the jackknife's).
struct Tbootlimits {
    double lower[16], upper[16];
    bool stopped = false; // the hooks stopped the run: every limit MISSING
};

// Limits of the ascending sample x[1..n], n >= 1, from B >= 0 replicates.
Tbootlimits unibootstrap(const TarrayE &x, int B, Tboottype type, const Trunhooks &hooks = {},
                         const std::function<double()> &uniform = {});

// The jackknife acceleration of t[1..n]: with d_i = mean(t) - t_i,
// a = sum d_i^3 / (6 (sum d_i^2)^1.5), 0 when every d_i is 0 (R: boot's
// empinf(type = "jack") gives L_i = (n - 1) d_i, and sum L^3 / (6 (sum
// L^2)^1.5) is the same a).
double bcavalue(const TarrayE &t);
