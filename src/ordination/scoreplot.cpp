#include "ordination/scoreplot.h"

#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "graph/grouphulls.h"

namespace {
constexpr TAlphaColor bluecolour = 0xFF0000FFu;
} // namespace

void scoreplot(grcontext &grc, const Tmyarray &rows, const TarrayE &x, const TarrayE &y, const std::string &xtitle,
               const std::string &ytitle, const Tscoreoverlays &overlays,
               const std::function<void(grcontext &)> &extra) {
    grc.xlabeltext = xtitle;
    grc.ylabeltext = ytitle;
    const int M = rows.numrows;
    addsymbolpoints(grc, x, y, 1, rows.rowsymbols, rows.rowcolors, false);
    if (extra)
        extra(grc);
    addpointlabels(grc, x, y, bluecolour, rows.rownames, overlays.rowlabels, false);
    if (overlays.hulls)
        addconvexhulls(grc, x, y, rows.group1nums, rows.numgroups1, rows.rowcolors, false);
    if (overlays.ellipses)
        addgroupellipses(grc, x, y, rows.group1nums, rows.rowcolors, false);
    if (overlays.mst)
        addmst(grc, x, y, M, false);
    if (overlays.grouplabels)
        addgrouplabels(grc, x, y, rows.group1nums, rows.group1names, false);
    autoscale(grc, true, true);
}

