// Grid, axes and legend of a graph, drawn by the rendering pass.
#pragma once

#include <vector>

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
// The legend entries in the top margin, when legend is set, as legendlayout
// places them; the entries it leaves out are counted with the names left
// out, whose note says how many.
void paintlegend(grcontext &grc, Tcanvas &canvas);

// Where the legend's entries stand. Entries run top to bottom in columns of
// `rows`, `step` pixels apart from y = 10; column k starts at columnx[k].
// Four rows, the columns spread over the width, as long as the columns fit
// side by side; otherwise as many rows more as make them fit, the top
// margin growing with them (legendmargin), up to half the picture's height.
// A column that still does not fit is left out with those after it: only
// the first `shown` entries are drawn.
struct Tlegendlayout {
    int rows = 4;
    double step = 12;
    std::vector<double> columnx;
    int shown = 0;
};
Tlegendlayout legendlayout(const grcontext &grc);
// The rectangles (left, top, right, bottom) the legend's entries cover, a
// row high each from the swatch to the end of the name: where names placed
// by their builders must not stand.
struct Tlegendbox {
    double l, t, r, b;
};
std::vector<Tlegendbox> legendboxes(const grcontext &grc);
// The plot area's top edge that the legend leaves: 70, or more where the
// legend needs more than four rows; 70 for a graph without a legend.
double legendmargin(const grcontext &grc);
