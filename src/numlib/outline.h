// Elliptic Fourier analysis of closed outlines (Kuhl F.P. & Giardina C.R. 1982,
// Elliptic Fourier features of a closed contour, Computer Graphics and Image
// Processing 18: 236-258): increments of a digitised outline, its harmonic
// coefficients, their normalisation for size, rotation and starting point, and
// the outline drawn back from harmonics.
//
// Conventions: vectors 1-based (element 0 never read). An outline of n points
// is closed: point n joins back to point 1. Harmonic j has a[j], b[j] (x:
// cosine, sine) and c[j], d[j] (y: cosine, sine); A0, C0 are the constant terms
// (the outline's centre). Angles are in radians.
#pragma once

#include "numlib/arrays.h"

// Error flag of efacoefficients.
inline constexpr int EFA_OK = 0;
inline constexpr int EFA_ZEROSEGMENT = 1; // two consecutive points coincide

// Increments of the closed outline x[1..n], y[1..n]: dx[i] = x[i+1] - x[i] for
// i < n and the closing dx[n] = x[1] - x[n], likewise dy. cx, cy: the mean of
// the points (not the area centroid); x1, y1: the first point. Needs n >= 1.
void outlineincrements(int n, const TarrayE &x, const TarrayE &y, TarrayE &dx, TarrayE &dy, double &cx,
                       double &cy, double &x1, double &y1);

// The first H harmonics of the outline with increments dx, dy[1..n] and first
// point (x0, y0) relative to the centroid (Kuhl & Giardina eqs. 6-7 and 14-15:
// exact integrals of the piecewise-linear outline, so no quadrature error).
// a, b, c, d receive harmonics 1..H, A0 and C0 the constant terms, T the
// perimeter. ux, uy, dt (at least n+1 elements) receive dx/dt, dy/dt and the
// segment lengths. The phase uses the full double 2 pi, so the harmonics of a
// symmetric outline keep its symmetry to rounding.
// Failure: a segment of length 0 shows "Consecutive points identical - can not
// compute" (unless report is false: loops over many outlines on several
// threads say it once themselves), sets error to EFA_ZEROSEGMENT and returns
// at once (the outputs are then incomplete); otherwise error = EFA_OK.
void efacoefficients(int n, const TarrayE &dx, const TarrayE &dy, int H, double x0, double y0, TarrayE &a,
                     TarrayE &b, TarrayE &c, TarrayE &d, double &A0, double &C0, double &T, TarrayE &ux,
                     TarrayE &uy, TarrayE &dt, int &error, bool report = true);

// The message of a segment of length 0.
inline constexpr const char *EFA_MSG_ZEROSEGMENT = "Consecutive points identical - can not compute";

// Kuhl-Giardina normalisation of harmonics 1..H. From the first harmonic: the
// starting-point phase theta (of the semi-major axis), the rotation psi of that
// axis and its length E. Each switch (0 off, anything else on) applies its part
// independently: size divides by E, rotation turns by -psi, starting point
// shifts harmonic i by i*theta. A0, C0 are rotated and scaled likewise. E, psi,
// theta return the values used (1, 0, 0 for a switch that is off; E = 1 also
// for a degenerate first harmonic with E = 0).
void efanormalize(int H, TarrayE &a, TarrayE &b, TarrayE &c, TarrayE &d, int sizeswitch, int rotationswitch,
                  int startswitch, double &E, double &psi, double &theta, double &A0, double &C0);

// npts points of the outline of harmonics 1..H at t = (i-1) 2 pi / npts,
// i = 1..npts, into x, y[1..npts]; the closing point t = 2 pi is not repeated.
void efareconstruct(int H, const TarrayE &a, const TarrayE &b, const TarrayE &c, const TarrayE &d, double A0,
                    double C0, int npts, TarrayE &x, TarrayE &y);
