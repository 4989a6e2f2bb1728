// Bootstrap intervals of the slope and intercept of a bivariate line fit.
//
// The n points are resampled with replacement (n indices trunc(u n) + 1 from
// hooks.drawuniforms per resample) and the line is refitted by the method of
// the fit: least squares (linefit), RMA (sign of the centred covariance,
// means taken as 0 through the origin), MA (the first principal axis; no
// axis when Sxx, or both Syy and Sxy, are 0) or FAST-LTS. A resample whose
// line cannot be formed is drawn again; 1999 good replicates are kept, from
// at most 9998 resamples. Prais-Winsten has no bootstrap.
//
// The intervals are basic (reverse percentile) 95 % intervals (Davison and
// Hinkley 1997, Bootstrap Methods and their Application, eq. 5.6): with the
// replicates sorted, low = 2 theta - theta*_(1950) and high = 2 theta -
// theta*_(50), the order statistics (R + 1) 0.975 and (R + 1) 0.025 of R =
// 1999, as R's boot.ci(type = "basic") takes them. They are not centred on
// the estimate when the replicates are skewed.
//
// Threads: the resamples are drawn in the serial order and refitted in
// batches, in parallel, then kept in draw order; no batch holds more
// resamples than replicates are still wanted, so exactly the serial draws are
// taken. Each FAST-LTS refit has a generator of its own (the run-time
// generator's sequence, platform/rtlrandom.h, from a seed drawn by
// hooks.draw in resample order), so any number of threads gives the serial
// result.
#pragma once

#include <vector>

#include "linear/linmod.h"
#include "numlib/arrays.h"
#include "numlib/runhooks.h"

inline constexpr int linbootreplicates = 1999;
// Resamples drawn at most (the 9999th attempt is never made).
inline constexpr int linbootattempts = 9998;

struct Tlinbootstrap {
    bool failed = false;  // fewer than 1999 good replicates: "Bootstrapping failed"
    bool stopped = false; // the run hooks stopped it
    int attempts = 0;     // resamples drawn
    // The good replicates in draw order.
    std::vector<double> slopes, intercepts;
    // MISSING when failed or stopped.
    double slopelo = MISSING, slopehi = MISSING, interceptlo = MISSING, intercepthi = MISSING;
};

// The bootstrap of the line (intercept, slope) fitted to x'[1..n], y'[1..n]
// by o.method with o.zero; o.threads threads (0: as the work is worth and
// the load leaves idle). The hooks are asked by time (Tpacer) before each
// refit, on the calling thread, with the share of the replicates refitted;
// false stops the run (stopped set). x and y may be the data less
// cx and cy (the fit's shift): each replicate's intercept is then moved back
// to x = 0 of the data, b' + cy - slope cx, as the fitted intercept is.
Tlinbootstrap linbootstrap(const TarrayE &x, const TarrayE &y, int n, double intercept, double slope,
                           const Tlinmodoptions &o, const Trunhooks &hooks, double cx = 0.0, double cy = 0.0);

// The basic 95 % interval of 1999 replicates around the estimate theta
// (see above); values is sorted in place.
void basicinterval(std::vector<double> &values, double theta, double &low, double &high);
