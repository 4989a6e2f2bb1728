// The rendering pass: one complete drawing of a graph context.
#pragma once

#include <atomic>
#include <functional>

#include "graph/canvas.h"
#include "graph/graphUnit.h"

// How far a pass has come through the objects of its layers, and a request
// to stop, for a pass that runs on a thread of its own (an export): the
// owner reads done and sets stop from another thread.
struct Tpassprogress {
    std::atomic<long long> done{0};
    std::atomic<long long> total{0};
    std::atomic<bool> stop{false};
    // Asked with each step too, on the pass's thread, when set: false stops
    // the pass as stop does (a task's hooks, which hear "Stop" and Quit).
    std::function<bool()> goon;
    // Set by the thread when its work (the pass and the file) is over.
    std::atomic<bool> ended{false};
};

// Paints the whole graph into the context's bitmap: background, frame, the
// layers 0 to 3 clipped to the plot area with the grid after layer 0, axes,
// legend, top labels and title, then refreshes the thumbnail. With svg or pdf
// set it writes the same drawing to the context's SVG or PDF output (svg wins
// when both are set). A bitmap below 120 x 140 pixels or an empty viewport
// gets only the white background, writes nothing and keeps the thumbnail.
// With progress, told as renderpass tells it; false when the pass was
// stopped (the bitmap then holds part of the drawing).
bool drawgraph(grcontext &grc, Tpassprogress *progress = nullptr);

// True when a pass would draw the graph: a bitmap of at least 120 x 140
// pixels and a viewport that is not empty (nor NaN) on either axis.
bool graphdrawable(const grcontext &grc);

// The pass of drawgraph on any canvas, without the white background and the
// thumbnail, which are the bitmap's: the export draws on a canvas that only
// measures texts. Reports to progress when it is not null, and leaves off
// when told to stop, writing no file text (svgfile or pdffile empty). False
// when the graph is not drawable or the pass was stopped.
bool renderpass(grcontext &grc, Tcanvas &canvas, Tpassprogress *progress);

// A paint procedure: draws object `index` of the context's list.
using Tpaintproc = void (*)(grcontext &grc, int index, Tcanvas &canvas);
// The paint procedure of each kind; null for kinds that are never drawn.
Tpaintproc paintprocedure(otype kind);
