// The meshes of the surface plot (Plot > 3D plots > Surface plot) and the
// parametric surface (Plot > 3D plots > Parametric surface), and their
// colour scale. Plain C++ over the scene model.
//
// Both windows join a grid of points into quadrilaterals (two triangles
// each: corners 1, 2, 3 and 3, 0, 1 of (i, j), (i + 1, j), (i + 1, j + 1),
// (i, j + 1)), row by row, with a texture coordinate (0, relative height)
// that picks the height's colour from the scale. A quadrilateral with a
// missing corner is left out, and missing values take no part in the ranges.
#pragma once

#include <cstdint>
#include <vector>

#include "graph/scene3d.h"
#include "numlib/arrays.h"

// The colour of a relative height val (scheme 0): blue at 0 through cyan
// (1/3) and yellow (2/3) to red at 1; white outside 0..1. Each channel
// climbs by trunc(x 767.7), reaching 255 at the end of its third.
uint32_t color_map(double val);
// The colour scale as a texture 1 pixel wide and 360 high, row k being
// color_map(k / 360).
Tmaterial3d colourscale();

struct Tsurfacemesh {
    Tmesh3d mesh;
    Tvec3 scale{1, 1, 1}; // the mesh object's size
};

// A block of R rows and C columns of heights h[i][j] as a height field:
// cell (i, j) at X = step (i - R/2 - 0.5), Z = step (j - C/2 - 0.5) with
// step = min(40/R, 40/C), Y = (h - zmin)(-20)/(zmax - zmin) + 10 (the
// lowest at 10, the highest at -10; all equal: 0 and the middle colour).
// The size is (40, 19, 40 C/R) when C < R, else (40 R/C, 19, 40).
Tsurfacemesh surfacemesh(const TarrayDD &h, int R, int C);

// R rows of T = C div 3 points (x, y, z) each (columns 3j - 2 .. 3j) as a
// parametric surface: point (x, y, z) at (x - xc, -(z - zc), y - yc) about
// the middles of the ranges, coloured by z; a point with a missing
// coordinate is missing. The size is the three extents (x, z, y) over the
// largest, so the data's proportions stay (all points equal: 1, 1, 1).
Tsurfacemesh parametricmesh(const TarrayDD &a, int R, int C);
