/*
 * Fits a spline to the landmarks and computes its grid before the context is touched, so a refused
 * input or a failed fit leaves the drawing as it was.
 */
#include "graph/tpsgrid.h"

#include <algorithm>

namespace {

constexpr TAlphaColor blue = 0xFF0000FFu;

} // namespace

bool addtpsgrid(grcontext &grc, const TarrayE &x1, const TarrayE &y1, const TarrayE &x2, const TarrayE &y2, int n,
                bool expansion, double xmin, double ymin, double xmax, double ymax, int m) {
    // Landmarks sit at 1..n with element 0 unused, so n = 5 needs a length of at least 6.
    if (m < 2 || n < 0 || std::min({x1.length(), y1.length(), x2.length(), y2.length()}) <= n)
        return false;
    Ttps spline;
    if (!tpsfit(x1, y1, x2, y2, n, spline))
        return false; // a half-reduced system is no spline
    Ttpsgrid grid;
    tpsgrid(spline, xmin, ymin, xmax, ymax, m, expansion, grid);
    addtpsgridcells(grc, grid);
    return true;
}

void addtpsgridcells(grcontext &grc, const Ttpsgrid &grid) {
    // Without factors the scale's old minimum and maximum stay in the context; only the switch is
    // cleared.
    const bool expansion = !grid.factor.empty();
    grc.colorscale = expansion;
    if (expansion) {
        grc.colorscalemin = grid.factormin;
        grc.colorscalemax = grid.factormax;
    }
    const std::size_t M = static_cast<std::size_t>(grid.n);
    // Nodes are stored with i outer: for grid.n = 4, node (1, 2) is element 6.
    auto at = [M](int i, int j) { return static_cast<std::size_t>(i) * M + static_cast<std::size_t>(j); };
    for (int i = 0; i + 1 < grid.n; ++i)
        for (int j = 0; j + 1 < grid.n; ++j) {
            grobject o;
            o.otyp = otype::Polygon;
            o.tag = 0;
            o.Color = blue;
            o.style = TStrokeDash::Solid;
            o.colormapped = true;
            o.setmore().fillValue = expansion ? grid.factor[at(i, j)] : 0;
            o.fillColor = expansion ? claGray : 0;
            o.force_nofill = !expansion;
            // The corners go round the cell; taking them in storage order would cross the outline.
            for (const std::size_t c : {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}) {
                o.pointlistx.push_back(grid.x[c]);
                o.pointlisty.push_back(grid.y[c]);
            }
            grc.grobjects.push_back(std::move(o));
        }
}
