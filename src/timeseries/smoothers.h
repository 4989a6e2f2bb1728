// Seven smoothers of one evenly spaced series with missing values left in
// place: moving average, Gaussian kernel, moving median, first-order
// exponential (AR1), Savitzky-Golay of order 2 or 4, and non-local means.
// An output whose input is missing stays missing; missing inputs and
// positions outside the series are left out of every sum, and each smoother
// renormalises over what is left.
#pragma once

#include <span>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

// In the order of the "Smoother" list.
enum class Tsmoother { movingaverage, gaussian, movingmedian, ar1, savgol2, savgol4, nonlocalmeans };
std::span<const char *const> smoothernames();

struct Tsmoothoptions {
    Tsmoother kind = Tsmoother::movingaverage;
    int points = 3;      // w, the window count; an even count is raised to the next odd one
    double alpha = 0.5;  // AR1
    double lambda = 1;   // non-local means
};

// The "Points:" maximum of a series of n values: n div 2 up to 1,000 values,
// 500 above; at least 3 (the box's minimum).
int smoothmaxpoints(int n);

// The window count used: the even w raised to w + 1, at least 3.
int smoothpoints(int w);

// Whether non-local means can use lambda: its square must be a positive
// number (lambda 0 gives 0/0 weights). A negative lambda enters only squared.
bool smoothlambdavalid(double lambda);

// Least-squares polynomial smoothing coefficients (Savitzky & Golay 1964, in
// the form of Numerical Recipes' savgol): the value (ld = 0) or derivative ld
// at 0 of the order-m polynomial fitted to the points k = -nl..nr, as weights
// on the data; c[1..np] in wrap-around order (k = 0 at 1, k = -1 at 2, ..,
// k = 1 at np). The normal equations A[i][j] = sum_k k^(i+j) (0^0 = 1) are
// solved by LU decomposition.
void savgol(TarrayE &c, int np, int nl, int nr, int ld, int m);
// Solves A x = b by forward and back substitution with the decomposition of
// ludecomp (a and indx, n rows, 1-based); b becomes x.
void lubksb(const TarrayDD &a, int n, const TarrayI &indx, TarrayE &b);

// The smoothed series y[1..n] of x[1..n] (MISSING where missing), h = w div 2
// with w = smoothpoints(options.points):
// - moving average: the mean of the known inputs at i - h .. i + h;
// - Gaussian: weights exp(-k^2 / (2 sigma^2)), k = -h..h, sigma = (h + 1)/5
//   samples, over the known inputs;
// - moving median: the median (mean of the middle two for an even count) of
//   the known inputs at i - h .. i + h, NaN for a window that holds a NaN;
//   kept in two sorted halves as the window slides, O(n log w);
// - AR1: the first known input copied, then y_i = alpha y_prev + (1 - alpha)
//   x_i over the known inputs, y_prev the output at the last known position;
// - Savitzky-Golay order M: np = max(w, M + 1) points, the coefficients
//   renormalised over the known inputs (at the ends and around gaps);
// - non-local means: patches of half-width P = (w - 1) div 2, neighbours at
//   offsets -n div 2 .. n div 2, weights exp(-d / (2 (2P + 1) lambda^2)) with
//   d the squared patch distance (from cumulative sums, so n^2 steps whatever
//   the patch); positions P + 2 .. n - P are smoothed, the others keep their
//   input; the neighbours come from positions 2..n (the first value never
//   contributes). Needs smoothlambdavalid(lambda).
// The window-sliding smoothers and non-local means (n^2 steps) tell the
// hooks their per cent done and stop when told to (by time, Tpacer), leaving
// the rest of y as x: a stopped result is not a smoothing.
TarrayE smoothseries(const TarrayE &x, int n, const Tsmoothoptions &options, const Trunhooks &hooks = {});
