// Whether the point symbols of a graph are seen whole: each symbol is drawn
// as a square of 4 x symbolsize pixels about its point, and that square must
// lie inside the plot area (60 pixels from the left and right of the bitmap,
// 70 from the top and bottom), or the frame cuts the symbol. A symbol whose
// point lies outside the viewport is not drawn at all, which is worse; on a
// logarithmic axis only the positive values have a place. Labels at points
// are seen whole likewise: each drawn text inside the frame, over no other
// label, no point symbol and no straight line.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "graph/graphUnit.h"
#include "graph/graphrender.h"
#include "graph/graphscale.h"
#include "graph/textmeasure.h"
#include "numlib/arrays.h"

inline bool drawnsymbolkind(otype k) {
    switch (k) {
    case otype::Dot: case otype::Cross: case otype::Square: case otype::Crossx: case otype::Triangle:
    case otype::Circle: case otype::Diamond: case otype::Linesymbol: case otype::Bar: case otype::Filledsq:
    case otype::Star: case otype::Oval: case otype::Filledtri: case otype::Invtri: case otype::Fillinvtri:
    case otype::Filldiamond:
        return true;
    default:
        return false;
    }
}

// "" when every symbol of the context is drawn whole inside the frame;
// otherwise the first that is not, and where.
inline std::string symbolframefault(const grcontext &g) {
    const double W = graphwidth(g), H = graphheight(g), half = 2 * g.symbolsize;
    if (W <= 0 || H <= 0 || !(g.xscaleend > g.xscalestart) || !(g.yscaleend > g.yscalestart))
        return "";
    for (const grobject &o : g.grobjects) {
        if (!drawnsymbolkind(o.otyp) || !std::isfinite(o.x1) || !std::isfinite(o.y1) || o.x1 == MISSING ||
            o.y1 == MISSING)
            continue;
        if ((g.logx && !(o.x1 > 0)) || (g.logy && !(o.y1 > 0)))
            continue;
        double x = g.logx ? std::log10(o.x1) : o.x1, y = g.logy ? std::log10(o.y1) : o.y1;
        const std::string at = "the symbol at (" + std::to_string(o.x1) + ", " + std::to_string(o.y1) + ")";
        if (outsideview(g, x, y))
            return at + " lies outside the viewport " + std::to_string(g.xscalestart) + ".." +
                   std::to_string(g.xscaleend) + " x " + std::to_string(g.yscalestart) + ".." +
                   std::to_string(g.yscaleend) + " and is not drawn";
        toscreen(g, x, y);
        const double slack = 1e-6;
        if (x - half < plotleft - slack || x + half > W - plotleft + slack || y - half < plottop - slack ||
            y + half > H - plottop + slack)
            return at + " is drawn at pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                   "), cut by the frame of a " + std::to_string(W) + " x " + std::to_string(H) + " picture";
    }
    return "";
}

// Whether the last render drew the label: visible, with a text (an empty
// name, a row without one, draws nothing), and not one the placement left
// out for want of a free place.
inline bool drawnlabel(const grcontext &g, const grobject &o) {
    return o.otyp == otype::Txt && o.visible && !o.text.empty() &&
           !(o.unplaced && g.dropunplacedlabels && !g.fixedlabels);
}

// "" when every visible point label of the context, where the last render
// placed it, lies whole inside the frame; otherwise the first that does not.
// A label's text stands with its top-left corner at its place, as the text
// painter draws it, measured by the engine's text measure.
inline std::string labelframefault(const grcontext &g) {
    const double W = graphwidth(g), H = graphheight(g);
    if (W <= 0 || H <= 0 || !(g.xscaleend > g.xscalestart) || !(g.yscaleend > g.yscalestart))
        return "";
    for (const grobject &o : g.grobjects) {
        if (!drawnlabel(g, o))
            continue;
        double x = g.logx ? safelog10(o.x1) : o.x1, y = g.logy ? safelog10(o.y1) : o.y1;
        if (outsideview(g, x, y))
            continue; // not drawn: its anchor lies outside
        toscreen(g, x, y);
        const Ttextsize ts = textmeasure().measure(o.text, g.font, g.fontsize);
        const double slack = 0.5;
        if (x < plotleft - slack || x + ts.width > W - plotleft + slack || y < plottop - slack ||
            y + ts.height > H - plottop + slack)
            return "the label \"" + o.text + "\" is drawn from (" + std::to_string(x) + ", " + std::to_string(y) +
                   ") to (" + std::to_string(x + ts.width) + ", " + std::to_string(y + ts.height) +
                   "), cut by the frame of a " + std::to_string(W) + " x " + std::to_string(H) + " picture";
    }
    return "";
}

