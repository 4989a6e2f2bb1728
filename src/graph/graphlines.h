// Lines, error bars and bubbles of the graph engine.
#pragma once

#include "graph/canvas.h"
#include "graph/graphUnit.h"

// A Line from (x1, y1) to (x2, y2); nothing is added when a coordinate is
// the missing value 2147483647. width -1 draws with the context's penwidth.
void addline(grcontext &grc, double x1, double y1, double x2, double y2, int layer, TAlphaColor colour,
             TStrokeDash style, double width);
// A horizontal error bar from (x1, y) to (x2, y) with end ticks.
void addhoribarline(grcontext &grc, double x1, double x2, double y, int layer, TAlphaColor colour,
                    TStrokeDash style);
// A vertical error bar from (x, y1) to (x, y2) with end ticks.
void addvertbarline(grcontext &grc, double y1, double y2, double x, int layer, TAlphaColor colour,
                    TStrokeDash style);
// A Bubble in layer 1 centred at (x, y). With colormapped false the radius
// is in units of the horizontal axis and the colours are as given (a fill
// colour 0 means no explicit fill); with colormapped true the radius is in
// pixels and both colours come from z.
void addbubble(grcontext &grc, double x, double y, double radius, TAlphaColor colour, TAlphaColor fillColour,
               bool colormapped, double z);

void paintline(grcontext &grc, int index, Tcanvas &canvas);
void painthoribarline(grcontext &grc, int index, Tcanvas &canvas);
void paintvertbarline(grcontext &grc, int index, Tcanvas &canvas);
void paintbubble(grcontext &grc, int index, Tcanvas &canvas);
