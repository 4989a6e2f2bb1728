#include "morphometrics/efadrawing.h"

#include "graph/graphscale.h"
#include "morphometrics/efa.h"

namespace {
constexpr TAlphaColor bluecolour = 0xFF0000FFu;

// Widens the smaller of [lo1, hi1] and [lo2, hi2] about its centre to the
// length of the larger.
void equalrange(double &lo1, double &hi1, double &lo2, double &hi2) {
    const double r1 = hi1 - lo1, r2 = hi2 - lo2;
    if (r1 > r2) {
        const double c = 0.5 * (lo2 + hi2);
        lo2 = c - 0.5 * r1;
        hi2 = c + 0.5 * r1;
    } else if (r2 > r1) {
        const double c = 0.5 * (lo1 + hi1);
        lo1 = c - 0.5 * r2;
        hi1 = c + 0.5 * r2;
    }
}
} // namespace

void efaoutlinecontext(grcontext &g) {
    g.axes = false;
    g.filledpoly = true;
}

void addefaoutline(grcontext &g, const TarrayE &coef, int nharm, double A0, double C0) {
    TarrayE x, y;
    efashape(coef, nharm, A0, C0, EFA_DRAWPOINTS, x, y);
    addoutlinepolygon(g, x, y, EFA_DRAWPOINTS);
}

void addoutlinepolygon(grcontext &g, const TarrayE &x, const TarrayE &y, int n) {
    grobject o;
    o.otyp = otype::Polygon;
    o.tag = 0;
    o.Color = bluecolour;
    o.fillColor = 0;
    o.style = TStrokeDash::Solid;
    o.colormapped = false;
    o.transparent = false;
    o.nostroke = false;
    o.force_nofill = false;
    for (int i = 1; i <= n; ++i) {
        o.pointlistx.push_back(x[i]);
        o.pointlisty.push_back(y[i]);
    }
    g.grobjects.push_back(std::move(o));
    autoscale(g, true, true);
    equalrange(g.xscalestart, g.xscaleend, g.yscalestart, g.yscaleend);
    setscale(g);
}
