// Robust locally weighted regression of y on x: Cleveland's LOWESS and its
// local fit LOWEST (W. S. Cleveland, "Robust locally weighted regression and
// smoothing scatterplots", J. Amer. Statist. Assoc. 74 (1979) 829-836, and
// his published Fortran), the LOESS window's data, and a residual bootstrap
// giving basic (reflected percentile) limits of the smoothed values.
//
// Conventions: 1-based vectors, x ascending. Each local fit is a line
// weighted by the tricube of the distance over the span of the ns = trunc(f n)
// nearest points (2 <= ns <= n; ties at the span's far edge join it), times
// the bisquare robustness weights of the previous round. Two robustness
// rounds always run, and the span takes trunc(f n) points without a
// rounding allowance: where f n lies just below a whole number, or more than
// half of the residuals are 0, this differs from R's lowess, which adds 1e-7
// to f n and stops the rounds once the residuals' MAD is negligible.
// Accuracy: sums of n products, no iteration; equal to R's lowess to about
// 1e-13 where the two agree in definition.
#pragma once

#include <string>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

struct Tmyarray;

// The weighted local line at xs from the points nleft..nright (and the
// points beyond nright tied with the span's right edge), h being the larger
// distance from xs to x[nleft] or x[nright]. With userw the tricube weights
// are multiplied by rw. w[nleft..] is the weight workspace. False when every
// weight is 0; ys is then not written. A span with no spread in x (or a
// weighted spread below 0.001 of the range of x) gives the weighted mean.
bool lowest(const TarrayE &x, const TarrayE &y, int n, double xs, double &ys, int nleft, int nright, TarrayE &w,
            bool userw, const TarrayE &rw);

// LOWESS on x[1..n] ascending with the span fraction f, nsteps robustness
// rounds and the skipping distance delta (points within delta of the last
// fitted one are interpolated; 0 fits every distinct x): ys[1..n] the smoothed
// values, res[1..n] = y - ys, rw[1..n] the robustness weights (workspace).
// Points with equal x get equal values. A single point gives ys = y, res = 0;
// n = 0 does nothing. ys, rw and res must hold n + 1 elements. x and y are
// smoothed divided by powers of two near their largest magnitudes, so that
// huge and tiny values give the smoothed values of the same data in other
// units.
// The hooks are asked about every million points weighed and told the per
// cent done; told to stop, lowess returns false at once (ys and res then
// hold nothing of use), else true.
bool lowess(const TarrayE &x, const TarrayE &y, int n, double f, int nsteps, double delta, TarrayE &ys,
            TarrayE &rw, TarrayE &res, const Trunhooks &hooks = {});

// The window's smoothing: two robustness rounds, delta 0.
inline constexpr int loesssteps = 2;

// The LOESS window's data: the two selected columns and their complete
// pairs, sorted ascending by x.
struct Tloessdata {
    int N = 0;                  // selected rows
    TarrayE vec1org, vec2org;   // 1..N, missing values included
    int nomiss = 0;             // rows with both values
    TarrayE vec1, vec2;         // 1..nomiss, sorted by x
    TarrayE orgpos;             // 1..nomiss: the selection row of each pair
};

// Refusals, as error dialogs with false: "Two columns must be selected",
// "At least one value pair must be given", "At least two value pairs must be
// given" (one pair has nothing to smooth).
bool loessprepare(const Tmyarray &a, Tloessdata &d);

// The smoothed values and residuals of the sorted pairs at span f.
struct Tloessfit {
    TarrayE ys, res;            // 1..nomiss
    double meanres = 0;         // the mean residual, taken off the resampled ones
};
// False when the hooks (as lowess's) stopped the fit.
bool loessfit(const Tloessdata &d, double f, Tloessfit &r, const Trunhooks &hooks = {});

inline constexpr int loessreplicates = 999;
inline constexpr int loesslowpos = 25;   // of the 999 ascending replicate values
inline constexpr int loesshighpos = 975;

struct Tloessboot {
    bool ok = false;            // false: stopped by the hooks, or refused (message)
    std::string message;        // the refusal, "" when stopped
    TarrayE bootlo, boothi;     // 1..n: 2 ys - (975th value), 2 ys - (25th value)
    TarrayDD replicates;        // when asked: [b][j], b = 1..999, j = 1..n
};

// The most points the bootstrap takes: its replicate values must stay within
// the program's memory budget.
int loessmaxbootpoints();
// The refusal of a bootstrap of n points, "" when it can run.
std::string loessbootrefusal(int n);

// 999 residual resamples of the fit r of x[1..n] at span f: replicate b
// takes y*_j = y_j + res_k - meanres for j = 1..n, k = trunc(U n) + 1 with
// the n deviates U of hooks.drawuniforms (default the numerical library's
// generator), drawn replicate by replicate; each replicate is smoothed like
// the data and the limits are the basic bootstrap limits. The draws are
// serial and the smoothings run on `threads` threads (0: as many as the work
// and the idle cores allow) with the same result. The hooks are asked by
// time (Tpacer) with the per cent done, between replicates and within the
// smoothing of one; false stops the run.
Tloessboot loessbootstrap(const TarrayE &x, const TarrayE &y, int n, double f, const Tloessfit &r,
                          const Trunhooks &hooks, int threads = 0, bool keepreplicates = false);
