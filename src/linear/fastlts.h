// FAST-LTS: the least-trimmed-squares line y = slope x + intercept, the line
// minimising the sum of the h smallest squared residuals, h = floor((n + p +
// 1)/2) with p = 2 (with an intercept) or 1 (through the origin). Serves the
// "Robust" method of the bivariate regression and its bootstrap.
//
// Algorithm: Rousseeuw & Van Driessen (2006), "Computing LTS regression for
// large data sets", Data Mining and Knowledge Discovery 12, 29-45. The data
// are standardised once (median and 1.4826 MAD; linear/ltshelpers.h). Starts
// are exact fits through elementary subsets of p points: all of them when
// there are few (n <= 50 with an intercept, n <= 500 through the origin, so
// the result then does not depend on the generator), else 500 random ones.
// Each start is refined by concentration steps (least squares on the h points
// with the smallest residuals); with an intercept every candidate is
// re-centred by the exact univariate LTS location of its residuals. From 600
// points the starts run on up to five random groups of at most 450 points,
// their ten best on the merged subsample of at most 1500, and the ten best of
// that (only the best above 5000 points) converge on all points in at most
// 100 steps.
//
// The result is the raw LTS line only (no scale, weights or reweighting).
// Its objective is in the standardised units: the sum of the h smallest
// squared residuals over (1.4826 MAD(y))^2, through the origin over
// (1.4826 median|y|)^2; robustbase::ltsReg's raw coefficients and $crit
// agree with it.
//
// Random subsets come from hooks.draw (the run-time generator unless the
// caller gives another). The subsets are drawn serially; the starts are then
// refined on `threads` threads (0: as many as the work is worth and the
// load leaves idle), with the results of one thread on any count.
#pragma once

#include <string>
#include <vector>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

struct Tfastltsresult {
    bool error = false;
    // "The number of rows must be at least 5" when there are too few points
    // (the caller shows it unless it runs silently); empty on the other
    // failures (no spread in x or y, no usable start, cancelled), which the
    // caller does not report.
    std::string message;
    double slope = MISSING, intercept = MISSING; // intercept 0 through the origin
    double objective = MISSING;                  // in standardised units, see above
};

// Fits the n points (x[i], y[i]), i = 1..n; x and y are not changed.
Tfastltsresult fastlts(const TarrayE &x, const TarrayE &y, int n, bool origin, const Trunhooks &hooks,
                      int threads = 0);

// The group sizes of a run on n >= 600 points: two groups up to 899 points,
// three up to 1199, four up to 1499, then five groups of 300 (a merged
// subsample of 1500). Empty below 600, where no groups are made.
std::vector<int> ltsgroupsizes(int n);
