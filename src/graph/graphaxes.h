// Grid, axes and legend of a graph, drawn by the rendering pass.
#pragma once

#include "graph/canvas.h"
#include "graph/graphUnit.h"

// The dashed grid between layer 0 and layer 1, when grid is set: its lines go
// through the axes' ticks (whole units on an axis without numeric ticks).
void paintgrid(grcontext &grc, Tcanvas &canvas);
// Axis lines, ticks, tick labels, axis titles and the colour bar, when axes is set.
void paintaxes(grcontext &grc, Tcanvas &canvas);
// The colour bar alone, when colorscale is set: for graphs without axes (a
// deformation grid coloured by its expansion factors), whose colours would
// otherwise have no scale.
void paintcolourbar(grcontext &grc, Tcanvas &canvas);
// The legend entries in the top margin, when legend is set.
void paintlegend(grcontext &grc, Tcanvas &canvas);
