#include "graph/graphlines.h"

#include "graph/graphcolors.h"
#include "graph/graphexport.h"
#include "graph/graphscale.h"

namespace {

void logends(const grcontext &grc, double &x1, double &y1, double &x2, double &y2) {
    if (grc.logx) {
        x1 = safelog10(x1);
        x2 = safelog10(x2);
    }
    if (grc.logy) {
        y1 = safelog10(y1);
        y2 = safelog10(y2);
    }
}

void addsegment(grcontext &grc, otype kind, double x1, double y1, double x2, double y2, int layer,
                TAlphaColor colour, TStrokeDash style) {
    // Built in place: a big series adds no temporary per object.
    grobject &o = grc.grobjects.emplace_back();
    o.x1 = x1;
    o.y1 = y1;
    o.x2 = x2;
    o.y2 = y2;
    o.tag = layer;
    o.Color = colour;
    o.style = style;
    o.otyp = kind;
}

// Both error bars: the bar from (X1, Y1) to (X2, Y2) (one coordinate pair
// equal) with 6-pixel ticks across it at both ends. Every dash style is drawn
// on the canvas; SVG and PDF write the bar solid.
void paintbar(grcontext &grc, int index, Tcanvas &canvas, bool horizontal) {
    const grobject &o = object(grc, index);
    double x1 = o.x1, y1 = o.y1, x2 = horizontal ? o.x2 : o.x1, y2 = horizontal ? o.y1 : o.y2;
    logends(grc, x1, y1, x2, y2);
    if (segmentoutside(grc, x1, y1, x2, y2))
        return;
    toscreen(grc, x1, y1);
    toscreen(grc, x2, y2);
    const double X1 = x1, Y1 = y1, X2 = x2, Y2 = y2;
    const TAlphaColor c = grc.colors ? o.Color : claBlack;
    const double P = grc.penwidth;
    canvas.setstroke(c, P, o.style);
    if (horizontal) {
        canvas.drawline(X1, Y1, X2, Y1);
        canvas.drawline(X1, Y1 - 3, X1, Y1 + 3);
        canvas.drawline(X2, Y1 - 3, X2, Y1 + 3);
    } else {
        canvas.drawline(X1, Y1, X1, Y2);
        canvas.drawline(X1 - 3, Y1, X1 + 3, Y1);
        canvas.drawline(X1 - 3, Y2, X1 + 3, Y2);
    }
    if (grc.svg) {
        Tline l;
        if (horizontal)
            l << "<path d=\"M " << X1 << " " << Y1 << " L " << X2 << " " << Y1 << " M " << X1 << " " << Y1 - 3
              << " L " << X1 << " " << Y1 + 3 << " M " << X2 << " " << Y1 - 3 << " L " << X2 << " " << Y1 + 3;
        else
            l << "<path d=\"M " << X1 << " " << Y1 << " L " << X1 << " " << Y2 << " M " << X1 - 3 << " " << Y1
              << " L " << X1 + 3 << " " << Y1 << " M " << X1 - 3 << " " << Y2 << " L " << X1 + 3 << " " << Y2;
        l << "\" stroke=\"" << svgcolor(c) << "\" fill=\"none\" stroke-width=\"" << P << "\"/>";
        svgwriteln(grc, l.str());
    }
    if (writingpdf(grc)) {
        const double H = pageheight(grc), V1 = H - Y1, V2 = H - Y2;
        Tline l;
        l << pdfcolor(c) << " RG " << P << " w ";
        if (horizontal)
            l << X1 << " " << V1 << " m " << X2 << " " << V1 << " l " << X1 << " " << V1 + 3 << " m " << X1 << " "
              << V1 - 3 << " l " << X2 << " " << V1 + 3 << " m " << X2 << " " << V1 - 3 << " l S ";
        else
            l << X1 << " " << V1 << " m " << X1 << " " << V2 << " l " << X1 - 3 << " " << V1 << " m " << X1 + 3
              << " " << V1 << " l " << X1 - 3 << " " << V2 << " m " << X1 + 3 << " " << V2 << " l S ";
        pdfappend(grc, l.str());
    }
    canvas.setstroke(c, 1, TStrokeDash::Solid);
}

} // namespace

void addline(grcontext &grc, double x1, double y1, double x2, double y2, int layer, TAlphaColor colour,
             TStrokeDash style, double width) {
    if (!isknown(x1) || !isknown(y1) || !isknown(x2) || !isknown(y2))
        return;
    addsegment(grc, otype::Line, x1, y1, x2, y2, layer, colour, style);
    grc.grobjects.back().width = width;
}

void addhoribarline(grcontext &grc, double x1, double x2, double y, int layer, TAlphaColor colour,
                    TStrokeDash style) {
    addsegment(grc, otype::Horibarline, x1, y, x2, y, layer, colour, style);
}

void addvertbarline(grcontext &grc, double y1, double y2, double x, int layer, TAlphaColor colour,
                    TStrokeDash style) {
    addsegment(grc, otype::Vertbarline, x, y1, x, y2, layer, colour, style);
}

void addbubble(grcontext &grc, double x, double y, double radius, TAlphaColor colour, TAlphaColor fillColour,
               bool colormapped, double z) {
    // Built in place: a big series adds no temporary per object.
    grobject &o = grc.grobjects.emplace_back();
    o.x1 = o.x2 = x;
    o.y1 = o.y2 = y;
    o.r = radius;
    o.z1 = z;
    o.tag = 1;
    o.Color = colour;
    o.fillColor = fillColour;
    o.colormapped = colormapped;
    o.otyp = otype::Bubble;
}