// The labels the last render drew, each as the rectangle its text covers
// (top-left corner at its place, measured by the engine's text measure).
struct Tdrawnlabel {
    std::string text;
    double l, t, r, b;
};
inline std::vector<Tdrawnlabel> drawnlabels(const grcontext &g) {
    std::vector<Tdrawnlabel> out;
    for (const grobject &o : g.grobjects) {
        if (!drawnlabel(g, o))
            continue;
        double x = g.logx ? safelog10(o.x1) : o.x1, y = g.logy ? safelog10(o.y1) : o.y1;
        if (outsideview(g, x, y))
            continue;
        toscreen(g, x, y);
        const Ttextsize ts = textmeasure().measure(o.text, g.font, g.fontsize);
        out.push_back({o.text, x, y, x + ts.width, y + ts.height});
    }
    return out;
}

// "" when no drawn label covers another, a point symbol (its square of
// 4 x symbolsize pixels, its own point's included) or a straight line (a
// vector, an axis of strain, an axis through the origin); otherwise the
// first such cover. Rectangles
// that only touch, or meet by less than half a pixel, do not count.
inline std::string labelcoverfault(const grcontext &g) {
    const double W = graphwidth(g), H = graphheight(g);
    if (W <= 0 || H <= 0 || !(g.xscaleend > g.xscalestart) || !(g.yscaleend > g.yscalestart))
        return "";
    const std::vector<Tdrawnlabel> labels = drawnlabels(g);
    const double slack = 0.5;
    auto cover = [&](const Tdrawnlabel &a, double l, double t, double r, double b) {
        return a.l + slack < r && l < a.r - slack && a.t + slack < b && t < a.b - slack;
    };
    for (std::size_t i = 0; i < labels.size(); ++i)
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
            const Tdrawnlabel &b = labels[j];
            if (cover(labels[i], b.l, b.t, b.r, b.b))
                return "the label \"" + labels[i].text + "\" covers the label \"" + b.text + "\"";
        }
    // The axes through the origin, where they are drawn, in pixels.
    if (g.axes && g.centerAx && !g.ternary) {
        auto inside = [](double lo, double hi) { return std::min(lo, hi) <= 0 && 0 <= std::max(lo, hi); };
        const double x0 = 60 + (inside(g.xscalestart, g.xscaleend) ? g.scalex * (0 - g.xscalestart) : 0);
        const double y0 = H - 70 - (inside(g.yscalestart, g.yscaleend) ? g.scaley * (0 - g.yscalestart) : 0);
        for (const Tdrawnlabel &a : labels) {
            if (a.l + slack < x0 && x0 < a.r - slack)
                return "the vertical axis through the origin strikes through the label \"" + a.text + "\"";
            if (a.t + slack < y0 && y0 < a.b - slack)
                return "the horizontal axis through the origin strikes through the label \"" + a.text + "\"";
        }
    }
    const double half = 2 * g.symbolsize;
    for (const grobject &o : g.grobjects) {
        const bool symbol = drawnsymbolkind(o.otyp), line = o.otyp == otype::Line;
        if (!symbol && !line)
            continue;
        double x1 = g.logx ? safelog10(o.x1) : o.x1, y1 = g.logy ? safelog10(o.y1) : o.y1;
        double x2 = g.logx ? safelog10(o.x2) : o.x2, y2 = g.logy ? safelog10(o.y2) : o.y2;
        if (symbol && outsideview(g, x1, y1))
            continue;
        toscreen(g, x1, y1);
        toscreen(g, x2, y2);
        for (const Tdrawnlabel &a : labels) {
            if (symbol && cover(a, x1 - half, y1 - half, x1 + half, y1 + half))
                return "the label \"" + a.text + "\" covers the symbol at (" + std::to_string(o.x1) + ", " +
                       std::to_string(o.y1) + ")";
            double lx1 = x1, ly1 = y1, lx2 = x2, ly2 = y2;
            if (line && clipline(lx1, ly1, lx2, ly2, a.l + slack, a.r - slack, a.t + slack, a.b - slack))
                return "a line from (" + std::to_string(o.x1) + ", " + std::to_string(o.y1) + ") to (" +
                       std::to_string(o.x2) + ", " + std::to_string(o.y2) + ") strikes through the label \"" +
                       a.text + "\"";
        }
    }
    return "";
}

