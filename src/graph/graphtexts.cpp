#include "graph/graphtexts.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "graph/fcritical.h"
#include "graph/graphcolors.h"
#include "graph/graphexport.h"
#include "graph/graphscale.h"

namespace {

constexpr double pi = std::numbers::pi;

void addanchored(grcontext &grc, otype kind, double x, double y, int layer, TAlphaColor colour,
                 const std::string &text, bool visible) {
    // Built in place: a big series adds no temporary per object.
    grobject &o = grc.grobjects.emplace_back();
    o.x1 = o.x2 = o.x1r = x;
    o.y1 = o.y2 = o.y1r = y;
    o.tag = layer;
    o.Color = colour;
    o.text = text;
    o.visible = visible;
    o.otyp = kind;
}

// The fill of an ellipse or circle: the stroke colour (grey without colours)
// at alpha 64 when translucent, else opaque.
TAlphaColor ellipsefill(const grcontext &grc, TAlphaColor stroke, bool transparent) {
    const TAlphaColor c = grc.colors ? stroke : graycolor(stroke);
    return (c & 0x00FFFFFFu) | (transparent ? 0x40000000u : 0xFF000000u);
}

// The box is culled only when it lies wholly beyond one edge: an ellipse
// reaching into the viewport is drawn whole and clipped by the pass.
bool boxoutside(const grcontext &grc, double left, double right, double top, double bottom) {
    return (left < grc.xscalestart && right < grc.xscalestart) || (left > grc.xscaleend && right > grc.xscaleend) ||
           (top > grc.yscaleend && bottom > grc.yscaleend) || (top < grc.yscalestart && bottom < grc.yscalestart);
}

// The SVG ellipse, written in pixels: the data-space ellipse of semi-axes
// rx, ry turned by d degrees, mapped through the unequal x and y scales, is
// again an ellipse, whose radii and turn are the singular values and left
// rotation of the 2 x 2 map M = diag(scalex, -scaley) R(d) diag(rx, ry). In
// pixels the outline keeps the pen width all round, which a stroke inside a
// data-to-pixel transform does not when the two scales differ.
void svgellipse(grcontext &grc, double cx, double cy, double rx, double ry, double d, TAlphaColor stroke,
                bool transparent, const std::string &fill, bool dashed) {
    const double t = d * pi / 180, c = std::cos(t), s = std::sin(t);
    const double a = grc.scalex * c * rx, b = -grc.scalex * s * ry;
    const double e = -grc.scaley * s * rx, g = -grc.scaley * c * ry;
    const double E = (a + g) / 2, F = (a - g) / 2, G = (e + b) / 2, H = (e - b) / 2;
    const double Q = std::hypot(E, H), R = std::hypot(F, G);
    const double phi = (std::atan2(H, E) + std::atan2(G, F)) / 2 * 180 / pi;
    double X = cx, Y = cy;
    toscreen(grc, X, Y);
    Tline l;
    l << "<ellipse cx=\"" << X << "\" cy=\"" << Y << "\" rx=\"" << Q + R << "\" ry=\"" << std::fabs(Q - R)
      << "\" transform=\"rotate(" << phi << "," << X << "," << Y << ")\" stroke-width=\"" << grc.penwidth
      << "\" stroke=\"" << svgcolor(stroke) << "\" ";
    svgwriteln(grc, l.str());
    if (transparent)
        svgwriteln(grc, "fill-opacity=\"0.25\" ");
    svgwriteln(grc, "fill=\"" + fill + "\"");
    if (dashed)
        svgwriteln(grc, " stroke-dasharray=\"5,5\"");
    svgwriteln(grc, "/>");
}

// The first n characters (code points) of a UTF-8 text.
std::string textfirstchars(const std::string &text, int n) {
    std::size_t i = 0;
    for (int k = 0; k < n && i < text.size(); ++k) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i;
    }
    return text.substr(0, i);
}

enum class Tanchor { left, right, centre };

