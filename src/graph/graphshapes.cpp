/*
 * Builds rectangles, arcs and sectors as objects, and paints these as well as polylines and
 * polygons. A paint procedure maps data coordinates to bitmap pixels, draws on the canvas, and
 * then writes the same pixel geometry to the SVG text and the PDF page while an export is running.
 * PDF heights grow upwards, so they are the page height less the pixel height. Curves are
 * flattened to chords for the canvas, kept as arc commands in SVG and split into Bezier segments
 * for PDF. Stored angles run counter-clockwise, while the canvas and PDF helpers walk clockwise
 * from the negated end angle.
 */
#include "graph/graphshapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "graph/graphcolors.h"
#include "graph/graphexport.h"
#include "graph/graphscale.h"
#include "graph/graphtexts.h"

namespace {

constexpr double degree = std::numbers::pi / 180;

// Points of one SVG path (and one PDF subpath) of a polyline: a run starts at
// the last point of the run before, so consecutive runs join without a gap.
constexpr std::size_t runpoints = 30000;

// Replaces the top byte, which holds the alpha, and keeps the other three: 0xFF112233 with alpha
// 64 becomes 0x40112233. alpha has to be at most 255, as higher bits are shifted out.
TAlphaColor withalpha(TAlphaColor c, unsigned alpha) { return (c & 0x00FFFFFFu) | (alpha << 24); }

// A coordinate rounded to single precision. Out of line on purpose: GCC 12
// at -O2 and above drops a double -> float -> double round trip when it
// vectorizes a pair of them, and the files of a release build would then
// not hold the points the bitmap draws.
[[gnu::noinline]] double singleprecision(double v) { return static_cast<float>(v); }

// The pixel positions of a polyline or polygon, held in single precision as
// the drawing surface holds path points; the files are written from these.
std::vector<Tpointf> pixelpoints(const grcontext &grc, const grobject &o) {
    // A coordinate without a partner is dropped, so neither list is read past its end.
    const std::size_t n = std::min(o.pointlistx.size(), o.pointlisty.size());
    std::vector<Tpointf> pts(n);
    for (std::size_t i = 0; i < n; ++i) {
        double x = grc.logx ? safelog10(o.pointlistx[i]) : o.pointlistx[i];
        double y = grc.logy ? safelog10(o.pointlisty[i]) : o.pointlisty[i];
        toscreen(grc, x, y);
        pts[i] = {singleprecision(x), singleprecision(y)};
    }
    return pts;
}

// The bitmap's path of an elliptical arc around (cx, cy) from start over
// sweep degrees, angles clockwise on the screen, flattened finely enough that
// no chord strays more than a tenth of a pixel from the curve.
void appendarc(std::vector<Tpointf> &pts, double cx, double cy, double rx, double ry, double start, double sweep) {
    // The floor of 0.4 keeps the division below finite for a zero radius. A radius of 80 gives a
    // step of 0.1 radian, so a quarter turn (1.571 radians) takes 16 chords and 17 points.
    const double r = std::max({rx, ry, 0.4});
    const double step = std::sqrt(0.8 / r); // sagitta r (1 - cos(step/2)) ~ r step^2/8 = 0.1
    const int n = static_cast<int>(std::clamp(std::ceil(std::fabs(sweep) * degree / step), 1.0, 20000.0));
    for (int k = 0; k <= n; ++k) {
        const double t = (start + sweep * k / n) * degree;
        pts.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
    }
}

void appendpoint(std::string &s, const Tpointf &p) {
    appendnum(s, p.x);
    s += ' ';
    appendnum(s, p.y);
}

} // namespace

void addrect(grcontext &grc, double x1, double y1, double x2, double y2, int layer, TAlphaColor colour,
             bool transparent) {
    grobject o;
    o.otyp = otype::Rec;
    o.x1 = x1;
    o.y1 = y1;
    o.x2 = x2;
    o.y2 = y2;
    o.tag = layer;
    o.Color = colour;
    o.transparent = transparent;
    grc.grobjects.push_back(std::move(o));
}

