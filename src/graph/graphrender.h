// The rendering pass: one complete drawing of a graph context.
#pragma once

#include "graph/canvas.h"
#include "graph/graphUnit.h"

// Paints the whole graph into the context's bitmap: background, frame, the
// layers 0 to 3 clipped to the plot area with the grid after layer 0, axes,
// legend, top labels and title, then refreshes the thumbnail. With svg or pdf
// set it writes the same drawing to the context's SVG or PDF output (svg wins
// when both are set). A bitmap below 120 x 140 pixels or an empty viewport
// gets only the white background, writes nothing and keeps the thumbnail.
void drawgraph(grcontext &grc);

// True when a pass would draw the graph: a bitmap of at least 120 x 140
// pixels and a viewport that is not empty (nor NaN) on either axis.
bool graphdrawable(const grcontext &grc);

// A paint procedure: draws object `index` of the context's list.
using Tpaintproc = void (*)(grcontext &grc, int index, Tcanvas &canvas);
// The paint procedure of each kind; null for kinds that are never drawn.
Tpaintproc paintprocedure(otype kind);
