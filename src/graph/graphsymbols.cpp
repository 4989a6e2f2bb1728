/*
 * Draws the point markers of a graph. Markers are appended as objects with one position, a layer,
 * a colour and a kind, the kind being picked by name or by the procedure called. In the rendering
 * pass, a shape other than the dot first asks asdot whether a dot replaces it; then place finds
 * the centre in pixels or refuses, and the shape goes to the canvas and, during an export, to SVG
 * and PDF. All extents scale with the context's symbol size. The image marker skips asdot and
 * place and is drawn on the canvas alone.
 */
#include "graph/graphsymbols.h"

#include <cmath>

#include "graph/graphexport.h"
#include "graph/graphscale.h"

namespace {

// Position i here and in kinds describes the same symbol, so the two tables must be kept in the
// same order. Raising symbolcount without adding a name would leave a null pointer, which the
// string comparisons below would then read.
constexpr const char *names[symbolcount] = {
    "Dot",  "Plus", "Square",      "X",    "Triangle",    "O",           "Diamond",       "Dash",
    "Bar",  "Fill square", "Star", "Oval", "Fill triang", "Inv. triang", "Fill inv. tri", "Fill diamond",
};

// Some pairs do not share a word: "Plus" is Cross, "X" is Crossx, "O" is Circle and "Dash" is
// Linesymbol. Callers that store a symbol by its index depend on the order.
constexpr otype kinds[symbolcount] = {
    otype::Dot,      otype::Cross,      otype::Square, otype::Crossx,    otype::Triangle, otype::Circle,
    otype::Diamond,  otype::Linesymbol, otype::Bar,    otype::Filledsq,  otype::Star,     otype::Oval,
    otype::Filledtri, otype::Invtri,    otype::Fillinvtri, otype::Filldiamond,
};

// The factors stand for the square roots of 3 and 2 and are used as written,
// so every output places the corners at the same decimal positions.
constexpr double root3 = 1.732;
// Used by the star: a diagonal arm reaching 1.414 s in both directions has length 1.414 x 1.414 s,
// about 2 s, the same as the straight arms.
constexpr double root2 = 1.414;

// A marker is a single point, so both corners of the object get the same position. Its size is not
// stored; it is read from the context at painting time, and a changed symbol size therefore
// affects markers already added.
void addpoint(grcontext &grc, double x, double y, int layer, TAlphaColor colour, otype kind) {
    // Built in place: a big series adds no temporary per object.
    grobject &o = grc.grobjects.emplace_back();
    o.x1 = o.x2 = x;
    o.y1 = o.y2 = y;
    o.tag = layer;
    o.Color = colour;
    o.otyp = kind;
}

// A symbol ready to draw: its centre in bitmap pixels (X, Y), the same centre's
// PDF height V = H - Y, the size factor s and the colour.
struct Tsym {
    double X = 0, Y = 0, V = 0, s = 0;
    TAlphaColor c = claBlack;
};

// The steps every drawn kind shares: nothing at size 0, logarithmic axes,
// the centre must lie in the viewport (edges included), then the mapping and
// the colour (black when the context draws without colours).
bool place(const grcontext &grc, const grobject &o, Tsym &p) {
    // The caller has to stop on false, since p is then only partly filled. An infinite or NaN size
    // is refused together with 0, before it can reach a coordinate.
    p.s = grc.symbolsize;
    if (p.s == 0 || !std::isfinite(p.s) || !grc.bitmap)
        return false;
    // The logarithm is taken before the viewport test because that test and the mapping both work
    // in axis units. toscreen then turns x and y into pixels in place.
    double x = grc.logx ? safelog10(o.x1) : o.x1;
    double y = grc.logy ? safelog10(o.y1) : o.y1;
    if (outsideview(grc, x, y))
        return false;
    toscreen(grc, x, y);
    p.X = x;
    p.Y = y;
    // With a height of 100 and y at 30, V is 70. Shapes below add to V where they subtract from Y.
    p.V = graphheight(grc) - y;
    p.c = grc.colors ? o.Color : claBlack;
    return true;
}

// With "Point symbols" set every drawn kind is painted as a dot.
bool asdot(grcontext &grc, int index, Tcanvas &canvas) {
    if (!grc.pointsymbols)
        return false;
    // paintdot does not call asdot, so this cannot recurse. True tells the caller that the marker
    // is finished, even when paintdot refused it as outside the view.
    paintdot(grc, index, canvas);
    return true;
}

// Outlined markers use a pen of width 1 whatever the context's pen width is, in line with the
// width their SVG and PDF forms are given or default to, apart from the PDF diamond.
void outline(Tcanvas &canvas, TAlphaColor c) { canvas.setstroke(c, 1, TStrokeDash::Solid); }

} // namespace