// A thin line from a name's point to the nearest point of the name's box
// (l, t, r, b), for a name the placement put a line or more away: it tells
// whose name it is. It starts clear of the point's symbol and stops a pixel
// short of the text.
void paintleader(grcontext &grc, Tcanvas &canvas, const grobject &o, double l, double t, double r, double b,
                 TAlphaColor colour) {
    double ax = grc.logx ? safelog10(o.x1r) : o.x1r, ay = grc.logy ? safelog10(o.y1r) : o.y1r;
    if (outsideview(grc, ax, ay))
        return;
    toscreen(grc, ax, ay);
    const double nx = std::clamp(ax, l, r), ny = std::clamp(ay, t, b);
    const double len = std::hypot(nx - ax, ny - ay), skip = 2 * grc.symbolsize + 1;
    if (!(len > skip + 1))
        return;
    const double ux = (nx - ax) / len, uy = (ny - ay) / len;
    const double x1 = ax + ux * skip, y1 = ay + uy * skip, x2 = nx - ux, y2 = ny - uy;
    canvas.setstroke(colour, 1, TStrokeDash::Solid);
    canvas.drawline(x1, y1, x2, y2);
    if (grc.svg) {
        Tline e;
        e << "<line x1=\"" << x1 << "\" y1=\"" << y1 << "\" x2=\"" << x2 << "\" y2=\"" << y2
          << "\" stroke-width=\"1\" stroke=\"" << svgcolor(colour) << "\"/>";
        svgwriteln(grc, e.str());
    }
    if (writingpdf(grc)) {
        Tline e;
        e << pdfcolor(colour) << " RG 1 w " << x1 << " " << pageheight(grc) - y1 << " m " << x2 << " "
          << pageheight(grc) - y2 << " l S ";
        pdfappend(grc, e.str());
    }
}

void paintanchored(grcontext &grc, int index, Tcanvas &canvas, Tanchor anchor) {
    const grobject &o = object(grc, index);
    if (!o.visible || (o.unplaced && grc.dropunplacedlabels && !grc.fixedlabels))
        return;
    double x = o.x1, y = o.y1;
    // Only left-aligned texts follow logarithmic axes: the others are placed
    // by their builders in the axes' own units.
    if (anchor == Tanchor::left) {
        if (grc.logx)
            x = safelog10(x);
        if (grc.logy)
            y = safelog10(y);
    }
    if (outsideview(grc, x, y))
        return;
    toscreen(grc, x, y);
    const double X = x, Y = y;
    const Ttextsize ts = canvas.textsize(o.text);
    const double w = ts.width, h = ts.height;
    const TAlphaColor c = grc.colors ? o.Color : claBlack;
    canvas.setfill(c);
    double l = X, t = Y, r = X + w, b = Y + h, svgy = Y + 10, pdfx = X, pdfdy = 10;
    const char *closing = "\" font-family=\"Arial\">";
    if (anchor == Tanchor::right) {
        l = X - w;
        t = Y - h / 2;
        r = X;
        b = Y + h / 2;
        // Its box is centred on Y, so its baseline sits where a centred
        // text's does: the files show it where the screen does.
        svgy = Y + 5;
        pdfx = X - w;
        pdfdy = 5;
        closing = "\" font-family=\"Arial\" text-anchor=\"end\">";
    } else if (anchor == Tanchor::centre) {
        l = X - w / 2;
        t = Y - h / 2;
        r = X + w / 2;
        b = Y + h / 2;
        svgy = Y + 5;
        pdfx = X - w / 2;
        pdfdy = 5;
        closing = "\" font-family=\"Arial\" text-anchor=\"middle\">";
    }
    // A label with a fill colour stands on a box of it, legible over lines
    // and coloured cells.
    if (o.fillColor != 0) {
        canvas.setfill(o.fillColor);
        canvas.fillrect(l, t, r, b);
        canvas.setfill(c);
        if (grc.svg) {
            Tline e;
            e << "<rect x=\"" << l << "\" y=\"" << t << "\" width=\"" << w << "\" height=\"" << h << "\" fill=\""
              << svgcolor(o.fillColor) << "\"/>";
            svgwriteln(grc, e.str());
        }
        if (writingpdf(grc)) {
            Tline e;
            e << pdfcolor(o.fillColor) << " rg " << l << " " << pageheight(grc) - b << " " << w << " " << h << " re f ";
            pdfappend(grc, e.str());
        }
    }
    if (o.more().leader)
        paintleader(grc, canvas, o, l, t, r, b, c);
    canvas.drawtext(o.text, l, t, r, b, Ttextalign::center, Ttextalign::center);
    if (grc.svg) {
        Tline e;
        e << "<text x=\"" << X << "\" y=\"" << svgy << "\" font-size=\"" << static_cast<double>(grc.fontsize)
          << "\" fill=\"" << svgcolor(c) << closing << xmlescape(o.text) << "</text>";
        svgwriteln(grc, e.str());
    }
    if (writingpdf(grc))
        pdftext(grc, o.text, pdfx, pageheight(grc) - Y - pdfdy, c, grc.fontsize);
}

