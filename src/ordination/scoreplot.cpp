/*
 * Fills a graph context with a score scatter plot. The axis titles and the row symbols go in
 * first, then a loop walks an order list and adds the window's own objects, the labels and the
 * group overlays as that list and the overlay flags say, and autoscale comes last, when everything
 * is in place. Nothing is kept between calls except the constant default order.
 */
#include "ordination/scoreplot.h"

#include <algorithm>

#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "graph/grouphulls.h"

namespace {
constexpr TAlphaColor bluecolour = 0xFF0000FFu;
} // namespace

const Tscoreorder &defaultscoreorder() {
    static const Tscoreorder order = {Tscoreobject::extra, Tscoreobject::rowlabels, Tscoreobject::hulls,
                                      Tscoreobject::ellipses, Tscoreobject::mst, Tscoreobject::grouplabels};
    return order;
}

void scoreplot(grcontext &grc, const Tmyarray &rows, const TarrayE &x, const TarrayE &y, const std::string &xtitle,
               const std::string &ytitle, const Tscoreoverlays &overlays,
               const std::function<void(grcontext &)> &extra, const Tscoreorder &order) {
    grc.xlabeltext = xtitle;
    grc.ylabeltext = ytitle;
    const int M = rows.numrows;
    // A symbol and a label per row, placed at once.
    reserveobjects(grc, 2 * static_cast<std::size_t>(std::max(x.length() - 1, 0)));
    addsymbolpoints(grc, x, y, 1, rows.rowsymbols, rows.rowcolors, false);
    // The list decides what appears as well as when: a kind left out of it is not added, even with
    // its flag on.
    for (Tscoreobject o : order)
        switch (o) {
        // An empty std::function throws when called, so a window without objects of its own is
        // passed over.
        case Tscoreobject::extra:
            if (extra)
                extra(grc);
            break;
        case Tscoreobject::rowlabels:
            addpointlabels(grc, x, y, bluecolour, rows.rownames, overlays.rowlabels, false);
            break;
        case Tscoreobject::hulls:
            if (overlays.hulls)
                addconvexhulls(grc, x, y, rows.group1nums, rows.numgroups1, rows.rowcolors, false);
            break;
        case Tscoreobject::ellipses:
            if (overlays.ellipses)
                addgroupellipses(grc, x, y, rows.group1nums, rows.rowcolors, false);
            break;
        case Tscoreobject::mst:
            if (overlays.mst)
                addmst(grc, x, y, M, false);
            break;
        case Tscoreobject::grouplabels:
            if (overlays.grouplabels)
                addgrouplabels(grc, x, y, rows.group1nums, rows.group1names, false);
            break;
        }
    autoscale(grc, true, true);
}