// An index outside the table gives an empty name instead of a read past the end.
std::string symbolname(int index) { return index >= 0 && index < symbolcount ? names[index] : ""; }

// Matching is exact, including case, dots and spaces. An unknown name gives 0, the index of "Dot",
// so the result cannot tell the two apart; addsymbol, by contrast, adds nothing for an unknown
// name.
int symbolindex(std::string_view name) {
    for (int i = 0; i < symbolcount; ++i)
        if (name == names[i])
            return i;
    return 0;
}

// An index outside the table falls back to a dot, as symbolindex does for an unknown name.
otype symbolkind(int index) { return index >= 0 && index < symbolcount ? kinds[index] : otype::Dot; }

// These sixteen procedures differ only in the kind they pass on. addsymbol reaches the same
// addpoint through the tables.
void adddot(grcontext &grc, double x, double y, int layer, TAlphaColor c) { addpoint(grc, x, y, layer, c, otype::Dot); }
void addcross(grcontext &grc, double x, double y, int layer, TAlphaColor c) { addpoint(grc, x, y, layer, c, otype::Cross); }
void addsquare(grcontext &grc, double x, double y, int layer, TAlphaColor c) { addpoint(grc, x, y, layer, c, otype::Square); }
void addcrossx(grcontext &grc, double x, double y, int layer, TAlphaColor c) { addpoint(grc, x, y, layer, c, otype::Crossx); }
void addtriangle(grcontext &grc, double x, double y, int layer, TAlphaColor c) { addpoint(grc, x, y, layer, c, otype::Triangle); }
void addcircle(grcontext &grc, double x, double y, int layer, TAlphaColor c) { addpoint(grc, x, y, layer, c, otype::Circle); }
void adddiamond(grcontext &grc, double x, double y, int layer, TAlphaColor c) { addpoint(grc, x, y, layer, c, otype::Diamond); }
void addlinesymbol(grcontext &grc, double x, double y, int layer, TAlphaColor c) { addpoint(grc, x, y, layer, c, otype::Linesymbol); }
void addbarsymbol(grcontext &grc, double x, double y, int layer, TAlphaColor c) { addpoint(grc, x, y, layer, c, otype::Bar); }
void addfilledsq(grcontext &grc, double x, double y, int layer, TAlphaColor c) { addpoint(grc, x, y, layer, c, otype::Filledsq); }
void addstar(grcontext &grc, double x, double y, int layer, TAlphaColor c) { addpoint(grc, x, y, layer, c, otype::Star); }
void addoval(grcontext &grc, double x, double y, int layer, TAlphaColor c) { addpoint(grc, x, y, layer, c, otype::Oval); }
void addfilledtri(grcontext &grc, double x, double y, int layer, TAlphaColor c) { addpoint(grc, x, y, layer, c, otype::Filledtri); }
void addinvtri(grcontext &grc, double x, double y, int layer, TAlphaColor c) { addpoint(grc, x, y, layer, c, otype::Invtri); }
void addfillinvtri(grcontext &grc, double x, double y, int layer, TAlphaColor c) { addpoint(grc, x, y, layer, c, otype::Fillinvtri); }
void addfilldiamond(grcontext &grc, double x, double y, int layer, TAlphaColor c) { addpoint(grc, x, y, layer, c, otype::Filldiamond); }

void addimage(grcontext &grc, double x, double y, int layer, int image, TAlphaColor colour) {
    // Built in place: a big series adds no temporary per object.
    grobject &o = grc.grobjects.emplace_back();
    o.x1 = o.x2 = x;
    o.y1 = o.y2 = y;
    o.tag = layer;
    o.Color = colour;
    // The image number is stored as given; paintimage checks that it lies in 1 to 8.
    o.symbol = image;
    o.otyp = otype::Image;
}

