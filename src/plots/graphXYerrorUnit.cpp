/*
 * Draws an XY graph with error bars from selected columns taken four at a time as x, y, x error
 * and y error. A selection is checked and kept first; only then can a drawing be made, which
 * copies the options and the number of quadruples out of the window. The drawing adds each
 * quadruple's line or points, the chosen overlays and the error bars to the graph. Scaling comes
 * last, because the axes have to take in what was added.
 */
#include "plots/graphXYerrorUnit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "graph/graphcharts.h"
#include "graph/graphcolors.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "graph/grouphulls.h"
#include "platform/dialogs.h"
#include "platform/widgets.h"
#include "plots/plotcolumns.h"
#include "sheet/sheetservice.h"

namespace {

constexpr Tplotframespec errorframe{"graphXYerrorForm", "XY graph with error bars", 392, 360, true, true};
constexpr TAlphaColor graphxyerrorlabelcolour = 0xFF0000FFu;

} // namespace

void adderrorbars(grcontext &g, const TarrayE &x, const TarrayE &y, const TarrayE &ex, const TarrayE &ey, int n,
                  bool flip) {
    for (int i = 1; i <= n; ++i) {
        // A point lacking x or y has no place to hang a bar on, so both its errors are skipped
        // even when they are known.
        if (!isknown(x[i]) || !isknown(y[i]))
            continue;
        if (isknown(ex[i]) && ex[i] > 0) {
            // Flipping swaps the bar's direction, not its values: x = 2 with error 0.5 and y = 7
            // gives a horizontal bar from 1.5 to 2.5 at height 7, or flipped a vertical bar from
            // 1.5 to 2.5 at horizontal position 7.
            if (flip)
                addvertbarline(g, x[i] - ex[i], x[i] + ex[i], y[i], 1, claBlack, TStrokeDash::Solid);
            else
                addhoribarline(g, x[i] - ex[i], x[i] + ex[i], y[i], 1, claBlack, TStrokeDash::Solid);
        }
        if (isknown(ey[i]) && ey[i] > 0) {
            if (flip)
                addhoribarline(g, y[i] - ey[i], y[i] + ey[i], x[i], 1, claBlack, TStrokeDash::Solid);
            else
                addvertbarline(g, y[i] - ey[i], y[i] + ey[i], x[i], 1, claBlack, TStrokeDash::Solid);
        }
    }
}

TgraphXYerrorForm::TgraphXYerrorForm(QWidget *owner) : Tplotframe(owner, errorframe) {
    auto *styleGroupBox = named(new QGroupBox(qs("Plot style")), "styleGroupBox");
    auto *style = new QVBoxLayout(styleGroupBox);
    lineRadioButton = named(new QRadioButton(qs("Line")), "lineRadioButton");
    pointsRadioButton = named(new QRadioButton(qs("Points")), "pointsRadioButton");
    // Checked before the signals are connected, so that building the window starts no plot.
    pointsRadioButton->setChecked(true);
    style->addWidget(lineRadioButton);
    style->addWidget(pointsRadioButton);
    options()->addWidget(styleGroupBox);
    // One re-plot per choice: the button that goes off stays quiet.
    connect(lineRadioButton, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            columnsplot();
    });
    connect(pointsRadioButton, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            columnsplot();
    });

    ellipseCheck = addoption("ellipseCheck", "95% ellipses");
    convexCheck = addoption("convexCheck", "Convex hulls");
    mstCheck = addoption("mstCheck", "Min. span tree");
    labelsCheck = addoption("labelsCheck", "Labels");
    grouplabelsCheck = addoption("grouplabelsCheck", "Group labels");
    flipCheck = addoption("flipCheck", "Flip axes");
    adjustSize();
}