void addarc(grcontext &grc, double a1, double a2, double radius, int layer, TAlphaColor colour, TStrokeDash style) {
    grobject o;
    o.otyp = otype::Arc;
    o.setmore().a1 = a1;
    o.setmore().a2 = a2;
    o.r = radius;
    // The end points are stored for paintarc's test whether the arc lies outside the view; the
    // curve itself is drawn from the angles and the radius.
    o.x1 = radius * std::cos(a1);
    o.y1 = radius * std::sin(a1);
    o.x2 = radius * std::cos(a2);
    o.y2 = radius * std::sin(a2);
    o.tag = layer;
    o.Color = colour;
    o.style = style;
    grc.grobjects.push_back(std::move(o));
}

void addsector(grcontext &grc, double a1, double a2, double value, double dx, double dy, int layer,
               TAlphaColor colour, TStrokeDash style, bool squareroot, bool labelled) {
    // A negative value under the root gives NaN, which fails the r > 0 test below, so no label is
    // added.
    const double r = squareroot ? std::sqrt(value) : value;
    std::string text;
    // The range is tested before the cast because converting a double that does not fit a long
    // long is undefined. A value too large, infinite or NaN leaves the text empty.
    const double t = std::trunc(value);
    if (std::isfinite(t) && std::fabs(t) < 9e18)
        text = std::to_string(static_cast<long long>(t));
    grobject o;
    o.otyp = otype::Sector;
    o.r = r;
    // The box is stored around (0, 0) and its shift apart in x1r and y1r; paintsector adds the
    // two.
    o.x1 = o.y1 = -r;
    o.x2 = o.y2 = r;
    o.x1r = dx;
    o.y1r = dy;
    o.setmore().a1 = a1;
    o.setmore().a2 = a2;
    o.tag = layer;
    o.Color = colour;
    o.style = style;
    o.text = text;
    grc.grobjects.push_back(std::move(o));
    if (labelled && r > 0) {
        // From 0 to 90 degrees with radius 10, the label goes to 8 cos 45 and 8 sin 45, about
        // (5.66, 5.66).
        const double m = (a1 + a2) / 2 * degree;
        addtextcenter(grc, 0.8 * r * std::cos(m), 0.8 * r * std::sin(m), 2, claBlack, text, true);
    }
}

void paintpolyline(grcontext &grc, int index, Tcanvas &canvas) {
    const grobject &o = object(grc, index);
    const TAlphaColor c = grc.colors ? o.Color : claBlack;
    canvas.setstroke(c, grc.penwidth, o.style);
    const std::vector<Tpointf> pts = pixelpoints(grc, o);
    // A polyline whose points were all missing draws and writes nothing.
    if (pts.empty())
        return;
    canvas.drawpolyline(pts);

    const std::size_t last = pts.size() - 1;
    const bool pdf = writingpdf(grc);
    if (!grc.svg && !pdf)
        return;
    const double H = pageheight(grc);
    std::string line;
    // Runs are index ranges with both ends included. For 70000 points last is 69999, and the runs
    // are 0 to 30000, 30000 to 60001 and 60001 to 69999.
    std::size_t s = 0, e = std::min(last, runpoints);
    for (;;) {
        if (grc.svg) {
            std::string &f = grc.svgfile;
            f += "<path d=\"M ";
            appendpoint(f, pts[s]);
            f += " L";
            for (std::size_t i = s + 1; i <= e; ++i) {
                f += ' ';
                appendpoint(f, pts[i]);
            }
            f += "\" stroke=\"";
            f += svgcolor(c);
            f += "\" fill=\"none\" stroke-width=\"";
            appendnum(f, grc.penwidth);
            f += "\"/>";
            svgwriteln(grc, "");
        }
        if (pdf) {
            line.clear();
            // Colour and width stay in force on the PDF page after a stroke, so the first run
            // alone sets them.
            if (s == 0) {
                line += pdfcolor(c);
                line += " RG ";
                appendnum(line, grc.penwidth);
                line += " w ";
            }
            appendnum(line, pts[s].x);
            line += ' ';
            appendnum(line, H - pts[s].y);
            line += " m ";
            pdfappend(grc, line);
            for (std::size_t i = s + 1; i <= e; ++i) {
                line.clear();
                appendnum(line, pts[i].x);
                line += ' ';
                appendnum(line, H - pts[i].y);
                line += " l ";
                pdfappend(grc, line);
            }
            pdfappend(grc, "S ");
        }
        if (e >= last)
            break;
        s = e;
        e = std::min(last, s + runpoints + 1);
    }
}