// The drawn kinds are tried first, then the names "Image 1" to "Image 8". A name that matches
// neither adds no object, so the object count can stay below the number of calls.
void addsymbol(grcontext &grc, double x, double y, int layer, std::string_view name, TAlphaColor colour) {
    for (int i = 0; i < symbolcount; ++i)
        if (name == names[i]) {
            addpoint(grc, x, y, layer, colour, kinds[i]);
            return;
        }
    // Numbering starts at 1 and k goes unchanged into the object, where paintimage uses it as an
    // array index.
    for (int k = 1; k <= 8; ++k)
        if (name == "Image " + std::to_string(k)) {
            addimage(grc, x, y, layer, k, colour);
            return;
        }
}

void paintdot(grcontext &grc, int index, Tcanvas &canvas) {
    Tsym p;
    if (!place(grc, object(grc, index), p))
        return;
    // The radius is twice the size factor in all outputs: size 3 gives a circle 12 pixels across.
    const double X = p.X, Y = p.Y, d = 2 * p.s;
    canvas.setfill(p.c);
    canvas.fillellipse(X - d, Y - d, X + d, Y + d);
    if (grc.svg) {
        Tline l;
        l << "<circle cx=\"" << X << "\" cy=\"" << Y << "\" r=\"" << d << "\" fill=\"" << svgcolor(p.c)
          << "\" stroke=\"none\"/>";
        svgwriteln(grc, l.str());
    }
    if (writingpdf(grc))
        pdfappend(grc, pdfcircle(X, p.V, d, d, false, true, false, "", pdfcolor(p.c), 1, "", ""));
}

void paintcross(grcontext &grc, int index, Tcanvas &canvas) {
    if (asdot(grc, index, canvas))
        return;
    Tsym p;
    if (!place(grc, object(grc, index), p))
        return;
    const double X = p.X, Y = p.Y, V = p.V, d = 2 * p.s;
    outline(canvas, p.c);
    // Both arms reach 2 s from the centre, so the plus is as wide and as high as the square and
    // the circle.
    canvas.drawline(X - d, Y, X + d, Y);
    canvas.drawline(X, Y - d, X, Y + d);
    if (grc.svg) {
        Tline l;
        l << "<path d=\"M " << X - d << " " << Y << " L " << X + d << " " << Y << " M " << X << " " << Y - d
          << " L " << X << " " << Y + d << "\" stroke-width=\"1\" stroke=\"" << svgcolor(p.c) << "\"/>";
        svgwriteln(grc, l.str());
    }
    if (writingpdf(grc)) {
        Tline l;
        // The vertical arm is symmetric about V, so it does not matter that it runs from V - d up,
        // while the SVG path runs down from Y - d.
        l << pdfcolor(p.c) << " RG 1 w " << X - d << " " << V << " m " << X + d << " " << V << " l " << X << " "
          << V - d << " m " << X << " " << V + d << " l S ";
        pdfappend(grc, l.str());
    }
}

void paintsquare(grcontext &grc, int index, Tcanvas &canvas) {
    if (asdot(grc, index, canvas))
        return;
    Tsym p;
    if (!place(grc, object(grc, index), p))
        return;
    // d is half the side and e the whole side, so size 3 gives a square of 12 by 12 around the
    // centre.
    const double X = p.X, Y = p.Y, V = p.V, d = 2 * p.s, e = 4 * p.s;
    outline(canvas, p.c);
    canvas.drawrect(X - d, Y - d, X + d, Y + d);
    if (grc.svg) {
        Tline l;
        l << "<rect width=\"" << e << "\" height=\"" << e << "\" x=\"" << X - d << "\" y=\"" << Y - d
          << "\" stroke=\"" << svgcolor(p.c) << "\" fill=\"none\"/>";
        svgwriteln(grc, l.str());
    }
    if (writingpdf(grc)) {
        Tline l;
        // The PDF operator re starts at the lower left corner, V - d, whereas the SVG rect above
        // starts at the upper left one, Y - d.
        l << pdfcolor(p.c) << " RG 1 w " << X - d << " " << V - d << " " << e << " " << e << " re S ";
        pdfappend(grc, l.str());
    }
}