void paintline(grcontext &grc, int index, Tcanvas &canvas) {
    const grobject &o = object(grc, index);
    double x1 = o.x1, y1 = o.y1, x2 = o.x2, y2 = o.y2;
    logends(grc, x1, y1, x2, y2);
    if (segmentoutside(grc, x1, y1, x2, y2))
        return;
    // Clipped in data units, so a segment reaching far beyond the plot area
    // costs one short canvas line and ends exactly at the edge in every
    // output. A segment that misses the viewport altogether draws nothing.
    if (!clipline(x1, y1, x2, y2, grc.xscalestart, grc.xscaleend, grc.yscalestart, grc.yscaleend))
        return;
    toscreen(grc, x1, y1);
    toscreen(grc, x2, y2);
    const TAlphaColor c = grc.colors ? o.Color : claBlack;
    // The canvas holds the thickness in single precision; the files write
    // that value.
    const double W = static_cast<float>(o.width == -1 ? grc.penwidth : o.width);
    const bool dashed = o.style != TStrokeDash::Solid;
    canvas.setstroke(c, W, o.style);
    canvas.drawline(x1, y1, x2, y2);
    if (grc.svg) {
        Tline l;
        l << "<line x1=\"" << x1 << "\" y1=\"" << y1 << "\" x2=\"" << x2 << "\" y2=\"" << y2 << "\" stroke-width=\""
          << W << "\" stroke=\"" << svgcolor(c) << "\"";
        svgwriteln(grc, l.str());
        if (dashed)
            svgwriteln(grc, " stroke-dasharray=\"5,5\"");
        svgwriteln(grc, "/>");
    }
    if (writingpdf(grc)) {
        const double H = pageheight(grc);
        Tline l;
        l << (dashed ? "[5]" : "[]") << " 0 d " << W << " w " << pdfcolor(c) << " RG " << x1 << " " << H - y1
          << " m " << x2 << " " << H - y2 << " l S ";
        pdfappend(grc, l.str());
    }
    canvas.setstroke(c, 1, TStrokeDash::Solid);
}

void painthoribarline(grcontext &grc, int index, Tcanvas &canvas) { paintbar(grc, index, canvas, true); }

void paintvertbarline(grcontext &grc, int index, Tcanvas &canvas) { paintbar(grc, index, canvas, false); }

void paintbubble(grcontext &grc, int index, Tcanvas &canvas) {
    const grobject &o = object(grc, index);
    double x = grc.logx ? safelog10(o.x1) : o.x1;
    double y = grc.logy ? safelog10(o.y1) : o.y1;
    if (outsideview(grc, x, y))
        return;
    toscreen(grc, x, y);
    const double X = x, Y = y;
    // The radius is in units of the horizontal axis (also with flipped
    // axes), or in pixels for a colour-mapped bubble.
    const double s = o.colormapped ? o.r : o.r * grc.scalex;
    const double P = grc.penwidth;
    const TAlphaColor sc = !grc.colors ? claBlack : o.colormapped ? valuetocolor(grc, o.z1) : o.Color;

    // The fill is decided once and written alike to every output: a
    // colour-mapped bubble's explicit fill is the colour of its value, not
    // the colour stored when it was added.
    enum class Fill { none, solid, translucent } fill = Fill::none;
    TAlphaColor fc = claBlack;
    if (o.fillColor != 0) {
        fill = Fill::solid;
        fc = o.colormapped ? valuetocolor(grc, o.z1) : o.fillColor;
    } else if (grc.filledpoly) {
        fill = Fill::translucent;
        fc = ((grc.colors ? sc : graycolor(sc)) & 0x00FFFFFFu) | 0x40000000u;
    }
    // The bitmap circle is one pixel larger in radius than the file's.
    const double l = X - s - 1, t = Y - s - 1, r = X + s + 1, b = Y + s + 1;
    if (fill == Fill::solid) {
        canvas.setfill(fc);
        canvas.fillellipse(l, t, r, b);
    } else if (fill == Fill::translucent) {
        // Alpha 64 at opacity 0.75.
        canvas.setfill((fc & 0x00FFFFFFu) | 0x30000000u);
        canvas.fillellipse(l, t, r, b);
    }
    canvas.setstroke(sc, P, o.style);
    canvas.drawellipse(l, t, r, b);
    canvas.setfill(claBlack);

    if (grc.svg) {
        Tline e;
        e << "<circle cx=\"" << X << "\" cy=\"" << Y << "\" r=\"" << s << "\" stroke=\"" << svgcolor(sc)
          << "\" fill=\"" << (fill == Fill::none ? std::string("none") : svgcolor(fc)) << "\" stroke-width=\"" << P
          << "\" fill-opacity=\"" << (fill == Fill::translucent ? "0.25" : "1") << "\"/>";
        // No line break: the next element follows on the same line.
        grc.svgfile += e.str();
    }
    if (writingpdf(grc))
        pdfappend(grc, pdfcircle(X, pageheight(grc) - Y, s, s, true, fill != Fill::none, false, pdfcolor(sc),
                                 fill == Fill::none ? std::string() : pdfcolor(fc), P,
                                 fill == Fill::translucent ? "0.25" : "", ""));
}
