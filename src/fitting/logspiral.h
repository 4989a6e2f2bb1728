// A plane spiral fitted to points given in their order along the curve: a
// logarithmic spiral r = a e^(b theta) or an Archimedes spiral r = a + b theta
// about a centre found by a downhill simplex search.
//
// For a trial centre the points are turned into polar coordinates about it,
// their angles unwrapped in point order (each step taken as the turn of less
// than half a circle), and the radius fitted to the angle by a least-squares
// line: ln r on theta for the logarithmic spiral, r on theta for the
// Archimedes one. The misfit of the centre is the root mean squared radial
// residual r - r(theta) (divisor N): residuals are distances, not logarithms,
// so both types are judged alike. The centre minimising it is sought by the
// Nelder-Mead simplex (Press et al., Numerical Recipes, amoeba/amotry), started
// from the mean of the local centres of curvature of the point sequence.
#pragma once

#include "numlib/arrays.h"
#include "numlib/runhooks.h"

enum class Tspiraltype { logarithmic = 1, archimedes = 2 };

// The misfit of a trial centre (xc, yc) for the points x[1..N], y[1..N]:
// sets a and b of the best spiral about it and returns the root mean squared
// radial residual, formed on the points scaled as in spiralfit. +infinity
// where no spiral can be fitted about the centre: a point on the centre under
// the logarithmic model (its log radius does not exist), or all angles equal
// (no line), so such a vertex is never the best.
double spiralmisfit(const TarrayE &x, const TarrayE &y, int N, Tspiraltype type, double xc, double yc, double &a,
                    double &b);

struct Tspiralfit {
    Tspiraltype type = Tspiraltype::logarithmic;
    double a = 0, b = 0;         // for the logarithmic spiral a = e^intercept
    double xc = 0, yc = 0;       // the fitted centre
    double rms = 0;              // root mean squared radial residual there
    double mse = 0;              // its square, NaN where a double cannot hold it
    double thmin = 0, thmax = 0; // range of the unwrapped angles about it (radians)
    double startx = 0, starty = 0; // the centre the search started from
    int evaluations = 0;         // counted by the simplex search
    bool limit = false;          // the search stopped at its evaluation limit
    bool stopped = false;        // the hooks said stop: nothing else is valid
};

// The search stops when the values at the simplex's vertices agree to this
// relative tolerance or differ by at most the floor, or after more than this
// many evaluations; it then reports its best vertex in either case. The floor
// is absolute in the scaled units (points below 1, see spiralfit), so it is
// relative to the points' extent and scaling the points by a power of two
// does not move the stop: 64 times the spacing of doubles near 1, about the
// rounding of a misfit formed from coordinates below 1, which is where the
// misfits of an exact spiral end.
inline constexpr double spiralftol = 1e-8;
inline constexpr double spiralfloor = 64 * 2.220446049250313e-16;
inline constexpr int spiralmaxevaluations = 5000;

// The fit of the points x[1..N], y[1..N] (N >= 3, no missing value) in
// curve order, on the points scaled by the power of two 2^e that brings the
// largest coordinate below 1 (the centre, rms, a and the Archimedes b are
// multiplied back by 2^e), so that points times 2^k give the same spiral
// times 2^k:
// 1. start centre: for consecutive steps i, i+1 of the polyline (directions
//    phi unwrapped), the centre of curvature at point i lies at distance
//    s_i tan(pi/2 - dphi_i) to the left of step i; their mean is the start,
//    unless a scaled coordinate exceeds 1e6 in magnitude (nearly straight
//    runs; 1e6 times 2^e unscaled) or is not a number, when the centroid is
//    taken;
// 2. start simplex: the start and the start moved by a tenth of itself along
//    x and along y; a coordinate of 0 would give no move, and there a tenth of
//    the points' range in that coordinate (0.1 scaled, 0.1 times 2^e, when
//    they have none) is taken;
// 3. the simplex search with spiralftol, spiralfloor and spiralmaxevaluations; the best
//    vertex is the centre, also when the limit stopped the search;
// 4. a, b, rms at that centre, and the range of the unwrapped angles.
// maxevaluations: the search's limit (spiralmaxevaluations in the program).
// The search asks the hooks by time before each of its steps (each a misfit
// over all points: seconds at 10^6 points), without per cent.
Tspiralfit spiralfit(const TarrayE &x, const TarrayE &y, int N, Tspiraltype type,
                     int maxevaluations = spiralmaxevaluations, const Trunhooks &hooks = {});

// The drawn spiral: points 1..201 at equal angle steps over thmin..thmax,
// with "Extrapolate inwards" the range extended towards the centre: for the
// logarithmic spiral by the range itself at the inner end (the low end when
// b > 0, the high end otherwise); for the Archimedes spiral from angle 0 when
// b > 0, otherwise by the range at the high end.
void spiralcurve(const Tspiralfit &fit, bool extrapolate, TarrayE &cx, TarrayE &cy);

// Angles th[1..n] made continuous: from the second on, each is moved by whole
// turns until it lies within half a turn of the one before.
void unwrapangles(TarrayE &th, int n);