void paintcrossx(grcontext &grc, int index, Tcanvas &canvas) {
    if (asdot(grc, index, canvas))
        return;
    Tsym p;
    if (!place(grc, object(grc, index), p))
        return;
    const double X = p.X, Y = p.Y, V = p.V, d = 2 * p.s;
    outline(canvas, p.c);
    canvas.drawline(X - d, Y - d, X + d, Y + d);
    canvas.drawline(X - d, Y + d, X + d, Y - d);
    if (grc.svg) {
        Tline l;
        l << "<path d=\"M " << X - d << " " << Y - d << " L " << X + d << " " << Y + d << " M " << X - d << " "
          << Y + d << " L " << X + d << " " << Y - d << "\" stroke-width=\"1\" stroke=\"" << svgcolor(p.c)
          << "\"/>";
        svgwriteln(grc, l.str());
    }
    if (writingpdf(grc)) {
        Tline l;
        // Signs of the heights are the reverse of those in SVG. With height 100, Y 30 and d 6, the
        // top end Y - d is 24 on the screen and 76 in the PDF, which is V + d.
        l << pdfcolor(p.c) << " RG 1 w " << X - d << " " << V + d << " m " << X + d << " " << V - d << " l "
          << X - d << " " << V - d << " m " << X + d << " " << V + d << " l S ";
        pdfappend(grc, l.str());
    }
}

namespace {

// The triangles: apex up (up = true) or down, outlined or filled. On screen
// and in SVG the apex of the upright triangle is at Y - 1.732s; PDF heights
// grow upwards, so there it is at V + 1.732s.
void painttri(grcontext &grc, int index, Tcanvas &canvas, bool up, bool filled) {
    Tsym p;
    if (!place(grc, object(grc, index), p))
        return;
    const double X = p.X, Y = p.Y, V = p.V, d = 2 * p.s, t = root3 * p.s;
    // The apex and the base lie equally far from the centre, on opposite sides. Size 3 gives a
    // base of 12 and a height of 2 x 5.196 = 10.392, which makes the triangle equilateral;
    // upright, a is -5.196 and the base is at Y + 5.196.
    const double a = up ? -t : t; // screen offset of the apex
    const Tpointf pts[4] = {{X, Y + a}, {X - d, Y - a}, {X + d, Y - a}, {X, Y + a}};
    if (filled) {
        canvas.setfill(p.c);
        canvas.fillpolygon(pts);
    } else {
        outline(canvas, p.c);
        canvas.drawpolygon(pts);
    }
    if (grc.svg) {
        Tline l;
        // The d attribute is still open after this line and each branch below closes it. The
        // outline first goes back to the apex so that its third side is drawn; a fill closes the
        // path by itself.
        l << "<path d=\"M " << X << " " << Y + a << " L " << X - d << " " << Y - a << " " << X + d << " " << Y - a;
        if (filled)
            l << "\" fill=\"" << svgcolor(p.c) << "\" stroke=\"none\"/>";
        else
            l << " " << X << " " << Y + a << "\" stroke=\"" << svgcolor(p.c) << "\" fill=\"none\"/>";
        svgwriteln(grc, l.str());
    }
    if (writingpdf(grc)) {
        Tline l;
        // The offset a changes sign against the screen form, which keeps the apex on the same
        // side. The operator s closes the path before stroking, so the apex is not repeated.
        l << pdfcolor(p.c) << (filled ? " rg " : " RG 1 w ") << X << " " << V - a << " m " << X - d << " " << V + a
          << " l " << X + d << " " << V + a << (filled ? " l f " : " l s ");
        pdfappend(grc, l.str());
    }
}

void paintdiamondshape(grcontext &grc, int index, Tcanvas &canvas, bool filled) {
    Tsym p;
    if (!place(grc, object(grc, index), p))
        return;
    const double X = p.X, Y = p.Y, V = p.V, d = 2 * p.s;
    // The corners run from the top over the left, bottom and right, and the top is repeated to
    // close the outline.
    const Tpointf pts[5] = {{X, Y - d}, {X - d, Y}, {X, Y + d}, {X + d, Y}, {X, Y - d}};
    if (filled) {
        canvas.setfill(p.c);
        canvas.fillpolygon(pts);
    } else {
        outline(canvas, p.c);
        canvas.drawpolygon(pts);
    }
    if (grc.svg) {
        Tline l;
        l << "<path d=\"M " << X << " " << Y - d << " L " << X - d << " " << Y << " " << X << " " << Y + d << " "
          << X + d << " " << Y;
        // As for the triangle, the outline alone needs the way back to the first corner written
        // out.
        if (filled)
            l << "\" fill=\"" << svgcolor(p.c) << "\" stroke=\"none\"/>";
        else
            l << " " << X << " " << Y - d << "\" stroke=\"" << svgcolor(p.c) << "\" fill=\"none\"/>";
        svgwriteln(grc, l.str());
    }
    if (writingpdf(grc)) {
        // The outline diamond is the one symbol written 1.5 wide in PDF.
        Tline l;
        l << pdfcolor(p.c) << (filled ? " rg " : " RG 1.5 w ") << X << " " << V + d << " m " << X - d << " " << V
          << " l " << X << " " << V - d << " l " << X + d << " " << V << (filled ? " l f " : " l s ");
        pdfappend(grc, l.str());
    }
}

// Filled axis-parallel rectangles of half-width hw and half-height hh.
void paintfilledrect(grcontext &grc, int index, Tcanvas &canvas, double fw, double fh) {
    Tsym p;
    if (!place(grc, object(grc, index), p))
        return;
    // fw and fh are factors of the symbol size, not pixels: 2 and 1 at size 3 give half-extents of
    // 6 and 3, a rectangle of 12 by 6.
    const double X = p.X, Y = p.Y, V = p.V, hw = fw * p.s, hh = fh * p.s;
    canvas.setfill(p.c);
    canvas.fillrect(X - hw, Y - hh, X + hw, Y + hh);
    if (grc.svg) {
        Tline l;
        l << "<rect width=\"" << 2 * hw << "\" height=\"" << 2 * hh << "\" x=\"" << X - hw << "\" y=\"" << Y - hh
          << "\" fill=\"" << svgcolor(p.c) << "\" stroke=\"none\"/>";
        svgwriteln(grc, l.str());
    }
    if (writingpdf(grc)) {
        Tline l;
        l << pdfcolor(p.c) << " rg " << X - hw << " " << V - hh << " " << 2 * hw << " " << 2 * hh << " re f ";
        pdfappend(grc, l.str());
    }
}

} // namespace