bool TgraphXYerrorForm::takeselection(Tsheetservice &sheet) {
    TcolumnsP c;
    if (!takeplotcolumns(sheet, c))
        return false;
    // Eight columns make two quadruples; six are refused. The kept columns and N2 change only
    // after all checks, so a refused selection leaves both as they were.
    if (c->numcolumns % 4 != 0) {
        dialogs().error("Multiple of four columns required (x, y, x err, y err)");
        return false;
    }
    const int groups = c->numcolumns / 4;
    for (int p = 1; p <= groups; ++p) {
        // The x column sets the length for its own quadruple only: for p = 2 it is index 4,
        // compared with indices 5 to 7. Different quadruples may differ in length.
        const int n = c->columnlist[static_cast<std::size_t>(4 * p - 4)]->nall;
        for (int j = 4 * p - 3; j < 4 * p; ++j)
            if (c->columnlist[static_cast<std::size_t>(j)]->nall != n) {
                dialogs().error("Unequal number of points in x/y/xerr/yerr columns");
                return false;
            }
    }
    columns = std::move(c);
    N2 = groups;
    return true;
}

TgraphXYerrorForm::Tplotdrawing TgraphXYerrorForm::plotdrawing() {
    if (!columns)
        return {};
    struct Toptions {
        bool flip, line, labels, hulls, ellipses, mst, grouplabels;
    };
    // Filled by position, and all members are bool: an order different from the struct's would
    // compile and silently swap options.
    const Toptions o{flipCheck->isChecked(),    lineRadioButton->isChecked(), labelsCheck->isChecked(),
                     convexCheck->isChecked(),  ellipseCheck->isChecked(),    mstCheck->isChecked(),
                     grouplabelsCheck->isChecked()};
    // The kept selection, whole until the hand-back, and values: the drawing
    // reads nothing else of the window, which may go meanwhile.
    return [cols = columns.get(), groups = N2, o](grcontext &g, const Trunhooks &hooks) {
        const Tcolumns &cs = *cols;
        const bool flip = o.flip;

        std::vector<TAlphaColor> colours(static_cast<std::size_t>(groups), claBlack);
        makelinecolors(colours, groups, g);
        g.flipaxes = flip;
        setscale(g);
        // With several quadruples no single column name fits an axis, so the labels are set for
        // one only.
        if (groups == 1) {
            g.xlabeltext = cs.columnlist[0]->name;
            g.ylabeltext = cs.columnlist[1]->name;
        }
        g.legend = false;

        for (int p = 1; p <= groups; ++p) {
            // A stop leaves the graph partly filled and unscaled.
            if (!hooks.goon(-1))
                return;
            auto column = [&](int j) -> const Tcolumn & {
                return *cs.columnlist[static_cast<std::size_t>(4 * p - 4 + j)];
            };
            const int n = column(0).nall;
            // Y and both errors are read against the x column, so that index i means the same
            // point in all four arrays, as adderrorbars expects.
            const TarrayE X = columnvalues(column(0), n), Y = rowvalues(column(1), column(0), n);
            const TarrayE EX = rowvalues(column(2), column(0), n), EY = rowvalues(column(3), column(0), n);
            const Tpointrows rows = pointrows(cs, column(0), n);

            if (o.line)
                addpolyline(g, X, Y, 1, colours[static_cast<std::size_t>(p - 1)], TStrokeDash::Solid, flip);
            else
                addsymbolpoints(g, X, Y, 1, rows.symbols, rows.colours, flip);
            addpointlabels(g, X, Y, graphxyerrorlabelcolour, rows.names, o.labels, flip);
            // Hulls, ellipses and group labels follow the row groups within this quadruple, not
            // the quadruples themselves.
            if (o.hulls)
                addconvexhulls(g, X, Y, rows.groups, cs.numgroups1, rows.colours, flip);
            if (o.ellipses)
                addgroupellipses(g, X, Y, rows.groups, rows.colours, flip);
            if (o.mst)
                addmst(g, X, Y, n, flip);
            if (o.grouplabels)
                addgrouplabels(g, X, Y, rows.groups, cs.group1names, flip);
            if (!hooks.goon(-1))
                return;
            adderrorbars(g, X, Y, EX, EY, n, flip);
        }

        // Runs after the loop so that every quadruple's bars count towards the axis ends.
        autoscale(g, flip, !flip);
        // The axes end on the outermost bar ends and points: room for the
        // caps (3 pixels to each side of a bar end, and the pen) and for the
        // symbols, so that the frame's line hides neither, with points or a
        // line.
        leaveroomforsymbols(g, std::max(symbolroom(g), 4.0 + g.penwidth));
    };
}