// The outline is drawn after the fill so that the fill does not cover its inner half. filltext and
// stroketext carry the outcome to the exports: a colour, or "none" when that part was not drawn.
void paintpolygon(grcontext &grc, int index, Tcanvas &canvas) {
    const grobject &o = object(grc, index);
    std::vector<Tpointf> pts = pixelpoints(grc, o);
    if (pts.empty())
        return;
    // The first vertex is repeated to close the outline. N is then the number of vertices without
    // the repeat and also the index of the closing point: a triangle has 4 points and N is 3.
    pts.push_back(pts.front());
    const std::size_t N = pts.size() - 1;

    const TAlphaColor c = grc.colors ? o.Color : claBlack;
    std::string opacity = "1";
    std::string filltext = "none";
    TAlphaColor fill = 0;
    // A fill is made when the object has its own fill colour or the context fills polygons, unless
    // force_nofill is set. An own colour wins, and with colormapped the map's colour for fillValue
    // takes its place; while fillColor is 0, colormapped has no effect. Without an own colour the
    // outline colour is used at alpha 64, about a quarter of 255.
    if (!((!grc.filledpoly && o.fillColor == 0) || o.force_nofill)) {
        if (o.fillColor != 0) {
            fill = o.colormapped ? valuetocolor(grc, o.more().fillValue) : o.fillColor;
            fill = withalpha(fill, o.transparent ? 64 : 255);
            if (o.transparent)
                opacity = "0.25";
        } else {
            fill = withalpha(c, 64);
            opacity = "0.25";
        }
        // The alpha chosen above is put back on the grey, so a transparent fill stays transparent
        // without colours.
        if (!grc.colors)
            fill = withalpha(graycolor(fill), fill >> 24);
        canvas.setfill(fill);
        canvas.fillpolygon(pts);
        filltext = svgcolor(fill);
    }
    canvas.setstroke(c, grc.penwidth, o.style);
    std::string stroketext = "none";
    if (!o.nostroke) {
        canvas.drawpolygon(pts);
        stroketext = svgcolor(c);
    }

    if (grc.svg) {
        std::string l = "<path d=\"M ";
        appendpoint(l, pts[0]);
        l += " L";
        for (std::size_t i = 1; i <= N; ++i) {
            l += ' ';
            appendpoint(l, pts[i]);
        }
        l += "\" stroke=\"" + stroketext + "\" fill=\"" + filltext + "\" stroke-width=\"";
        appendnum(l, grc.penwidth);
        l += "\" fill-opacity=\"" + opacity + "\"/>";
        svgwriteln(grc, l);
    }
    if (writingpdf(grc)) {
        const double H = pageheight(grc);
        // q and Q save and restore the graphics state, so the opacity chosen with GS1 ends with
        // this polygon.
        std::string l = "q ";
        appendnum(l, grc.penwidth);
        l += " w " + pdfcolor(c) + " RG ";
        if (filltext != "none")
            l += pdfcolor(fill) + " rg ";
        if (opacity != "1")
            l += "/GS1 gs ";
        // The repeated point is left out because the operators s and b close the path themselves,
        // and f fills it as if closed.
        for (std::size_t i = 0; i < N; ++i) {
            appendnum(l, pts[i].x);
            l += ' ';
            appendnum(l, H - pts[i].y);
            l += i == 0 ? " m " : " l ";
        }
        // A polygon neither filled nor outlined ends its path unpainted ("n"),
        // as it draws nothing on the bitmap either.
        if (filltext == "none")
            l += stroketext == "none" ? "n " : "s ";
        else
            l += stroketext == "none" ? "f " : "b ";
        l += "Q ";
        pdfappend(grc, l);
    }
}