// The two flags given to painttri are up and filled, in that order. The four triangle procedures
// cover their four combinations.
void painttriangle(grcontext &grc, int index, Tcanvas &canvas) {
    if (!asdot(grc, index, canvas))
        painttri(grc, index, canvas, true, false);
}

void paintcircle(grcontext &grc, int index, Tcanvas &canvas) {
    if (asdot(grc, index, canvas))
        return;
    Tsym p;
    if (!place(grc, object(grc, index), p))
        return;
    // Same radius as paintdot, but outlined, so a circle and a dot of one size cover the same area
    // apart from the pen.
    const double X = p.X, Y = p.Y, d = 2 * p.s;
    outline(canvas, p.c);
    canvas.drawellipse(X - d, Y - d, X + d, Y + d);
    if (grc.svg) {
        Tline l;
        l << "<circle cx=\"" << X << "\" cy=\"" << Y << "\" r=\"" << d << "\" stroke=\"" << svgcolor(p.c)
          << "\" fill=\"none\"/>";
        svgwriteln(grc, l.str());
    }
    if (writingpdf(grc))
        pdfappend(grc, pdfcircle(X, p.V, d, d, true, false, false, pdfcolor(p.c), "", 1, "", ""));
}

void paintdiamond(grcontext &grc, int index, Tcanvas &canvas) {
    if (!asdot(grc, index, canvas))
        paintdiamondshape(grc, index, canvas, false);
}

// Twice as wide as high, 4 s by 2 s, and always filled.
void paintlinesymbol(grcontext &grc, int index, Tcanvas &canvas) {
    if (!asdot(grc, index, canvas))
        paintfilledrect(grc, index, canvas, 2, 1);
}

// The dash turned upright: 2 s wide and 4 s high.
void paintbarsymbol(grcontext &grc, int index, Tcanvas &canvas) {
    if (!asdot(grc, index, canvas))
        paintfilledrect(grc, index, canvas, 1, 2);
}

// Covers the same 4 s by 4 s as the outlined square.
void paintfilledsq(grcontext &grc, int index, Tcanvas &canvas) {
    if (!asdot(grc, index, canvas))
        paintfilledrect(grc, index, canvas, 2, 2);
}

