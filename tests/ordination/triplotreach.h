// How far a triplot's arrows reach among the scores drawn: on each side of
// the origin the scores' reach over the arrows' reach, the least of those
// that are positive and finite (vegan's ordiArrowMul takes three quarters of
// it as the arrows' factor, so arrows fitted that way give 4/3).
#pragma once

#include <algorithm>
#include <cmath>

#include "graph/graphUnit.h"

inline double triplotreach(const grcontext &g, TAlphaColor arrowcolour) {
    double s[4] = {0, 0, 0, 0}, a[4] = {0, 0, 0, 0}; // x low, x high, y low, y high
    auto extend = [](double *r, double x, double y) {
        r[0] = std::min(r[0], x);
        r[1] = std::max(r[1], x);
        r[2] = std::min(r[2], y);
        r[3] = std::max(r[3], y);
    };
    for (const grobject &o : g.grobjects) {
        if (o.otyp == otype::Line && o.x1 == 0 && o.y1 == 0 && o.Color == arrowcolour)
            extend(a, o.x2, o.y2);
        else if (o.otyp != otype::Line && o.otyp != otype::Txt && o.otyp != otype::Polygon &&
                 o.otyp != otype::Polyline && o.otyp != otype::Ellipse)
            extend(s, o.x1, o.y1); // the symbols of sites and species
    }
    double least = HUGE_VAL;
    for (int k = 0; k < 4; ++k)
        if (a[k] != 0 && s[k] / a[k] > 0)
            least = std::min(least, s[k] / a[k]);
    return least;
}