void paintrect(grcontext &grc, int index, Tcanvas &canvas) {
    const grobject &o = object(grc, index);
    double xa = o.x1, ya = o.y1, xb = o.x2, yb = o.y2;
    if (grc.logx) {
        xa = safelog10(xa);
        xb = safelog10(xb);
    }
    if (grc.logy) {
        ya = safelog10(ya);
        yb = safelog10(yb);
    }
    if (segmentoutside(grc, xa, ya, xb, yb))
        return;
    // Corners given the other way round (a bar to a negative value) are put in
    // order first, so the viewport clamp and the SVG size work on both.
    if (xa > xb)
        std::swap(xa, xb);
    if (ya > yb)
        std::swap(ya, yb);
    // A bar from 0 down to -5 is in the order -5 to 0 by now; a view starting at -3 cuts it to -3
    // to 0.
    xa = std::max(xa, grc.xscalestart);
    xb = std::min(xb, grc.xscaleend);
    ya = std::max(ya, grc.yscalestart);
    yb = std::min(yb, grc.yscaleend);
    toscreen(grc, xa, ya);
    toscreen(grc, xb, yb);
    // Screen heights grow downwards, so the mapping reverses ya and yb. They are ordered again
    // because an SVG rect takes no negative height.
    if (ya > yb)
        std::swap(ya, yb);
    const double Xa = xa, Ya = ya, Xb = xb, Yb = yb;
    // One sum tests all four values, since any infinite or NaN term makes the sum infinite or NaN.
    if (!std::isfinite(Xa + Ya + Xb + Yb))
        return;

    const bool transparent = o.transparent;
    const std::string opacity = transparent ? "0.5" : "1";
    TAlphaColor fill = grc.colors ? o.Color : graycolor(o.Color);
    fill = withalpha(fill, transparent ? 128 : 255);
    canvas.setstroke(claBlack, grc.penwidth, TStrokeDash::Solid);
    const bool filled = o.Color != 0 || grc.filledpoly;
    std::string filltext = "none";
    if (filled) {
        canvas.setfill(fill);
        canvas.fillrect(Xa, Ya, Xb, Yb);
        filltext = svgcolor(fill);
    }
    canvas.drawrect(Xa, Ya, Xb, Yb);

    if (grc.svg) {
        Tline l;
        l << "<rect width=\"" << Xb - Xa << "\" height=\"" << Yb - Ya << "\" x=\"" << Xa << "\" y=\"" << Ya
          << "\" fill=\"" << filltext << "\" stroke=\"black\" stroke-width=\"" << grc.penwidth
          << "\" fill-opacity=\"" << opacity << "\"/>";
        svgwriteln(grc, l.str());
    }
    if (writingpdf(grc)) {
        const double H = pageheight(grc);
        Tline l;
        l << "q 0 0 0 RG ";
        if (filled)
            l << pdfcolor(fill) << " rg ";
        if (transparent)
            l << "/GS1 gs ";
        // The operator re takes the lower left corner, and Yb is the lower edge on the screen, so
        // the corner height is H - Yb. With H 800, Ya 100 and Yb 150 the rectangle starts at 650
        // and is 50 high.
        l << grc.penwidth << " w " << Xa << " " << H - Yb << " " << Xb - Xa << " " << Yb - Ya << " re "
          << (filled ? "b " : "s ") << "Q ";
        pdfappend(grc, l.str());
    }
    // Puts the pen back to width 1, so the context's pen width does not carry over to what is
    // drawn next.
    canvas.setstroke(claBlack, 1, TStrokeDash::Solid);
}

