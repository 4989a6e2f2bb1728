/*
 * Fills a graph context with the objects of score scatter plots and scree plots. pcascoreplot
 * scales two columns of scores, wraps the biplot vectors in a closure and hands both to scoreplot,
 * which adds the symbols first and then walks the given order, running the closure where the order
 * says extra. pcascreeplot passes its percentages on to screeplot, with bootstrap limits only when
 * r.boot.done is set. In both plots the scale is worked out after the last object has been added.
 */
#include "frames/scoreplot.h"

#include <algorithm>

#include "shared/pcacompute.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "graph/graphtexts.h"
#include "graph/grouphulls.h"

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
    // Slot 0 of x and y is unused, so the reservation below counts length() - 1 rows: 21 slots
    // reserve 40 objects. The max keeps a zero length from turning into a huge unsigned number.
    const int M = rows.numrows;
    // A symbol and a label per row, placed at once.
    reserveobjects(grc, 2 * static_cast<std::size_t>(std::max(x.length() - 1, 0)));
    addsymbolpoints(grc, x, y, 1, rows.rowsymbols, rows.rowcolors, false);
    // A kind missing from the order is not drawn. Row labels are added without a test here, their
    // flag being passed on to addpointlabels.
    for (Tscoreobject o : order)
        switch (o) {
        case Tscoreobject::extra:
            if (extra)
                extra(grc);
            break;
        case Tscoreobject::rowlabels:
            addpointlabels(grc, x, y, claBlue, rows.rownames, overlays.rowlabels, false);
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
    leaveroomforsymbols(grc);
}


void pcascoreplot(grcontext &grc, const Tmyarray &rows, const Tpcaresult &r, int a, int b, double fa, double fb,
                  const Tscoreoverlays &overlays, bool biplot) {
    TarrayE x(r.M + 1), y(r.M + 1);
    for (int i = 1; i <= r.M; ++i) {
        x[i] = fa * r.scores[i][a];
        y[i] = fb * r.scores[i][b];
    }
    // Captures x, y and r by reference, which holds because scoreplot runs it before this function
    // returns.
    const auto vectors = [&](grcontext &c) {
        if (!biplot)
            return;
        // A biplot needs at least one row, as the search starts from y[1].
        double lo = y[1], hi = y[1];
        for (int i = 2; i <= r.M; ++i) {
            lo = std::min(lo, y[i]);
            hi = std::max(hi, y[i]);
        }
        // Vertical scores from -2 to 3 give 0.7 * 5 = 3.5, so a loading of 0.5 with a factor of 1
        // ends at 1.75.
        const double length = 0.7 * (hi - lo);
        for (int j = 1; j <= r.N; ++j) {
            const double ex = length * fa * r.V[j][a], ey = length * fb * r.V[j][b];
            addline(c, 0, 0, ex, ey, 1, claGreen, TStrokeDash::Solid, -1);
            // Variables count from 1 but colnames from 0; a variable beyond the names gets an
            // empty text.
            const auto name = static_cast<std::size_t>(j - 1);
            addtext(c, ex, ey, 1, claBlue, name < rows.colnames.size() ? rows.colnames[name] : std::string(), true);
        }
    };
    scoreplot(grc, rows, x, y, "Component " + std::to_string(a), "Component " + std::to_string(b), overlays, vectors);
}

void pcascreeplot(grcontext &grc, const Tpcaresult &r, bool brokenstick) {
    if (r.boot.done)
        screeplot(grc, r.percent, r.numcomp, brokenstick, &r.boot.booteiglo, &r.boot.booteighi);
    else
        screeplot(grc, r.percent, r.numcomp, brokenstick);
}

void screeplot(grcontext &grc, const TarrayE &percent, int p, bool brokenstick, const TarrayE *lo,
               const TarrayE *hi) {
    TarrayE x(p + 1), y(p + 1);
    for (int j = 1; j <= p; ++j) {
        x[j] = j;
        y[j] = percent[j];
    }
    addlineseries(grc, y, 1, claBlue, TStrokeDash::Solid, false);
    adddots(grc, x, y, claBlue, false);
    // Bars need both limits; one alone is ignored.
    if (lo && hi)
        for (int j = 1; j <= p; ++j)
            addvertbarline(grc, (*lo)[j], (*hi)[j], j, 1, claBlack, TStrokeDash::Solid);
    if (brokenstick)
        addlineseries(grc, ::brokenstick(p), 1, claRed, TStrokeDash::DashDot, false);
    autoscale(grc, true, true);
    // Replaces the x range after autoscale, so setscale has to follow: 5 components give an axis
    // from 0 to 6.
    grc.xscalestart = 0;
    grc.xscaleend = p + 1;
    // The axis from 0 to p + 1 holds p + 2 whole numbers, so 5 components ask for 7 ticks.
    if (p <= 18)
        grc.mintick = p + 2;
    setscale(grc);
}
