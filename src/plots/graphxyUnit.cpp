#include "plots/graphxyUnit.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "graph/graphcharts.h"
#include "graph/graphcolors.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "graph/graphtexts.h"
#include "graph/grouphulls.h"
#include "platform/dialogs.h"
#include "platform/widgets.h"
#include "plots/graphformUnit.h"
#include "plots/plotcolumns.h"
#include "sheet/sheetservice.h"

namespace {

constexpr Tplotframespec xyframe{"graphxyForm", "XY graph", 392, 360, true, true};
constexpr TAlphaColor graphxylabelcolour = 0xFF0000FFu;
constexpr TAlphaColor graphxycurvecolour = 0xFFFF0000u;

TarrayE tarray(const std::vector<double> &v) {
    TarrayE a(static_cast<int>(v.size()) + 1);
    for (std::size_t i = 0; i < v.size(); ++i)
        a[static_cast<int>(i) + 1] = v[i];
    return a;
}

} // namespace

// The curves of van Krevelen's diagram of atomic ratios, drawn as the
// program always drew them: integer products first, then the divisions.
Tcurve vankrevelencurve(int which) {
    Tcurve c;
    switch (which) {
    case 3:
        for (int i = 1; i <= 50; ++i) {
            const double t = (i - 25) / 25.0;
            c.x.push_back(i * 140 / 50.0 + 20);
            c.y.push_back(75 * (1 - t * t));
        }
        break;
    case 2:
        for (int i = 1; i <= 40; ++i) {
            const double u = (i + 3) * 600 / 50.0 + 20;
            c.x.push_back(std::pow((u - 250) * 5 / 350, 5) / 24 + 10);
            c.y.push_back(1.3 * u - 70);
        }
        break;
    case 1:
        for (int i = 1; i <= 40; ++i) {
            const double v = (i + 1) * 900 / 40.0;
            c.x.push_back(std::pow((v - 450) * 5 / 600, 5) / 40 + 8);
            c.y.push_back(v);
        }
        break;
    default:
        break;
    }
    return c;
}

TgraphxyForm::TgraphxyForm(QWidget *owner) : Tpairplotframe(owner, xyframe, takecolumnpairs) {
    options()->addWidget(named(new QLabel(qs("Plot style")), "Label1"));
    pointsCheck = addoption("pointsCheck", "Points", true);
    lineCheck = addoption("lineCheck", "Line");
    silhouetteCheck = addoption("silhouetteCheck", "Silhouette");
    logCheck = addoption("logCheck", "Log Y");
    avgCheck = addoption("avgCheck", "3-point average");
    ellipseCheck = addoption("ellipseCheck", "95% ellipses");
    convexCheck = addoption("convexCheck", "Convex hulls");
    mstCheck = addoption("mstCheck", "Min. spanning tree");
    labelsCheck = addoption("labelsCheck", "Labels");
    grouplabelsCheck = addoption("grouplabelsCheck", "Group labels");
    vankrevelenCheck = addoption("vankrevelenCheck", "van Krevelen");
    flipCheck = addoption("flipCheck", "Flip axes");
    columnCheck = addoption("columnCheck", "Group by columns");
    adjustSize();
}

void TgraphxyForm::setupcontrols() { columnCheck->setEnabled(N2 > 1); }

void TgraphxyForm::addvankrevelen(grcontext &g, bool flip) {
    auto text = [&](double x, double y, const char *label) {
        if (flip)
            std::swap(x, y);
        addtext(g, x, y, 1, graphxycurvecolour, label, true);
    };
    auto curve = [&](const Tcurve &c) {
        addpolyline(g, tarray(c.x), tarray(c.y), 1, graphxycurvecolour, TStrokeDash::Solid, flip);
    };
    const Tcurve iii = vankrevelencurve(3), ii = vankrevelencurve(2), i = vankrevelencurve(1);
    text(iii.x[29] + 50, iii.y[29], "III");
    curve(iii);
    text(ii.x[39] + 5, ii.y[39], "II");
    curve(ii);
    curve(i);
    text(i.x[39] + 5, i.y[39], "I");
}

