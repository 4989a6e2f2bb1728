// A parametric bootstrap of the whole smoothing spline procedure: each
// replicate perturbs the data by their stated uncertainties, chooses its own
// smoothing factor by cross-validation and is fitted (fitting/smoothspline.h);
// 1000 replicates give 95 % percentile limits of the fitted values at the
// interpolation points, of their successive differences and of a band of 50
// points over the data's x range.
//
// Conventions: 1-based vectors. Uniform deviates come from the caller's
// source (empty: the run-time generator, randomfloat); normal deviates from
// gasdev on that source, whose spare deviate is kept in a cache the caller
// owns across runs. Limits are the 25th and 975th of the 1000 sorted values.
#pragma once

#include <functional>
#include <string>

#include "fitting/smoothspline.h"
#include "numlib/arrays.h"
#include "numlib/runhooks.h"

// The spare deviate of gasdev: iset = 1 while gset holds one not yet given.
struct Tgasdev {
    int iset = 0;
    double gset = 0;
};

// A standard normal deviate by the polar form of the Box-Muller method
// (Press et al., Numerical Recipes, routine gasdev): pairs w = 2U - 1 until
// 0 < r = w1^2 + w2^2 < 1, then w2 sqrt(-2 ln r / r) is returned and
// w1 sqrt(-2 ln r / r) kept for the next call.
double gasdev(Tgasdev &cache, const std::function<double()> &uniform);

inline constexpr int splinereplicates = 1000;
inline constexpr int splinemaxattempts = 2000;
inline constexpr int splinebandpoints = 50;
inline constexpr int splinelowpos = 25;   // of the 1000 ascending replicate values
inline constexpr int splinehighpos = 975;

// One replicate's data, in selection order: point by point, x first, then
// y. x*: with six or more columns dx1 + U (dx2 - dx1) when dx2 != 0, else
// x + dx1 gasdev; with fewer x. y* = y + s gasdev, s the second uncertainty
// with seven or more columns, else dy.
void splinereplicate(const Tsplinedata &d, Tgasdev &cache, const std::function<double()> &uniform, TarrayE &xs,
                     TarrayE &ys);

struct Tsplinebootstrap {
    bool ok = false;     // false: the attempts ran out (or the run was stopped)
    bool stopped = false;
    std::string message; // a refusal (splinebootrefusal), nothing drawn
    int accepted = 0, attempts = 0;
    TarrayE interplo, interphi;   // 1..ninterp
    TarrayE difflo, diffhi;       // 1..ninterp - 1
    TarrayE confx, conflo, confhi; // 1..50
};

// The most interpolation points the bootstrap takes: its replicate values
// must stay within the program's memory budget; and the refusal of d, ""
// when it can run.
int splinemaxbootinterp();
std::string splinebootrefusal(const Tsplinedata &d);

// Up to 2000 attempts for 1000 accepted replicates. An attempt draws a
// replicate (splinereplicate), sorts it by x and merges equal x like the
// window's data; it is accepted when it keeps two distinct x, its
// cross-validation (with monotoneonly as the window's option) finds a
// factor and the fit at that factor succeeds. An accepted replicate's
// spline, on its own merged points, is evaluated at the interpolation points
// and at 50 points from the smallest to the largest merged x of d.
//
// Attempts draw nothing that depends on earlier acceptances, so they are
// drawn in blocks of at most the replicates still wanted and evaluated on
// `threads` threads (0: as many as the work and the idle cores allow),
// accepted in attempt order: the result, and where the source and the cache
// are left, are those of one attempt after another. The hooks are asked by
// time (Tpacer) before each attempt's fit, on the calling thread, with the
// per cent fitted; false stops the run (stopped set).
// Replicates are drawn from the data divided by powers of two
// (splinescaled), and the limits multiplied back: the data multiplied by a
// power of two give the limits multiplied by it.
Tsplinebootstrap splinebootstrap(const Tsplinedata &d, bool monotoneonly, Tgasdev &cache,
                                 const std::function<double()> &uniform, const Trunhooks &hooks, int threads = 0);
