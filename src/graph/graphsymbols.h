// Point symbols: sixteen drawn marker shapes and eight user images.
//
// Each shape is a kind of object of its own with an add procedure, which
// appends one object at a data point, and a paint procedure, which draws it on
// the canvas and, during an export, as one SVG element and one PDF text. Sizes
// derive from the context's symbolsize s: most shapes fill a square of 4s
// pixels around the point. Symbols are chosen by name, the vocabulary of the
// data sheet's row symbols.
#pragma once

#include <string>
#include <string_view>

#include "graph/canvas.h"
#include "graph/graphUnit.h"

inline constexpr int symbolcount = 16;

// "Dot", "Plus", "Square", "X", "Triangle", "O", "Diamond", "Dash", "Bar",
// "Fill square", "Star", "Oval", "Fill triang", "Inv. triang",
// "Fill inv. tri", "Fill diamond" for 0..15; empty for any other index.
std::string symbolname(int index);
// The index of the name (exact, case-sensitive); 0 ("Dot") for any other text.
int symbolindex(std::string_view name);
// The kind drawn for a symbol index 0..15.
otype symbolkind(int index);

// Append one symbol object at (x, y) in data units. Nothing is checked: a
// missing value is stored like any number, callers drop missing points.
void adddot(grcontext &grc, double x, double y, int layer, TAlphaColor colour);
void addcross(grcontext &grc, double x, double y, int layer, TAlphaColor colour);
void addsquare(grcontext &grc, double x, double y, int layer, TAlphaColor colour);
void addcrossx(grcontext &grc, double x, double y, int layer, TAlphaColor colour);
void addtriangle(grcontext &grc, double x, double y, int layer, TAlphaColor colour);
void addcircle(grcontext &grc, double x, double y, int layer, TAlphaColor colour);
void adddiamond(grcontext &grc, double x, double y, int layer, TAlphaColor colour);
void addlinesymbol(grcontext &grc, double x, double y, int layer, TAlphaColor colour);
void addbarsymbol(grcontext &grc, double x, double y, int layer, TAlphaColor colour);
void addfilledsq(grcontext &grc, double x, double y, int layer, TAlphaColor colour);
void addstar(grcontext &grc, double x, double y, int layer, TAlphaColor colour);
void addoval(grcontext &grc, double x, double y, int layer, TAlphaColor colour);
void addfilledtri(grcontext &grc, double x, double y, int layer, TAlphaColor colour);
void addinvtri(grcontext &grc, double x, double y, int layer, TAlphaColor colour);
void addfillinvtri(grcontext &grc, double x, double y, int layer, TAlphaColor colour);
void addfilldiamond(grcontext &grc, double x, double y, int layer, TAlphaColor colour);
// One Image object showing user image 1..8.
void addimage(grcontext &grc, double x, double y, int layer, int image, TAlphaColor colour);
// The symbol of the given name ("Dot".."Fill diamond", "Image 1".."Image 8");
// any other name adds nothing.
void addsymbol(grcontext &grc, double x, double y, int layer, std::string_view name, TAlphaColor colour);

// The paint procedures the rendering pass calls for object `index`.
void paintdot(grcontext &grc, int index, Tcanvas &canvas);
void paintcross(grcontext &grc, int index, Tcanvas &canvas);
void paintsquare(grcontext &grc, int index, Tcanvas &canvas);
void paintcrossx(grcontext &grc, int index, Tcanvas &canvas);
void painttriangle(grcontext &grc, int index, Tcanvas &canvas);
void paintcircle(grcontext &grc, int index, Tcanvas &canvas);
void paintdiamond(grcontext &grc, int index, Tcanvas &canvas);
void paintlinesymbol(grcontext &grc, int index, Tcanvas &canvas);
void paintbarsymbol(grcontext &grc, int index, Tcanvas &canvas);
void paintfilledsq(grcontext &grc, int index, Tcanvas &canvas);
void paintstar(grcontext &grc, int index, Tcanvas &canvas);
void paintoval(grcontext &grc, int index, Tcanvas &canvas);
void paintfilledtri(grcontext &grc, int index, Tcanvas &canvas);
void paintinvtri(grcontext &grc, int index, Tcanvas &canvas);
void paintfillinvtri(grcontext &grc, int index, Tcanvas &canvas);
void paintfilldiamond(grcontext &grc, int index, Tcanvas &canvas);
// Images are drawn on the bitmap only; SVG and PDF carry nothing for them.
void paintimage(grcontext &grc, int index, Tcanvas &canvas);
