// Whether the point symbols of a graph are seen whole: each symbol is drawn
// as a square of 4 x symbolsize pixels about its point, and that square must
// lie inside the plot area (60 pixels from the left and right of the bitmap,
// 70 from the top and bottom), or the frame cuts the symbol. A symbol whose
// point lies outside the viewport is not drawn at all, which is worse; on a
// logarithmic axis only the positive values have a place. Labels at points
// are seen whole likewise: each drawn text inside the frame.
#pragma once

#include <cmath>
#include <string>

#include "graph/graphUnit.h"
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

// "" when every visible point label of the context, where the last render
// placed it, lies whole inside the frame; otherwise the first that does not.
// A label's text stands with its top-left corner at its place, as the text
// painter draws it, measured by the engine's text measure.
inline std::string labelframefault(const grcontext &g) {
    const double W = graphwidth(g), H = graphheight(g);
    if (W <= 0 || H <= 0 || !(g.xscaleend > g.xscalestart) || !(g.yscaleend > g.yscalestart))
        return "";
    for (const grobject &o : g.grobjects) {
        if (o.otyp != otype::Txt || !o.visible)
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