// Points of a cubic Bezier curve from p0 (not included) to p3, in straight
// pieces of about 2 pixels, so that the outline is smooth at any size.
void flattencurve(std::vector<Tpointf> &out, Tpointf p0, Tpointf p1, Tpointf p2, Tpointf p3) {
    auto dist = [](Tpointf a, Tpointf b) { return std::hypot(a.x - b.x, a.y - b.y); };
    const double length = dist(p0, p1) + dist(p1, p2) + dist(p2, p3);
    const int n = std::clamp(static_cast<int>(length / 2), 4, 512);
    for (int i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / n, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back({a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
    }
}

} // namespace

void addellipse(grcontext &grc, double x, double y, double rx, double ry, double angle, int layer,
                TAlphaColor colour, TStrokeDash style, int n, bool transparent, bool nofill) {
    grobject o;
    o.x1 = x;
    o.y1 = y;
    o.x2 = rx;
    o.y2 = ry;
    if (n > 0) {
        o.x1r = rx;
        o.y1r = ry;
    }
    o.r = angle;
    o.setmore().a1 = n;
    o.tag = layer;
    o.Color = colour;
    o.style = style;
    o.transparent = transparent;
    o.force_nofill = nofill;
    o.otyp = otype::Ellipse;
    grc.grobjects.push_back(std::move(o));
}

void addcolcircle(grcontext &grc, double x, double y, double radius, double value, int layer, bool transparent) {
    // Built in place: a big series adds no temporary per object.
    grobject &o = grc.grobjects.emplace_back();
    o.x1 = x;
    o.y1 = y;
    o.r = radius;
    o.setmore().fillValue = value;
    o.tag = layer;
    o.transparent = transparent;
    o.otyp = otype::Colcircle;
}

void addtext(grcontext &grc, double x, double y, int layer, TAlphaColor colour, const std::string &text,
             bool visible) {
    addanchored(grc, otype::Txt, x, y, layer, colour, text, visible);
}

void addtextright(grcontext &grc, double x, double y, int layer, TAlphaColor colour, const std::string &text,
                  bool visible) {
    addanchored(grc, otype::TxtRight, x, y, layer, colour, text, visible);
}

void addtextcenter(grcontext &grc, double x, double y, int layer, TAlphaColor colour, const std::string &text,
                   bool visible) {
    addanchored(grc, otype::TxtCenter, x, y, layer, colour, text, visible);
}

void addtextrot(grcontext &grc, double x, double y, int layer, int centred, TAlphaColor colour,
                const std::string &text) {
    grobject o;
    o.x1 = o.x2 = x;
    o.y1 = o.y2 = y;
    o.tag = layer;
    o.setmore().pin = centred;
    o.Color = colour;
    o.text = text;
    o.otyp = otype::TxtRot;
    grc.grobjects.push_back(std::move(o));
}

void addtoplabel(grcontext &grc, double position, double count, int layer, TAlphaColor colour,
                 const std::string &text) {
    grobject o;
    o.x1 = position;
    o.x2 = count;
    o.tag = layer;
    o.Color = colour;
    o.text = text;
    o.otyp = otype::Toplabel;
    grc.grobjects.push_back(std::move(o));
}

bool ellipsesemiaxes(const grcontext &grc, const grobject &o, double &a, double &b) {
    a = o.x2;
    b = o.y2;
    if (o.more().a1 > 0) {
        // k has no finite value below 3 points, and a variance that is not
        // positive is a group without spread in some direction: neither
        // has a confidence ellipse.
        const double n = o.more().a1;
        if (!(n >= 3) || !(o.x1r > 0) || !(o.y1r > 0))
            return false;
        const double f = fcritical(2, std::trunc(n - 2), 1 - grc.ellipselevel / 100);
        if (!(f > 0))
            return false;
        const double k = 2 * (n - 1) / (n - 2) * f;
        a = std::sqrt(k * o.x1r);
        b = std::sqrt(k * o.y1r);
    }
    return std::isfinite(a) && std::isfinite(b);
}

void rotatepoints(std::span<double> xs, std::span<double> ys, double cx, double cy, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    const std::size_t n = std::min(xs.size(), ys.size());
    for (std::size_t i = 0; i < n; ++i) {
        const double dx = xs[i] - cx, dy = ys[i] - cy;
        xs[i] = dx * c - dy * s + cx;
        ys[i] = dx * s + dy * c + cy;
    }
}

void drawellipsepath(grcontext &grc, Tcanvas &canvas, TAlphaColor strokecolour, double xa, double xb, double ya,
                     double yb, double angle, bool transparent, bool nofill) {
    if (angle < 0)
        angle += 2 * pi;
    const double cx = (xa + xb) / 2, cy = (ya + yb) / 2;
    // Half the Bezier circle constant 0.55228474, as it applies to the full
    // extents of the box.
    const double kx = (xb - xa) * 0.27614237, ky = (yb - ya) * 0.27614237;
    double xs[13] = {xa, xa, cx - kx, cx, cx + kx, xb, xb, xb, cx + kx, cx, cx - kx, xa, xa};
    double ys[13] = {cy, cy - ky, ya, ya, ya, cy - ky, cy, cy + ky, yb, yb, yb, cy + ky, cy};
    // Rotated in data space, so the ellipse turns correctly when the two
    // axes have different scales.
    rotatepoints(xs, ys, cx, cy, angle);
    Tpointf p[13];
    for (int i = 0; i < 13; ++i) {
        double x = xs[i], y = ys[i];
        toscreen(grc, x, y);
        if (!std::isfinite(x) || !std::isfinite(y))
            return;
        p[i] = {x, y};
    }
    std::vector<Tpointf> path{p[0]};
    for (int k = 0; k < 4; ++k)
        flattencurve(path, p[3 * k], p[3 * k + 1], p[3 * k + 2], p[3 * k + 3]);
    if (grc.filledpoly && !nofill) {
        canvas.setfill(ellipsefill(grc, strokecolour, transparent));
        canvas.fillpolygon(path);
    }
    canvas.drawpolygon(path);
}

void paintellipse(grcontext &grc, int index, Tcanvas &canvas) {
    const grobject &o = object(grc, index);
    double a = 0, b = 0;
    if (!ellipsesemiaxes(grc, o, a, b))
        return;
    const double left = o.x1 - a, right = o.x1 + a, top = o.y1 + b, bottom = o.y1 - b;
    if (boxoutside(grc, left, right, top, bottom))
        return;
    const TAlphaColor sc = grc.colors ? o.Color : claBlack;
    canvas.setstroke(sc, grc.penwidth, o.style);
    double d = o.r * 180 / pi;
    if (d < -180)
        d += 360;
    if (d > 180)
        d -= 360;
    drawellipsepath(grc, canvas, sc, left, right, top, bottom, d * pi / 180, o.transparent, o.force_nofill);
    canvas.setstroke(sc, 1, o.style);

    const double rx = std::fabs(right - left) / 2, ry = std::fabs(bottom - top) / 2;
    const bool filled = grc.filledpoly && !o.force_nofill;
    const TAlphaColor fc = ellipsefill(grc, sc, o.transparent);
    const bool dashed = o.style != TStrokeDash::Solid;
    if (grc.svg)
        svgellipse(grc, (left + right) / 2, (top + bottom) / 2, rx, ry, d, sc, o.transparent,
                   filled ? svgcolor(fc) : "none", dashed);
    if (writingpdf(grc)) {
        std::string path = pdfellipse(grc, rx, ry, d, left, right, top, bottom, true, filled, false, pdfcolor(sc),
                                      filled ? pdfcolor(fc) : "", grc.penwidth, o.transparent ? "0.25" : "");
        // The dash, as on the bitmap and in SVG, kept inside its own state
        // so it does not reach the objects after it.
        if (dashed)
            path = "q [5] 0 d " + path + "Q ";
        pdfappend(grc, path);
    }
}

void paintcolcircle(grcontext &grc, int index, Tcanvas &canvas) {
    const grobject &o = object(grc, index);
    const double left = o.x1 - o.r, right = o.x1 + o.r, top = o.y1 + o.r, bottom = o.y1 - o.r;
    if (!std::isfinite(left + right + top + bottom) || boxoutside(grc, left, right, top, bottom))
        return;
    const TAlphaColor sc = grc.colors ? valuetocolor(grc, o.more().fillValue) : claBlack;
    canvas.setstroke(sc, grc.penwidth, TStrokeDash::Solid);
    drawellipsepath(grc, canvas, sc, left, right, top, bottom, 0, o.transparent, false);
    canvas.setstroke(sc, 1, TStrokeDash::Solid);

    const double rx = std::fabs(right - left) / 2, ry = std::fabs(bottom - top) / 2;
    const double cx = (left + right) / 2, cy = (top + bottom) / 2;
    const TAlphaColor fc = ellipsefill(grc, sc, o.transparent);
    if (grc.svg)
        svgellipse(grc, cx, cy, rx, ry, 0, sc, o.transparent, grc.filledpoly ? svgcolor(fc) : "none", false);
    if (writingpdf(grc)) {
        Tline m;
        m << 1 << " " << 0 << " " << 0 << " " << 1 << " " << (cx - grc.xscalestart) * grc.scalex + 60 << " "
          << (cy - grc.yscalestart) * grc.scaley + 70 << " cm";
        pdfappend(grc, pdfcircle(0, 0, rx * grc.scalex, ry * grc.scaley, true, grc.filledpoly, false, pdfcolor(sc),
                                 grc.filledpoly ? pdfcolor(fc) : "", grc.penwidth, o.transparent ? "0.25" : "",
                                 m.str()));
    }
}

void painttext(grcontext &grc, int index, Tcanvas &canvas) { paintanchored(grc, index, canvas, Tanchor::left); }

void painttextright(grcontext &grc, int index, Tcanvas &canvas) {
    paintanchored(grc, index, canvas, Tanchor::right);
}

void painttextcenter(grcontext &grc, int index, Tcanvas &canvas) {
    paintanchored(grc, index, canvas, Tanchor::centre);
}

void paintrotatedtext(grcontext &grc, Tcanvas &canvas, double x, double y, double angle, const std::string &text,
                      TAlphaColor colour) {
    canvas.setfill(colour);
    canvas.drawrotatedtext(text, x, y, angle);
    // The screen draws the text's box from (x, y) down its turned frame; the
    // files write a baseline, 10 below the box's top as for upright texts:
    // (0, 10) of the turned frame, (10, 0) for the usual upright names.
    double turnedsin = std::sin(angle * pi / 180), turnedcos = std::cos(angle * pi / 180);
    if (std::fabs(turnedsin) < 1e-8)
        turnedsin = 0;
    if (std::fabs(turnedcos) < 1e-8)
        turnedcos = 0;
    const double basex = x - 10 * turnedsin, basey = y + 10 * turnedcos;
    if (grc.svg) {
        Tline l;
        l << "<text transform=\"translate(" << basex << "," << basey << "),rotate(" << angle << ")\" font-size=\""
          << static_cast<double>(grc.fontsize) << "\" fill=\"" << svgcolor(colour) << "\" font-family=\"Arial\">"
          << xmlescape(text) << "</text>";
        svgwriteln(grc, l.str());
    }
    if (writingpdf(grc)) {
        double c = std::cos(-angle * pi / 180), s = std::sin(-angle * pi / 180);
        if (std::fabs(c) < 1e-8)
            c = 0;
        if (std::fabs(s) < 1e-8)
            s = 0;
        const Tpdfshow show = pdfshow(grc, text, grc.fontsize);
        Tline l;
        l << pdfcolor(colour) << " rg BT " << show.font << " " << static_cast<double>(grc.fontsize) << " Tf " << c
          << " " << s << " " << -s << " " << c << " " << basex << " " << pageheight(grc) - basey << " Tm 0 0 Td "
          << show.shows << " ET ";
        pdfappend(grc, l.str());
    }
}

void painttextrot(grcontext &grc, int index, Tcanvas &canvas) {
    const grobject &o = object(grc, index);
    if (o.unplaced && grc.dropunplacedlabels && !grc.fixedlabels)
        return;
    double x = o.x1, y = o.y1;
    if (outsideview(grc, x, y))
        return;
    toscreen(grc, x, y);
    const TAlphaColor c = grc.colors ? o.Color : claBlack;
    const Ttextsize ts = canvas.textsize(o.text);
    const double h = ts.height, L = o.more().pin != 0 ? ts.width / 2 : h;
    const double phi = grc.vertfontrotation * pi / 180;
    paintrotatedtext(grc, canvas, x - h / 2 * std::sin(phi) - 2, y - L * std::cos(phi) - 2, -grc.vertfontrotation,
                     o.text, c);
}

void painttoplabel(grcontext &grc, int index, Tcanvas &canvas, double offset) {
    const grobject &o = object(grc, index);
    const TAlphaColor c = grc.colors ? o.Color : claBlack;
    const std::string text = textfirstchars(o.text, 18);
    const double h = canvas.textsize(text).height;
    const double phi = grc.vertfontrotation * pi / 180;
    const double W = graphwidth(grc);
    paintrotatedtext(grc, canvas, o.x1 * (W - 120) / (o.x2 + 1) + offset - h / 2 * std::sin(phi) + 58,
                     64 - h * std::cos(phi) / 2, -grc.vertfontrotation, text, c);
}
