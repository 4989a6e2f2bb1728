// Path-like objects of the graph engine: polylines, polygons, rectangles,
// arcs and sectors.
//
// Rectangles, arcs and sectors have their add procedures here; polylines and
// polygons are built by the builders (point series, hulls, box plots,
// silhouettes, deformation grids). Each kind has a paint procedure that draws
// the object on the canvas and, during an export, writes it to SVG and PDF.
#pragma once

#include <array>

#include "graph/canvas.h"
#include "graph/graphUnit.h"

// A Rec with corners (x1, y1) (the smaller coordinates) and (x2, y2), filled
// with colour and outlined in black; transparent fills at half opacity.
void addrect(grcontext &grc, double x1, double y1, double x2, double y2, int layer, TAlphaColor colour,
             bool transparent);
// An Arc of the given radius around the data origin from a1 to a2 radians,
// counter-clockwise from the positive x axis.
void addarc(grcontext &grc, double a1, double a2, double radius, int layer, TAlphaColor colour, TStrokeDash style);
// A Sector from a1 to a2 degrees around the point (dx, dy), radius value (or
// its square root with squareroot), text the value truncated to an integer.
// With labelled and a positive radius, a centred black label with that text
// in layer 2 at 0.8 of the radius on the mid angle, measured from the origin.
void addsector(grcontext &grc, double a1, double a2, double value, double dx, double dy, int layer,
               TAlphaColor colour, TStrokeDash style, bool squareroot, bool labelled);

// Paint procedures of the rendering pass.
void paintpolyline(grcontext &grc, int index, Tcanvas &canvas);
void paintpolygon(grcontext &grc, int index, Tcanvas &canvas);
void paintrect(grcontext &grc, int index, Tcanvas &canvas);
void paintarc(grcontext &grc, int index, Tcanvas &canvas);
void paintsector(grcontext &grc, int index, Tcanvas &canvas);

// One cubic Bezier segment of the elliptical arc inscribed in the box
// (left, bottom, width, height) in PDF coordinates (y upwards), from start
// over sweep degrees; a point at angle t is (cx + a cos t, cy - b sin t).
// Returns start point, both control points and end point. The control
// distance alpha = sin(sweep) (sqrt(4 + 3 tan^2(sweep/2)) - 1)/3 (Maisonobe,
// "Drawing an elliptical arc using polylines, quadratic or cubic Bezier
// curves", 2003) puts the curve's middle about 2e-3 of the radius off a
// quarter circle, and within 1e-6 for the 8-degree segments the PDF writers
// use.
std::array<Tpointf, 4> bezierarcsegment(double left, double bottom, double width, double height, double start,
                                        double sweep);
// Appends to the PDF page a stroked arc in colour, one Bezier segment per
// 8 degrees (at least one). Box in PDF coordinates, angles in degrees.
void pdfarcstroke(grcontext &grc, TAlphaColor colour, double left, double bottom, double width, double height,
                  double start, double sweep);
// Appends a sector filled in colour and outlined in black: centre, then the
// arc of the box, closed back to the centre.
void pdfsectorfill(grcontext &grc, TAlphaColor colour, double cx, double cy, double left, double bottom,
                   double width, double height, double start, double sweep);
