// How a drawing of a shape (an outline, a landmark configuration) is seen
// on its bitmap: a data unit the same number of pixels along x and y, the
// shape's lines centred in the plot area and wholly inside its frame.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "graph/graphUnit.h"
#include "graph/graphscale.h"

// "" when the drawing is seen as above; otherwise what is wrong. The shape
// is every polygon, polyline, line and dot of the context, in pixels.
inline std::string shapeviewfault(const grcontext &g) {
    if (!g.bitmap)
        return "no bitmap";
    if (!(g.scalex > 0) || std::fabs(g.scalex - g.scaley) > 1e-9 * g.scalex)
        return "x and y scales differ: " + std::to_string(g.scalex) + " and " + std::to_string(g.scaley);
    double left = 1e300, right = -1e300, top = 1e300, bottom = -1e300;
    const auto add = [&](double x, double y) {
        toscreen(g, x, y);
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    };
    for (const grobject &o : g.grobjects) {
        if (o.otyp == otype::Polygon || o.otyp == otype::Polyline)
            for (std::size_t i = 0; i < std::min(o.pointlistx.size(), o.pointlisty.size()); ++i)
                add(o.pointlistx[i], o.pointlisty[i]);
        else if (o.otyp == otype::Line) {
            add(o.x1, o.y1);
            add(o.x2, o.y2);
        } else if (o.otyp == otype::Dot)
            add(o.x1, o.y1);
    }
    if (left > right)
        return "nothing drawn";
    const double W = g.bitmap->width(), H = g.bitmap->height();
    if (left < plotleft || right > W - plotleft || top < plottop || bottom > H - plottop)
        return "the shape (" + std::to_string(left) + ".." + std::to_string(right) + " x " + std::to_string(top) +
               ".." + std::to_string(bottom) + ") leaves the frame of a " + std::to_string(W) + " x " +
               std::to_string(H) + " picture";
    const double dx = (left + right) / 2 - W / 2, dy = (top + bottom) / 2 - H / 2;
    if (std::fabs(dx) > 1 || std::fabs(dy) > 1)
        return "the shape is off centre by " + std::to_string(dx) + ", " + std::to_string(dy) + " pixels";
    // Drawn as large as the frame lets it, along one axis at least.
    const double fill = std::max((right - left) / (W - 2 * plotleft), (bottom - top) / (H - 2 * plottop));
    if (fill < 0.85)
        return "the shape fills only " + std::to_string(fill) + " of the frame";
    return "";
}
