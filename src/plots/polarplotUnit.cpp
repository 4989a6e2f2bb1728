/*
 * Turns each angle and radius into x and y, so that lines, spokes, symbols, labels and hulls can
 * all be placed by the ordinary chart functions. takecolumnpairs, handed to the base class, checks
 * the selection; plotdrawing reads the option boxes once and returns the function that does the
 * drawing. That function gathers the largest radius R over the pairs as it goes. The grid and the
 * axis limits follow from R, so they come after the last pair.
 */
#include "plots/polarplotUnit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>
#include <string>

#include "graph/graphcharts.h"
#include "graph/graphcolors.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "graph/graphtexts.h"
#include "graph/grouphulls.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/widgets.h"
#include "plots/plotcolumns.h"
#include "sheet/sheetservice.h"

namespace {

constexpr Tplotframespec polarframe{"polarplotForm", "Polar plot", 400, 400, true, true};

// The width the option panel takes beside the graph.
constexpr int optionpanelwidth = 181;

constexpr TAlphaColor polarplotlabelcolour = 0xFF0000FFu;
constexpr TAlphaColor gridcolour = 0xFFD3D3D3u;

} // namespace

TpolarplotForm::TpolarplotForm(QWidget *owner) : Tpairplotframe(owner, polarframe, takecolumnpairs) {
    pointsCheck = addoption("pointsCheck", "Points", true);
    lineCheck = addoption("lineCheck", "Line");
    arrowCheck = addoption("arrowCheck", "Spokes");
    labelsCheck = addoption("labelsCheck", "Labels");
    convexCheck = addoption("convexCheck", "Convex hulls");
    geoCheck = addoption("geoCheck", "Geogr. convention");
    columnCheck = addoption("columnCheck", "Group by columns");
    auto *GroupBox2 = named(new QGroupBox(qs("Grid type")), "GroupBox2");
    new QVBoxLayout(GroupBox2);
    noneRadio = radio(GroupBox2, "noneRadio", "None");
    coarseRadio = radio(GroupBox2, "coarseRadio", "Coarse");
    fineRadio = radio(GroupBox2, "fineRadio", "Fine", true);
    options()->addWidget(GroupBox2);
    // Only the button that became checked re-plots, so a switch plots once.
    for (QRadioButton *b : {noneRadio, coarseRadio, fineRadio})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            // The connection is made after fineRadio was checked, so that default does not plot
            // during construction.
            if (on)
                columnsplot();
        });
    radvalsCheck = addoption("radvalsCheck", "Radius values");
    adjustSize();
}

// The graph's height follows the window's width, so that widening the window
// keeps the polar grid's circles filling the paint box; the paint box then
// re-renders at its new size.
void TpolarplotForm::resizeEvent(QResizeEvent *event) {
    Tplotframe::resizeEvent(event);
    // A window 581 wide gives a paint box 400 high. Comparing with the present height avoids
    // setting it again when the width has not changed.
    const int h = event->size().width() - optionpanelwidth;
    if (h > 0 && PaintBox1->height() != h)
        PaintBox1->setFixedHeight(h);
}

// Tplotframe::startplot calls this for a newly created context. The rectangular axes and frame are
// off because addpolargrid supplies directions and rings.
void TpolarplotForm::setupgraph(grcontext &g) {
    g.axes = false;
    g.polargrid = true;
    g.frame = false;
}

namespace {

// Circles, direction lines and labels in the light grey of a grid; in the
// compass convention the labels turn clockwise from the top.
void addpolargrid(grcontext &g, double R, bool geo, TpolarplotForm::Tgrid grid, bool values) {
    // One ring of the fine grid, its radius written where it crosses the upward direction.
    auto circle = [&](double r) {
        addellipse(g, 0, 0, r, r, 0, 0, gridcolour, TStrokeDash::Solid, 0, true, false);
        if (values)
            addtext(g, 0, r, 2, claBlack, floattostrg(r, 4, 2), true);
    };
    if (grid == TpolarplotForm::coarsegrid) {
        addellipse(g, 0, 0, R, R, 0, 0, gridcolour, TStrokeDash::Solid, 0, true, false);
        addellipse(g, 0, 0, R / 2, R / 2, 0, 0, gridcolour, TStrokeDash::Solid, 0, true, false);
        addline(g, -R, 0, R, 0, 0, gridcolour, TStrokeDash::Solid, -1);
        addline(g, 0, -R, 0, R, 0, gridcolour, TStrokeDash::Solid, -1);
        static const char *const math[] = {"0", "90", "180", "270"};
        // Both tables follow the order of the positions below: right, top, left, bottom. A compass
        // has 0 at the top and 90 on the right, hence 90, 0, 270, 180.
        static const char *const compass[] = {"90", "0", "270", "180"};
        const double at[4][2] = {{1.1 * R, 0}, {0, 1.1 * R}, {-1.1 * R, 0}, {0, -1.1 * R}};
        for (int k = 0; k < 4; ++k)
            addtextcenter(g, at[k][0], at[k][1], 2, claBlack, geo ? compass[k] : math[k], true);
        if (values) {
            addtext(g, 0, R / 2, 2, claBlack, floattostrg(R / 2, 4, 2), true);
            addtext(g, 0, R, 2, claBlack, floattostrg(R, 4, 2), true);
        }
    } else if (grid == TpolarplotForm::finegrid) {
        for (int k = 0; k <= 11; ++k) {
            const double t = k * std::numbers::pi / 6;
            addline(g, 0, 0, R * std::cos(t), R * std::sin(t), 0, gridcolour, TStrokeDash::Solid, -1);
            // Lines at 30 degree steps look alike in both conventions, so only the labels move.
            // For the compass, label k * 30 goes to the direction (3 - k) * 30: k = 0 to 90
            // degrees, the top, and k = 3 to 0, the right.
            const double l = geo ? (3 - k) * std::numbers::pi / 6 : t;
            addtextcenter(g, 1.1 * R * std::cos(l), 1.1 * R * std::sin(l), 2, claBlack, std::to_string(k * 30), true);
        }
        // For R = 8 the rings lie at 2, 4, 6 and 8.
        for (int k = 1; k <= 4; ++k)
            circle(k * R / 4);
    }
}

} // namespace

