// Ellipses, coloured circles and texts of the graph engine, with the
// rotated-text painter the axes share.
//
// Each kind has an add procedure, which appends one object to the context's
// list, and a paint procedure, which the rendering pass calls and which draws
// the object on the canvas and, during an export, writes the same object to
// the SVG text or the PDF content.
#pragma once

#include <span>
#include <string>

#include "graph/canvas.h"
#include "graph/graphUnit.h"

// An Ellipse centred at (x, y), rotated by angle radians (counter-clockwise
// in data space). With n = 0, rx and ry are the semi-axes in data units; with
// n > 0 they are the variances along the two axes of a group of n points, and
// the semi-axes follow at paint time from the context's ellipselevel.
void addellipse(grcontext &grc, double x, double y, double rx, double ry, double angle, int layer,
                TAlphaColor colour, TStrokeDash style, int n, bool transparent, bool nofill);
// A Colcircle: a circle of radius in data units, coloured from value through
// the continuous colour scale.
void addcolcircle(grcontext &grc, double x, double y, double radius, double value, int layer, bool transparent);
// Texts anchored at a data point: left-aligned (taking part in label
// placement), right-aligned and centred. Only visible texts are painted.
void addtext(grcontext &grc, double x, double y, int layer, TAlphaColor colour, const std::string &text,
             bool visible);
void addtextright(grcontext &grc, double x, double y, int layer, TAlphaColor colour, const std::string &text,
                  bool visible);
void addtextcenter(grcontext &grc, double x, double y, int layer, TAlphaColor colour, const std::string &text,
                   bool visible);
// A text turned by the context's vertfontrotation, centred on the anchor
// when centred is non-zero.
void addtextrot(grcontext &grc, double x, double y, int layer, int centred, TAlphaColor colour,
                const std::string &text);
// A label in the top margin at position/(count + 1) of the plot width;
// drawn only in layer 10.
void addtoplabel(grcontext &grc, double position, double count, int layer, TAlphaColor colour,
                 const std::string &text);

// Paint procedures of the rendering pass.
void paintellipse(grcontext &grc, int index, Tcanvas &canvas);
void paintcolcircle(grcontext &grc, int index, Tcanvas &canvas);
void painttext(grcontext &grc, int index, Tcanvas &canvas);
void painttextright(grcontext &grc, int index, Tcanvas &canvas);
void painttextcenter(grcontext &grc, int index, Tcanvas &canvas);
void painttextrot(grcontext &grc, int index, Tcanvas &canvas);
// Called after the axes and the legend for each Toplabel in layer 10.
void painttoplabel(grcontext &grc, int index, Tcanvas &canvas, double offset);

// Semi-axes a (along x) and b (along y) of an Ellipse object as it is drawn:
// for a confidence ellipse (a1 = n > 0) sqrt(k * variance) with
// k = 2(n - 1)/(n - 2) * fcritical(2, trunc(n - 2), 1 - ellipselevel/100),
// else the stored x2, y2. False when the ellipse has no finite shape (fewer
// than 3 points, a variance that is not positive, a non-finite axis): such an
// ellipse is not drawn.
bool ellipsesemiaxes(const grcontext &grc, const grobject &o, double &a, double &b);

// Draws the ellipse inscribed in the data box xa..xb by ya..yb, rotated by
// angle radians about the box centre in data space, as four cubic curves.
// The outline is stroked with the canvas stroke as the caller set it;
// strokecolour is that stroke's colour, from which the fill is made when the
// context's filledpoly is set and nofill is not (alpha 64 when transparent).
void drawellipsepath(grcontext &grc, Tcanvas &canvas, TAlphaColor strokecolour, double xa, double xb, double ya,
                     double yb, double angle, bool transparent, bool nofill);
// Rotates the points (xs[i], ys[i]) about (cx, cy) by angle radians,
// counter-clockwise, in place. xs and ys have the same length.
void rotatepoints(std::span<double> xs, std::span<double> ys, double cx, double cy, double angle);

// Draws text with its top-left corner at bitmap pixel (x, y), turned by angle
// degrees about that corner (positive turns clockwise on the screen), in
// colour; writes it to SVG and PDF during an export.
void paintrotatedtext(grcontext &grc, Tcanvas &canvas, double x, double y, double angle, const std::string &text,
                      TAlphaColor colour);
