// One-dimensional minimisation: bracketing a minimum and Brent's method.
//
// Numerical Recipes in C, 2nd ed., section 10.1 (mnbrak) and 10.2 (brent),
// in double precision.
#pragma once

#include <functional>

using Tfunc1d = std::function<double(double)>;

// Brackets a minimum of f by downhill golden-ratio steps (ratio 1.618034)
// with parabolic extrapolation, each parabolic step at most 100 times the
// current interval, 1e-20 as the smallest parabola denominator (with its
// sign). Starts from ax and bx, which are swapped first when f(bx) > f(ax);
// on return ax, bx, cx bracket the minimum with f(bx) below f(ax) and f(cx)
// (the loop runs while f(bx) >= f(cx)), and fa, fb, fc hold f there.
// A function that is NaN at a trial point ends the search there, so a flat or
// undefined function cannot expand the bracket forever.
void mnbrak(double &ax, double &bx, double &cx, double &fa, double &fb, double &fc, const Tfunc1d &f);

// Brent's minimisation on the bracket (ax, bx, cx) from mnbrak: golden-section
// steps (0.381966) combined with parabolic interpolation, until
// |x - (a+b)/2| <= tol2 - (b-a)/2 with tol1 = tol |x| + 1e-10, tol2 = 2 tol1,
// so x is known to about tol relative. At most 100 iterations: then the line
// "pause in routine BRENT - too many iterations" goes to the standard output
// and the best point so far is returned. Returns f at the minimum and its
// abscissa in xmin. A NaN value of f is never taken as an improvement.
double brent(double ax, double bx, double cx, const Tfunc1d &f, double tol, double &xmin);