TgraphxyForm::Tplotdrawing TgraphxyForm::plotdrawing() {
    if (!columns)
        return {};
    struct Toptions {
        bool flip, apart, vankrevelen, log, average, line, points, silhouette, labels, hulls, ellipses, mst,
            grouplabels;
    };
    const Toptions o{flipCheck->isChecked(),    columnCheck->isChecked(),     vankrevelenCheck->isChecked(),
                     logCheck->isChecked(),     avgCheck->isChecked(),        lineCheck->isChecked(),
                     pointsCheck->isChecked(),  silhouetteCheck->isChecked(), labelsCheck->isChecked(),
                     convexCheck->isChecked(),  ellipseCheck->isChecked(),    mstCheck->isChecked(),
                     grouplabelsCheck->isChecked()};
    return [this, o](grcontext &g, const Trunhooks &hooks) {
        const Tcolumns &cs = *columns;
        const bool flip = o.flip;
        g.flipaxes = flip;
        const auto [colours, grouped] = startpairs(g, o.apart);

        if (o.vankrevelen)
            addvankrevelen(g, flip);

        for (int p = 1; p <= N2; ++p) {
            if (!hooks.goon(-1))
                return;
            const auto [xcol, ycol, colour] = plotpair(g, p, colours);

            const int n = xcol.nall;
            const TarrayE X = columnvalues(xcol, n);
            TarrayE Y = rowvalues(ycol, xcol, n);
            if (o.log)
                logseries(Y);
            if (o.average)
                averageseries(Y);

            auto [rows, groups, numgroups] = pairpoints(cs, xcol, n, p, colour, grouped);
            // The symbols and the labels of the pair, placed at once.
            reserveobjects(g, (o.points ? 2 : 1) * static_cast<std::size_t>(std::max(n, 0)));

            if (o.line)
                addpolyline(g, X, Y, 1, colour, TStrokeDash::Solid, flip);
            if (o.points)
                addsymbolpoints(g, X, Y, 1, rows.symbols, rows.colours, flip);
            if (o.silhouette)
                addsilhouette(g, X, Y, 0, colour, flip);
            // The labels are always there, shown only with "Labels".
            addpointlabels(g, X, Y, graphxylabelcolour, rows.names, o.labels, flip);
            if (o.hulls)
                addconvexhulls(g, X, Y, groups, numgroups, rows.colours, flip);
            if (o.ellipses)
                addgroupellipses(g, X, Y, groups, rows.colours, flip);
            if (o.mst)
                addmst(g, X, Y, n, flip);
            if (o.grouplabels)
                addgrouplabels(g, X, Y, rows.groups, cs.group1names, flip);
        }

        // The value axis ends on the tick at or beyond the outermost value:
        // rounded to whole units of its magnitude, 0..1000 ran to 2000 and
        // left half the plot empty. A logarithmic axis is rounded by
        // autoscale. The room for the symbols comes after the ticks
        // (leaveroomonticks below).
        autoscaletoobjects(g, false, false);
        if (flip && !g.logx)
            fittoticks(g.xscalestart, g.xscaleend, g.mintick);
        else if (!flip && !g.logy)
            fittoticks(g.yscalestart, g.yscaleend, g.mintick2);
        setscale(g);
        if (o.vankrevelen) {
            g.xscalestart = 0;
            g.yscalestart = 0;
            setscale(g);
        } else {
            // The unrounded axis ends on the outermost points: room for
            // half a symbol (2 x symbolsize) and its outline, so the frame
            // does not cut them; the value axis then still ends on a
            // labelled tick at or beyond its outermost value.
            leaveroomonticks(g, 2 * g.symbolsize + 2, flip, !flip);
        }
    };
}