// "" when no two drawn labels that share a row (their texts overlap in
// height) stand less than `apart` pixels apart side by side; otherwise the
// first two that do: names that touch read as one ("10" and "2" as "102").
inline std::string labelabutfault(const grcontext &g, double apart) {
    const std::vector<Tdrawnlabel> labels = drawnlabels(g);
    for (std::size_t i = 0; i < labels.size(); ++i)
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
            const Tdrawnlabel &a = labels[i], &b = labels[j];
            if (!(a.t + 0.5 < b.b && b.t < a.b - 0.5))
                continue;
            if (a.l < b.r + apart && b.l < a.r + apart)
                return "the labels \"" + a.text + "\" and \"" + b.text + "\" stand less than " +
                       std::to_string(apart) + " pixels apart";
        }
    return "";
}

// "" when no drawn label covers the symbol at its own anchor (a name sits
// beside its point, never on it); otherwise the first that does.
inline std::string labelownpointfault(const grcontext &g) {
    const double half = 2 * g.symbolsize, slack = 0.5;
    for (const grobject &o : g.grobjects) {
        if (!drawnlabel(g, o))
            continue;
        double x = g.logx ? safelog10(o.x1) : o.x1, y = g.logy ? safelog10(o.y1) : o.y1;
        double ax = g.logx ? safelog10(o.x1r) : o.x1r, ay = g.logy ? safelog10(o.y1r) : o.y1r;
        if (outsideview(g, x, y) || outsideview(g, ax, ay))
            continue;
        toscreen(g, x, y);
        toscreen(g, ax, ay);
        const Ttextsize ts = textmeasure().measure(o.text, g.font, g.fontsize);
        if (x + slack < ax + half && ax - half < x + ts.width - slack && y + slack < ay + half &&
            ay - half < y + ts.height - slack)
            return "the label \"" + o.text + "\" is drawn from (" + std::to_string(x) + ", " + std::to_string(y) +
                   ") over its own point at (" + std::to_string(ax) + ", " + std::to_string(ay) + ")";
    }
    return "";
}

// "" when no tick label of the axes, as the last SVG pass of a render
// writes them, lies over a point symbol; otherwise the first that does. A
// label's box is taken from its anchor (middle: centred under its tick;
// end: ending at its tick) and the engine's text measure.
inline std::string ticklabelcoverfault(grcontext &g) {
    g.svg = true;
    drawgraph(g);
    g.svg = false;
    const std::string &svg = g.svgfile;
    auto attr = [](const std::string &e, const char *name) {
        const std::string key = std::string(" ") + name + "=\"";
        const std::size_t a = e.find(key);
        return a == std::string::npos ? std::string()
                                      : e.substr(a + key.size(), e.find('"', a + key.size()) - a - key.size());
    };
    const double half = 2 * g.symbolsize;
    for (std::size_t p = svg.find("<text "); p != std::string::npos; p = svg.find("<text ", p + 1)) {
        const std::size_t close = svg.find('>', p);
        const std::string e = svg.substr(p, close - p);
        const std::string anchor = attr(e, "text-anchor");
        if ((anchor != "middle" && anchor != "end") || e.find("transform") != std::string::npos)
            continue;
        const std::string text = svg.substr(close + 1, svg.find("</text>", close) - close - 1);
        if (text == g.xlabeltext || text == g.ylabeltext)
            continue; // an axis title, in the margin
        const double x = std::stod(attr(e, "x")), y = std::stod(attr(e, "y"));
        const Ttextsize ts = textmeasure().measure(text, g.font, g.fontsize);
        const double l = anchor == "middle" ? x - ts.width / 2 : x - ts.width, r = anchor == "middle" ? x + ts.width / 2 : x;
        const double t = anchor == "middle" ? y - 11 : y - 4 - ts.height / 2, b = t + ts.height;
        for (const grobject &o : g.grobjects) {
            if (!drawnsymbolkind(o.otyp))
                continue;
            double sx = g.logx ? safelog10(o.x1) : o.x1, sy = g.logy ? safelog10(o.y1) : o.y1;
            if (outsideview(g, sx, sy))
                continue;
            toscreen(g, sx, sy);
            if (l < sx + half && sx - half < r && t < sy + half && sy - half < b)
                return "the tick label \"" + text + "\" at (" + std::to_string(x) + ", " + std::to_string(y) +
                       ") lies over the symbol at (" + std::to_string(o.x1) + ", " + std::to_string(o.y1) + ")";
        }
    }
    return "";
}
