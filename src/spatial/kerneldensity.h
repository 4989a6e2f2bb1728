// The summed kernel density of a planar point pattern on a regular grid of
// nodes: a kernel of radius r centred on every point, summed (not averaged)
// over the points and divided by pi r^2.
//
// Node (i, j), i = 1..M rows from the top, j = 1..N columns, lies at
// x = minx + (j - 1)(maxx - minx)/(N - 1), y = miny + (M - i)(maxy - miny)/(M - 1),
// so the nodes include the square's edges. With d the distance from the node
// to a point, the kernels are (d < r strictly for the bounded ones, so a
// point at exactly r adds nothing):
//   Gaussian    exp(-d^2 / (2 r^2))   every point
//   Paraboloid  1.5 (1 - d^2 / r^2)
//   Triangular  2 (1 - d / r)
//   Uniform     1
// The Gaussian is a product of an x and a y factor, so each node costs one
// multiply-add per point from factors computed once per column and per row;
// the bounded kernels visit only the points whose y lies within r of the
// row (points sorted by y) and of those only the columns within r. Both
// agree with the plain sum over every node and point to rounding (about
// 1e-15 relative). Rows are spread over threads, each written by one; the
// Gaussian's x factors are made for a block of points at a time.
#pragma once

#include <vector>

#include "numlib/runhooks.h"

namespace kerneldensity {

enum class Tkernel { gaussian, paraboloid, triangular, uniform };
// The kernels' names in the order of Tkernel, as the window lists them.
const std::vector<const char *> &kernelnames();

struct Tdensityoptions {
    Tkernel kernel = Tkernel::gaussian;
    double radius = 1;   // > 0
    int rows = 100;      // M >= 2
    int columns = 100;   // N >= 2
    double minx = 0, maxx = 1, miny = 0, maxy = 1;
    int threads = 0;     // 0: as many as the work is worth
};

struct Tdensitymap {
    int rows = 0, columns = 0;
    std::vector<double> z; // rows x columns, row-major, row 1 (top) first
    bool stopped = false;
    double at(int i, int j) const { return z[static_cast<std::size_t>(i - 1) * columns + (j - 1)]; }
};

// The map of the points (x[k], y[k]). The hooks are asked by time between
// points, with the per cent of the node sums made; a map they stop is
// marked stopped, its sums not whole.
Tdensitymap kerneldens(const std::vector<double> &x, const std::vector<double> &y, const Tdensityoptions &o,
                       const Trunhooks &hooks);

// The gridded square: side 1.05 times the larger of the points' x and y
// ranges, centred on the centre of their bounding box.
void boundgridding(const std::vector<double> &x, const std::vector<double> &y, double &minx, double &maxx,
                   double &miny, double &maxy);

} // namespace kerneldensity