void paintarc(grcontext &grc, int index, Tcanvas &canvas) {
    const grobject &o = object(grc, index);
    if (segmentoutside(grc, o.x1, o.y1, o.x2, o.y2))
        return;
    canvas.setstroke(o.Color, grc.penwidth, o.style);
    double X0 = 0, Y0 = 0;
    toscreen(grc, X0, Y0);
    const double R = o.r * grc.scalex;
    // The stored angles are radians and appendarc takes degrees, clockwise on the screen, so the
    // arc is walked backwards from -a2. For 0 to pi/2 start is -90 and sweep 90: from the top down
    // to the right.
    const double start = -o.more().a2 / degree, sweep = std::fabs(o.more().a2 - o.more().a1) / degree;
    if (!std::isfinite(X0 + Y0 + R + start + sweep))
        return;
    std::vector<Tpointf> pts;
    appendarc(pts, X0, Y0, R, R, start, sweep);
    canvas.drawpolyline(pts);

    const double Sx = X0 + R * std::cos(o.more().a1), Sy = Y0 - R * std::sin(o.more().a1);
    const double Ex = X0 + R * std::cos(o.more().a2), Ey = Y0 - R * std::sin(o.more().a2);
    if (grc.svg) {
        Tline l;
        // SVG gets the arc from a1 to a2. The first flag asks for the larger arc from half a turn
        // on; the second, 0, means counter-clockwise on the screen.
        l << "<path d=\"M " << Sx << " " << Sy << " A " << R << " " << R << " 0 "
          << (o.more().a2 - o.more().a1 >= std::numbers::pi ? "1" : "0") << " 0 " << Ex << " " << Ey
          << "\" fill=\"none\" stroke=\"" << svgcolor(o.Color) << "\" stroke-width=\"" << grc.penwidth << "\"/>";
        svgwriteln(grc, l.str());
    }
    if (writingpdf(grc)) {
        const double H = pageheight(grc);
        pdfarcstroke(grc, o.Color, X0 - R, H - Y0 - R, 2 * R, 2 * R, start, sweep);
    }
}

void paintsector(grcontext &grc, int index, Tcanvas &canvas) {
    const grobject &o = object(grc, index);
    double xa = o.x1 + o.x1r, ya = o.y1 + o.y1r, xb = o.x2 + o.x1r, yb = o.y2 + o.y1r;
    if (segmentoutside(grc, xa, ya, xb, yb))
        return;
    toscreen(grc, xa, ya);
    toscreen(grc, xb, yb);
    // Centre and radii come from the mapped corners of the box, so unequal scales give an ellipse.
    // The radii need fabs because the mapping reverses the heights.
    const double Cx = (xa + xb) / 2, Cy = (ya + yb) / 2;
    const double rx = std::fabs(xb - xa) / 2, ry = std::fabs(yb - ya) / 2;
    const double start = -o.more().a2, sweep = std::fabs(o.more().a2 - o.more().a1);
    if (!std::isfinite(Cx + Cy + rx + ry + start + sweep))
        return;

    const TAlphaColor fill = grc.colors ? o.Color : 0xFFD3D3D3u;
    canvas.setstroke(claBlack, grc.penwidth, TStrokeDash::Solid);
    canvas.setfill(fill);
    std::vector<Tpointf> pts{{Cx, Cy}};
    appendarc(pts, Cx, Cy, rx, ry, start, sweep);
    pts.push_back({Cx, Cy});
    canvas.fillpolygon(pts);
    canvas.drawpolygon(pts);

    const double a1 = o.more().a1 * degree, a2 = o.more().a2 * degree;
    const double Sx = Cx + rx * std::cos(a1), Sy = Cy - ry * std::sin(a1);
    const double Ex = Cx + rx * std::cos(a2), Ey = Cy - ry * std::sin(a2);
    if (grc.svg) {
        // The path is written in three pieces, the middle one being the large-arc flag, so nothing
        // else may go to the SVG text between them.
        Tline l1, l3;
        l1 << "<path d=\"M " << Cx << " " << Cy << " L " << Sx << " " << Sy << " A " << rx << " " << ry << " 0 ";
        svgwriteln(grc, l1.str());
        svgwriteln(grc, o.more().a2 - o.more().a1 >= 180 ? "1" : "0");
        l3 << " 0 " << Ex << " " << Ey << " z\" fill=\"" << svgcolor(fill) << "\" stroke=\"black\" stroke-width=\""
           << grc.penwidth << "\"/>";
        svgwriteln(grc, l3.str());
    }
    if (writingpdf(grc)) {
        // Both radii, so a sector on unequal scales is the same ellipse slice
        // in the PDF as on the bitmap and in the SVG.
        const double H = pageheight(grc);
        pdfsectorfill(grc, fill, Cx, H - Cy, Cx - rx, H - Cy - ry, 2 * rx, 2 * ry, start, sweep);
    }
    // Leaves the fill colour black for whatever is painted next.
    canvas.setfill(claBlack);
}