void paintstar(grcontext &grc, int index, Tcanvas &canvas) {
    if (asdot(grc, index, canvas))
        return;
    Tsym p;
    if (!place(grc, object(grc, index), p))
        return;
    // q is the reach of the diagonal arms along each axis and d that of the straight arms. At size
    // 3 they are 4.242 and 6, so all eight ends lie about 6 pixels from the centre.
    const double X = p.X, Y = p.Y, V = p.V, d = 2 * p.s, q = root2 * p.s;
    outline(canvas, p.c);
    canvas.drawline(X - q, Y - q, X + q, Y + q);
    canvas.drawline(X - q, Y + q, X + q, Y - q);
    canvas.drawline(X, Y - d, X, Y + d);
    canvas.drawline(X - d, Y, X + d, Y);
    if (grc.svg) {
        Tline l;
        l << "<path d=\"M " << X - q << " " << Y - q << " L " << X + q << " " << Y + q << " M " << X - q << " "
          << Y + q << " L " << X + q << " " << Y - q << " M " << X << " " << Y - d << " L " << X << " " << Y + d
          << " M " << X - d << " " << Y << " L " << X + d << " " << Y << "\" stroke-width=\"1\" stroke=\""
          << svgcolor(p.c) << "\"/>";
        svgwriteln(grc, l.str());
    }
    if (writingpdf(grc)) {
        Tline l;
        // The two diagonals come first, then the vertical and the horizontal arm; one S at the end
        // strokes all four.
        l << pdfcolor(p.c) << " RG 1 w " << X - q << " " << V + q << " m " << X + q << " " << V - q << " l "
          << X - q << " " << V - q << " m " << X + q << " " << V + q << " l " << X << " " << V + d << " m " << X
          << " " << V - d << " l " << X - d << " " << V << " m " << X + d << " " << V << " l S ";
        pdfappend(grc, l.str());
    }
}

void paintoval(grcontext &grc, int index, Tcanvas &canvas) {
    if (asdot(grc, index, canvas))
        return;
    Tsym p;
    if (!place(grc, object(grc, index), p))
        return;
    const double X = p.X, Y = p.Y, d = 2 * p.s, s = p.s;
    outline(canvas, p.c);
    // The oval is 4 s wide and 2 s high, the extent of the dash. The PDF call gets the same two
    // radii, d and s.
    canvas.drawellipse(X - d, Y - s, X + d, Y + s);
    if (grc.svg) {
        Tline l;
        l << "<ellipse cx=\"" << X << "\" cy=\"" << Y << "\" rx=\"" << d << "\" ry=\"" << s << "\" stroke=\""
          << svgcolor(p.c) << "\" fill=\"none\"/>";
        svgwriteln(grc, l.str());
    }
    if (writingpdf(grc))
        pdfappend(grc, pdfcircle(X, p.V, d, s, true, false, false, pdfcolor(p.c), "", 1, "", ""));
}

void paintfilledtri(grcontext &grc, int index, Tcanvas &canvas) {
    if (!asdot(grc, index, canvas))
        painttri(grc, index, canvas, true, true);
}

void paintinvtri(grcontext &grc, int index, Tcanvas &canvas) {
    if (!asdot(grc, index, canvas))
        painttri(grc, index, canvas, false, false);
}

void paintfillinvtri(grcontext &grc, int index, Tcanvas &canvas) {
    if (!asdot(grc, index, canvas))
        painttri(grc, index, canvas, false, true);
}

// Shares its corners with the outlined diamond; the flag switches from stroke to fill in every
// output.
void paintfilldiamond(grcontext &grc, int index, Tcanvas &canvas) {
    if (!asdot(grc, index, canvas))
        paintdiamondshape(grc, index, canvas, true);
}

void paintimage(grcontext &grc, int index, Tcanvas &canvas) {
    const grobject &o = object(grc, index);
    double x = grc.logx ? safelog10(o.x1) : o.x1;
    double y = grc.logy ? safelog10(o.y1) : o.y1;
    // The view is tested on the centre alone, so an image centred near the edge is drawn even if
    // part of it reaches outside.
    if (outsideview(grc, x, y))
        return;
    toscreen(grc, x, y);
    const std::array<QImage, 9> *images = symbolimages();
    // The images may be absent altogether, and a single one may be null; in either case the marker
    // is left out without a message. The range test has to come before the array access, as the
    // stored number is not checked when the object is added.
    if (!images || o.symbol < 1 || o.symbol > 8)
        return;
    const QImage &b = (*images)[static_cast<std::size_t>(o.symbol)];
    if (b.isNull())
        return;
    // Size 3 shows the image at its own pixel size. At size 6 f is 2, so an image 20 wide covers x
    // - 20 to x + 20, with the point at its middle.
    const double f = grc.symbolsize / 3;
    const double w = b.width(), h = b.height();
    // The whole image, every pixel row and column, scaled smoothly.
    canvas.drawbitmap(b, 0, 0, w, h, x - f * w / 2, y - f * h / 2, x + f * w / 2, y + f * h / 2, 1, true);
}
