// Colour scales of the graph engine and the colour-mapped matrix.
//
// A continuous scale maps a value between the context's colorscalemin and
// colorscalemax to a colour through one of six gradients (valuetocolor); a
// discrete scheme gives the data series of a plot their colours
// (makecolors); graycolor turns a colour grey for graphs drawn without
// colours. A Matrix object is a grid of values drawn as an image of coloured
// cells; the files hold its cells as rectangles, or, when there are too many
// or the cells are smoothed, as an image (an embedded PNG in SVG).
#pragma once

#include <array>
#include <span>

#include "graph/canvas.h"
#include "graph/graphUnit.h"

// Number of gradients (colorscheme 0..5) and of discrete schemes
// (discretecolorscheme 0..3).
inline constexpr int gradientcount = 6;
inline constexpr int discreteschemecount = 4;

// The published viridis colour map: 256 entries of red, green, blue in 0..1.
extern const std::array<std::array<double, 3>, 256> viridis;

// Opaque colour of value on the context's continuous scale; the missing
// value MISSING is opaque white, a scheme outside 0..5 gives black.
TAlphaColor valuetocolor(const grcontext &grc, double value);
// Opaque grey of the colour: (red + green + blue) div 3 in each component.
TAlphaColor graycolor(TAlphaColor colour);
// Colours 0..n-1 of the context's discrete scheme into colours[0..n-1]
// (colours must hold at least n); a scheme outside 0..3 leaves them as they
// were.
void makecolors(std::span<TAlphaColor> colours, int n, const grcontext &grc);
// makecolors for lines and marks drawn on a white page: each colour
// readableonwhite, so that a thin line in the pale end of a scheme is seen.
void makelinecolors(std::span<TAlphaColor> colours, int n, const grcontext &grc);

// The colour darkened (each channel times one factor, the hue kept) just
// enough that its contrast against white reaches 3:1, the contrast lines
// and marks need to be seen on a white page (WCAG 2.1, non-text contrast);
// a colour that has it is returned as it is. The discrete schemes end in
// pale colours (viridis in yellow) that a thin line on white hides.
TAlphaColor readableonwhite(TAlphaColor colour);
// The contrast of an opaque colour against white: 1.05/(L + 0.05), L its
// relative luminance from the linearised sRGB channels (WCAG 2.1).
double contrastonwhite(TAlphaColor colour);

// A Matrix covering the data rectangle (x1, y1)-(x2, y2); row 1 of values is
// the top row. clipshape: 0 none, 1 the circle of radius 90 around the
// origin, 2 the unit triangle on the lower left corner of the plot area.
// smoothing draws the cells with interpolation.
void addmatrix(grcontext &grc, const TarrayDD &values, double x1, double y1, double x2, double y2, int layer,
               int clipshape, bool smoothing);
void paintmatrix(grcontext &grc, int index, Tcanvas &canvas);
// Whether the files hold the matrix's visible cells as rectangles (sharp
// cells, not too many of them) rather than as an image.
bool matrixasrectangles(const grcontext &grc, const grobject &matrix);

// The cell bitmap of a Matrix object: one pixel per cell, row 1 on top, the
// row and column counts halved until each is at most 8192. Installed as the
// PDF writer's matrix image source.
QImage matrixcellimage(const grcontext &grc, const grobject &matrix);