std::array<Tpointf, 4> bezierarcsegment(double left, double bottom, double width, double height, double start,
                                        double sweep) {
    const double a = width / 2, b = height / 2;
    const double cx = left + a, cy = bottom + b;
    const double d = sweep * degree, t0 = start * degree, t1 = (start + sweep) * degree;
    // The tangent grows without bound towards a sweep of 180 degrees, so a segment has to stay
    // well below half a turn. A sweep of 90 gives alpha = (sqrt(7) - 1) / 3, about 0.549.
    const double th = std::tan(d / 2);
    const double alpha = std::sin(d) * (std::sqrt(4 + 3 * th * th) - 1) / 3;
    const Tpointf p0{cx + a * std::cos(t0), cy - b * std::sin(t0)};
    const Tpointf p3{cx + a * std::cos(t1), cy - b * std::sin(t1)};
    // The control points lie on the end tangents: alpha times the derivative (-a sin t, -b cos t)
    // is added at the start point and taken off at the end point.
    const Tpointf p1{p0.x - alpha * a * std::sin(t0), p0.y - alpha * b * std::cos(t0)};
    const Tpointf p2{p3.x + alpha * a * std::sin(t1), p3.y + alpha * b * std::cos(t1)};
    return {p0, p1, p2, p3};
}

namespace {

// The Bezier segments of an arc: the first one's start point with `lead`
// before it, then each segment's three further points and " c ".
void appendsegments(Tline &l, double left, double bottom, double width, double height, double start, double sweep,
                    const char *lead) {
    // The count is cut to a whole number, so segments can exceed 8 degrees: a sweep of 90 gives 11
    // of about 8.18, and 15 gives a single one of 15. The upper bound keeps the cast to int in
    // range, and a zero sweep still yields one segment.
    const int n = std::max(1, static_cast<int>(std::min(std::fabs(sweep) / 8, 1e5)));
    const double step = sweep / n;
    for (int k = 0; k < n; ++k) {
        const std::array<Tpointf, 4> p = bezierarcsegment(left, bottom, width, height, start + k * step, step);
        if (k == 0)
            l << p[0].x << " " << p[0].y << lead;
        // The operator c starts at the current point, which is the end of the segment before, so a
        // start point is written for the first segment alone.
        l << p[1].x << " " << p[1].y << " " << p[2].x << " " << p[2].y << " " << p[3].x << " " << p[3].y << " c ";
    }
}

} // namespace

void pdfarcstroke(grcontext &grc, TAlphaColor colour, double left, double bottom, double width, double height,
                  double start, double sweep) {
    Tline l;
    l << grc.penwidth << " w " << pdfcolor(colour) << " RG ";
    appendsegments(l, left, bottom, width, height, start, sweep, " m ");
    l << "S ";
    pdfappend(grc, l.str());
}

void pdfsectorfill(grcontext &grc, TAlphaColor colour, double cx, double cy, double left, double bottom,
                   double width, double height, double start, double sweep) {
    Tline l;
    // The centre opens the path, the lead " l " draws the first straight edge out to the arc, and
    // b closes back to the centre, fills and strokes.
    l << grc.penwidth << " w " << pdfcolor(colour) << " rg 0 0 0 RG " << cx << " " << cy << " m ";
    appendsegments(l, left, bottom, width, height, start, sweep, " l ");
    l << "b ";
    pdfappend(grc, l.str());
}
