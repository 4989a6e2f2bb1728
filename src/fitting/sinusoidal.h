// Sum of sinusoids: a constant plus 1 to 8 sinusoidal partials of given
// periods fitted to x-y pairs by linear least squares, and the search of
// each partial's period by a scan of candidate periods.
//
// Model, with theta_j = 2 pi (x - minx)/P_j and m partials:
//   Free     a1 + sum (a_{2j} cos theta_j + a_{2j+1} sin theta_j)   ma = 2m + 1
//   Cosines  a1 + sum a_{j+1} cos theta_j                            ma = m + 1
//   Sines    a1 + sum a_{j+1} sin theta_j                            ma = m + 1
// A Free pair (c, s) is A cos(theta - phi) with A = sqrt(c^2 + s^2) and
// phi = atan2(s, c) in radians.
//
// Least squares in the manner of Numerical Recipes' svdfit with unit
// standard deviations: a singular value decomposition of the design matrix,
// singular values below 1e-5 of the largest set to zero (so two partials of
// one period give the minimum-norm solution), back-substitution. The total
// sum of squares is taken about the fitted offset a1, not about the mean of
// y, so R^2 and F measure the sinusoids against the constant of the same
// fit. Accuracy: coefficients and chisq to the rounding of the
// decomposition; p from incompletebeta, about 1e-6 relative.
//
// Period search of partial h (the periods of partials 1..h-1 fixed): with
// R = maxx - minx and c = n/2 - 0.5, a coarse scan of the 1000 periods
// R/(c k/1000 + 1), k = 0..999 (evenly spaced in frequency from one cycle
// over the range), then a fine scan of 1000 periods evenly spaced between
// the neighbours of the best coarse step. The candidate with the smallest
// chisq wins, the earlier one on ties (coarse before fine), so a scan run
// on several threads picks what the serial scan picks.
#pragma once

#include <array>

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

enum class Tphasemode { free = 0, cosines = 1, sines = 2 };

inline constexpr int sinmaxpartials = 8;
inline constexpr int sinscansteps = 1000; // candidates per scan (coarse, fine)
inline constexpr int sinminpairs = 4;

// Periods of partials 1..8 (element 0 unused).
using Tsinperiods = std::array<double, sinmaxpartials + 1>;

// Coefficients of m partials in a phase mode.
inline int sincoefficients(Tphasemode mode, int m) { return mode == Tphasemode::free ? 2 * m + 1 : m + 1; }

struct Tsinusoidoptions {
    Tphasemode mode = Tphasemode::free;
    int partials = 1;    // 1..8
    Tsinperiods periods{}; // used as they stand for the partials not searched
    bool fitperiods = false;
};

// One least-squares fit.
struct Tsinusoidfit {
    TarrayE a; // 1..ma
    double chisq = 0;
    double r2 = 0; // 1 - SSE/SST, NaN when SST = 0
    double F = 0;  // ((SST-SSE)/(ma-1))/(SSE/(n-ma)); 0 without residual degrees of freedom
    int err = 0;   // SVD_FAILED: the decomposition did not converge (no message)
};

inline constexpr const char *sinusoidfailedmessage = "Sinusoid fit failed: the decomposition did not converge";

// The fit of the model to x[1..n], y[1..n] with periods[1..partials].
Tsinusoidfit sinusoidfit(const TarrayE &x, const TarrayE &y, int n, double minx, double maxx, Tphasemode mode,
                         int partials, const Tsinperiods &periods);

// The value of the model with coefficients a at x.
double sinusoidvalue(const TarrayE &a, Tphasemode mode, int partials, const Tsinperiods &periods, double minx,
                     double maxx, double x);

// The amplitude of partial j: |a_{j+1}| (Cosines, Sines) or sqrt(c^2 + s^2)
// (Free), as the spectrum draws it; and its phase atan2(s, c) (Free only, 0
// otherwise).
double sinusoidamplitude(const TarrayE &a, Tphasemode mode, int j);
// The amplitude of partial j as its label shows it: a_{j+1} with its sign
// (Cosines, Sines), where the sign is the only phase there is (a negative
// cosine is one shifted by half a period), else sinusoidamplitude.
double sinusoidsignedamplitude(const TarrayE &a, Tphasemode mode, int j);
double sinusoidphase(const TarrayE &a, Tphasemode mode, int j);

// The period of partial h found by the scans, with the model of h partials
// and periods[1..h-1] fixed. Progress (0..100 over the search) asked by
// time (Tpacer) before each block of 200 candidates and each candidate, on
// the calling thread; false from it stops the search, which then returns
// NaN.
// threads: how many to spread each scan's candidates over (1: serial).
// err is set to SVD_FAILED when any decomposition failed (the search goes on).
double sinusoidsearch(const TarrayE &x, const TarrayE &y, int n, double minx, double maxx, Tphasemode mode, int h,
                      const Tsinperiods &periods, int &err, const Trunhooks &hooks = {}, int threads = 1);

// The refinement interval of a best coarse step k: the periods of steps
// k+1 and k-1. Where step -1 has no positive period (k = 0 with c >= 1000,
// that is n >= 2001) the interval ends at 2R.
void sinusoidinterval(double range, double c, int k, double &lo, double &hi);

struct Tsinusoidresult {
    Tphasemode mode = Tphasemode::free; // of the coefficients
    int partials = 0;
    int ma = 0;
    Tsinperiods periods{}; // the periods fitted (found ones with "Fit periods")
    TarrayE a;
    double chisq = 0, r2 = 0, F = 0;
    double p = 0;   // NaN without residual degrees of freedom or with SST = 0
    double aic = 0; // chisq + 2k + 2k(k+1)/(n-k-1), k = 2m (Free) or m; NaN when n-k-1 <= 0
    int err = 0;    // SVD_FAILED
    bool stopped = false; // the hooks stopped the search
};

// The whole computation of the window on n complete pairs (n >= ma and the
// periods non-zero are the caller's checks): the searches when asked, then
// the fit and its statistics. Progress covers all searches. x (with the
// periods) and y are each scaled by a power of two first, so pairs times
// 2^k give the same R^2, F and p and the coefficients, periods and chisq
// times their units' powers of two (infinite where not representable).
Tsinusoidresult sinusoidalcompute(const TarrayE &x, const TarrayE &y, int n, const Tsinusoidoptions &o,
                                  const Trunhooks &hooks = {}, int threads = 1);