TpolarplotForm::Tplotdrawing TpolarplotForm::plotdrawing() {
    if (!columns)
        return {};
    struct Toptions {
        bool geo, apart, line, spokes, points, labels, hulls, values;
        Tgrid grid;
    };
    // The returned function works from this copy and does not ask the widgets, so one run uses one
    // set of options throughout.
    const Toptions o{geoCheck->isChecked(),
                     columnCheck->isChecked(),
                     lineCheck->isChecked(),
                     arrowCheck->isChecked(),
                     pointsCheck->isChecked(),
                     labelsCheck->isChecked(),
                     convexCheck->isChecked(),
                     radvalsCheck->isChecked(),
                     coarseRadio->isChecked() ? coarsegrid : fineRadio->isChecked() ? finegrid : nogrid};
    return [this, o](grcontext &g, const Trunhooks &hooks) {
        const bool geo = o.geo;
        const auto [colours, grouped] = startpairs(g, o.apart);
        double R = 0;
        for (int p = 1; p <= N2; ++p) {
            // A stop returns before the grid and the limits are set, which leaves the context only
            // partly filled.
            if (!hooks.goon(-1))
                return;
            const auto [acol, rcol, colour] = plotpair(g, p, colours);
            const int n = acol.nall;
            // The radius is matched to the angle by sheet row, not by position in its column. With
            // angles from row 2 and radii from row 3, the first angle has no radius and the second
            // takes the first radius.
            const TarrayE A = columnvalues(acol, n), Rad = rowvalues(rcol, acol, n);
            // Points without an angle or radius stay missing but keep their place, so index i
            // still matches the row's symbol, colour and name.
            TarrayE X(n + 1, MISSING), Y(n + 1, MISSING);
            for (int i = 1; i <= n; ++i) {
                if (A[i] == MISSING || Rad[i] == MISSING)
                    continue;
                // A negative radius lands on the opposite side of the centre, so its size counts:
                // -5 needs as much room as 5.
                R = std::max(R, std::abs(Rad[i]));
                // Compass angles run clockwise from the top: 90 gives t = 0, to the right, where
                // the mathematical convention has 90 at the top.
                const double t =
                    geo ? std::numbers::pi / 2 - A[i] * std::numbers::pi / 180 : A[i] * std::numbers::pi / 180;
                X[i] = Rad[i] * std::cos(t);
                Y[i] = Rad[i] * std::sin(t);
            }
            // The joining line takes the pair's colour in either case; spokes, symbols and hulls
            // take the row colours from here, which pairpoints replaces by the pair's colour when
            // the pairs are told apart.
            auto [rows, groups, numgroups] = pairpoints(*columns, acol, n, p, colour, grouped);
            if (o.line)
                addpolyline(g, X, Y, 1, colour, TStrokeDash::Solid, false);
            if (o.spokes)
                for (int i = 1; i <= n; ++i)
                    if (X[i] != MISSING && Y[i] != MISSING)
                        addline(g, 0, 0, X[i], Y[i], 1, rows.colours[i], TStrokeDash::Solid, 2);
            if (o.points)
                addsymbolpoints(g, X, Y, 1, rows.symbols, rows.colours, false);
            // The labels are always there, shown only with "Labels".
            addpointlabels(g, X, Y, polarplotlabelcolour, rows.names, o.labels, false);
            if (o.hulls)
                addconvexhulls(g, X, Y, groups, numgroups, rows.colours, false);
        }
        addpolargrid(g, R, geo, o.grid, o.values);
        // Rings are circles and directions true only with one scale on both
        // axes.
        g.equalscales = true;
        // The direction labels stand at 1.1 R, so limits of 1.25 R leave room for them. setscale
        // comes last so that it works from these limits.
        g.xscalestart = -1.25 * R;
        g.xscaleend = 1.25 * R;
        g.yscalestart = -1.25 * R;
        g.yscaleend = 1.25 * R;
        setscale(g);
    };
}
