// The interpolating thin-plate spline of the plane: the smooth map that
// carries k source landmarks exactly onto k targets with the least bending
// energy, its value and its Jacobian anywhere, and its values over a regular
// grid of nodes.
//
// Algorithm (Bookstein 1989, "Principal warps: thin-plate splines and the
// decomposition of deformations", IEEE PAMI 11:567-585): kernel
// U(r) = r^2 ln r (U(0) = 0); F(p) = c + A p + sum_i w_i U(|p - P_i|), with the
// weights and the affine part from the bordered (k + 3) x (k + 3) system
// [K 1 P; 1' 0 0; P' 0 0] solved for both coordinates at once by gaussjordan.
// dU/dx = dx (ln r^2 + 1), so the Jacobian is exact, not differenced.
//
// Conventions: 1-based vectors (element 0 unused); nodes of a grid are stored
// i outer, node (i, j) at i n + j, x = xmin + i (xmax - xmin)/(n - 1).
// Missing values are the caller's business: no coordinate may be missing.
//
// Accuracy: the system is formed on the landmarks centred on the source
// centroid and divided by a power of two near their largest magnitude (the
// targets by their own), which the spline's invariance under similarities
// makes exact in theory and which keeps r^2 ln r from overflowing for
// coordinates near 1e300 or underflowing near 1e-300; the results then carry
// the rounding of a full-pivoting solve of the bordered system, some units of
// roundoff times its condition (1e-13 relative on landmarks a few percent of
// their spread apart).
#pragma once

#include <vector>

#include "numlib/arrays.h"

// A fitted spline; tpsfit fills it, the other routines read it. The fields
// are in the working units (source landmarks centred on `ox`, `oy` and
// divided by `scale`, targets shifted likewise and divided by `tscale`).
struct Ttps {
    int k = 0;
    double ox = 0, oy = 0;     // source centroid
    double scale = 1;          // power of two the sources are divided by
    double tscale = 1;         // and the targets
    TarrayE px, py;            // source landmarks, working units, 1..k
    TarrayE wx, wy;            // weights of U for x and for y, 1..k
    double c[2] = {0, 0};      // constant of the affine part (x, y)
    double A[2][2] = {{1, 0}, {0, 1}}; // linear part: row 1 gives x, row 2 y
};

// The kernel U from the squared distance d2: r^2 ln r = d2 ln(d2) / 2.
double tpskernel(double d2);

// Fits the spline carrying (sx[i], sy[i]) onto (tx[i], ty[i]), i = 1..k. False
// when gaussjordan refuses the system (coincident source landmarks, all on
// one line, fewer than three, or none); f is then unusable. Says nothing.
bool tpsfit(const TarrayE &sx, const TarrayE &sy, const TarrayE &tx, const TarrayE &ty, int k, Ttps &f);

// F(x, y) into (u, v).
void tpsmap(const Ttps &f, double x, double y, double &u, double &v);

// The Jacobian of F at (x, y): j[0][0] = du/dx, j[0][1] = du/dy,
// j[1][0] = dv/dx, j[1][1] = dv/dy.
struct Tjacobian2 {
    double j[2][2];
    // The local expansion factor |det J|: the ratio of a small area's image
    // to the area.
    double expansion() const;
};
Tjacobian2 tpsjacobian(const Ttps &f, double x, double y);

// The spline over n x n regular nodes of the rectangle (xmin, ymin)-(xmax,
// ymax), n >= 2: the mapped nodes, and with factors the expansion factor at
// each node's cell centre (the node plus half a step in both directions; the
// centres of the last row and column lie beyond the rectangle) with their
// smallest and largest value (both the middle of the two when they differ by
// no more than 1e-9 of their size, the rounding noise of the one factor of an
// affine map). Without factors `factor` is empty.
struct Ttpsgrid {
    int n = 0;
    std::vector<double> x, y;   // mapped node (i, j) at i n + j
    std::vector<double> factor; // at the centre of cell (i, j), i n + j
    double factormin = 0, factormax = 0;
};
void tpsgrid(const Ttps &f, double xmin, double ymin, double xmax, double ymax, int n, bool factors, Ttpsgrid &g);
