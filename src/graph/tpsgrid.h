// The deformation grid of a thin-plate spline between two landmark
// configurations in the plane.
#pragma once

#include "graph/graphUnit.h"
#include "numlib/arrays.h"
#include "numlib/tps.h"

// Fits the interpolating thin-plate spline (Bookstein 1989, IEEE PAMI
// 11:567) that carries the source landmarks (x1[i], y1[i]) onto the targets
// (x2[i], y2[i]), i = 1..n: kernel U(r) = r^2 ln r (U(0) = 0) plus an affine
// part, the (n + 3) x (n + 3) system solved by gaussjordan. It then maps the
// m x m regular nodes over the source rectangle [xmin, xmax] x [ymin, ymax]
// and adds each of the (m - 1)^2 deformed cells as a Polygon in layer 0 with
// a blue outline, the cell (i, j) from the node (i, j), i outer.
//
// With expansion, each cell carries the expansion factor |det J| of the
// spline at its centre (J the Jacobian, differentiated analytically) as its
// colour-mapped fill, and the context's colour scale is switched on spanning
// the smallest to the largest factor; the factors of the last row and column
// of nodes, whose centres lie beyond the rectangle, count towards that span.
// A span of rounding noise (below 1e-9 of the factors, as of an affine map)
// is one value (numlib/tps.h): the scale's two ends are then equal.
// Without expansion the cells are outlines only and the colour scale is off.
//
// True when the grid was added. False, with the context unchanged, for a
// system gaussjordan cannot solve (coincident or collinear source landmarks),
// m < 2 or vectors shorter than n; the caller says why it draws no grid.
// Cost: (n + 3)^3 for the solve, m^2 n kernel terms for the nodes and as many
// again for the factors.
bool addtpsgrid(grcontext &grc, const TarrayE &x1, const TarrayE &y1, const TarrayE &x2, const TarrayE &y2, int n,
                bool expansion, double xmin, double ymin, double xmax, double ymax, int m);

// The cells of a computed grid (numlib/tps.h) added as addtpsgrid adds them:
// blue outlined Polygons in layer 0, filled by their expansion factors on
// the context's colour scale when the grid holds factors, the scale spanning
// their smallest to largest; without factors outlines only, the scale off.
void addtpsgridcells(grcontext &grc, const Ttpsgrid &grid);
