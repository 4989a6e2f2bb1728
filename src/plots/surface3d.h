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

class Tpacer;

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
// With a pacer it is asked as the rows are joined (per cent of the rows)
// and, once it says stop, the mesh is left unfinished: the caller, who
// reads pacer->stopped(), drops it. So for parametricmesh.
Tsurfacemesh surfacemesh(const TarrayDD &h, int R, int C, Tpacer *pacer = nullptr);

// R rows of T = C div 3 points (x, y, z) each (columns 3j - 2 .. 3j) as a
// parametric surface: point (x, y, z) at (x - xc, -(z - zc), y - yc) about
// the middles of the ranges, coloured by z; a point with a missing
// coordinate is missing. The size is the three extents (x, z, y) over the
// largest, so the data's proportions stay (all points equal: 1, 1, 1).
Tsurfacemesh parametricmesh(const TarrayDD &a, int R, int C, Tpacer *pacer = nullptr);

// Objects of the surface plot's axes carry this tag.
inline constexpr int surfaceaxistag = 1;

// The surface plot's axes for the block of heights h (R rows, C columns)
// drawn by the mesh object of the scene: the rows 1..R along the floor's
// edge at z = 20, the columns 1..C along its edge at x = 20 and the heights
// up the upright edge at x = 20, z = -20, each value a tick mark and a label
// facing the viewer, in spacings the picture chooses from (labelspacings),
// with the titles "Row", "Column" and "Height". The places follow the mesh
// at the present vertical exaggeration of 1.
void addsurfaceaxes(Tscene3d &scene, const Tobject3d &mesh, const TarrayDD &h, int R, int C);
// Moves the axes' vertical places by factor: a new vertical exaggeration
// over the one they were placed at.
void stretchsurfaceaxes(Tscene3d &scene, double factor);
// The colour key of the heights: the colour scale of material with the
// heights' values at their places (one value, in the middle, when all are
// equal), shown.
void setheightkey(Tscene3d &scene, const TarrayDD &h, int R, int C, int material);
