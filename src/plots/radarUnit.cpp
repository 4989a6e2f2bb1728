/*
 * Draws a matrix as polygons on axes spread evenly round a centre, one polygon per row and one
 * axis per column. A single column is turned round: its rows become the axes of one polygon.
 * takeselection checks the matrix and stores it with its size; plotdrawing copies options and size
 * and returns the function that adds axes, polygons and rings and sets the limits. Axes, rings and
 * limits are all sized from D, the largest value, so the drawing depends on takeselection having
 * refused a matrix without a positive one.
 */
#include "plots/radarUnit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "graph/graphcolors.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphsymbols.h"
#include "graph/graphtexts.h"
#include "numlib/runhooks.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/widgets.h"
#include "platform/windowhelpers.h"
#include "sheet/sheetservice.h"

namespace {

// The colour scheme of the graph settings re-plots: it colours the series
// whose rows share one colour.
constexpr Tplotframespec radarframe{"radarForm", "Radar chart", 400, 400, false, true};

constexpr TAlphaColor radarlabelblue = 0xFF0000FF;
constexpr TAlphaColor gridgrey = 0xFF808080;

// Takes a 1-based k into a 0-based list. Outside the list the result is an empty string, so a
// matrix with fewer names than rows can still be drawn.
std::string radarentry(const Tstrings &list, int k) {
    return k >= 1 && k <= static_cast<int>(list.size()) ? list[static_cast<std::size_t>(k - 1)] : std::string();
}

// The largest present value of the matrix, or -2147483647 when none is.
double largestvalue(const Tmyarray &a) {
    // The start value is negative, so a matrix with no present value fails takeselection's test
    // just as an all-negative one does.
    double d = -2147483647.0;
    for (int i = 1; i <= a.numrows; ++i)
        for (int j = 1; j <= a.numcolumns; ++j)
            if (a.arr[i][j] != MISSING)
                d = std::max(d, a.arr[i][j]);
    return d;
}

// The colours of the P polygons: the rows' own when they tell the series
// apart, otherwise (every row in one colour, as a sheet's rows start) the
// colours of the graph's discrete scheme, so that twelve series are not
// twelve black outlines under a legend of black swatches.
std::vector<TAlphaColor> seriescolours(const Tmyarray &a, int P, const grcontext &g) {
    std::vector<TAlphaColor> colours(static_cast<std::size_t>(std::max(P, 0)), claBlack);
    // One pass copies the colours and compares each with the first. Rows in red, red, blue keep
    // their own; red, red, red go to makelinecolors. A single series keeps its row colour.
    bool alike = true;
    for (int i = 1; i <= P; ++i) {
        colours[static_cast<std::size_t>(i - 1)] = a.rowcolors[i];
        alike = alike && a.rowcolors[i] == a.rowcolors[1];
    }
    if (P > 1 && alike)
        makelinecolors(colours, P, g);
    return colours;
}

} // namespace

TradarForm::TradarForm(QWidget *owner) : Tplotframe(owner, radarframe) {
    auto replot = [this](bool on) {
        if (on)
            columnsplot();
    };
    auto *GroupBox1 = named(new QGroupBox(qs("Grid type")), "GroupBox1");
    new QVBoxLayout(GroupBox1);
    typeNonebutton = radio(GroupBox1, "typeNonebutton", "None");
    typeRadarbutton = radio(GroupBox1, "typeRadarbutton", "Radar", true);
    typePolarbutton = radio(GroupBox1, "typePolarbutton", "Polar");
    options()->addWidget(GroupBox1);
    auto *GroupBox2 = named(new QGroupBox(qs("Grid density")), "GroupBox2");
    new QVBoxLayout(GroupBox2);
    densityCoarsebutton = radio(GroupBox2, "densityCoarsebutton", "Coarse", true);
    densityFinebutton = radio(GroupBox2, "densityFinebutton", "Fine");
    options()->addWidget(GroupBox2);
    // Only the button that became checked re-plots, so a switch plots once.
    for (QRadioButton *b : {typeNonebutton, typeRadarbutton, typePolarbutton, densityCoarsebutton, densityFinebutton})
        connect(b, &QRadioButton::toggled, this, replot);
    pointsCheck = check("pointsCheck", "Show points");
    options()->addWidget(pointsCheck);
    // Unlike a radio button, the box must plot again when switched off as well, so it is connected
    // straight to columnsplot.
    connect(pointsCheck, &QCheckBox::toggled, this, &TradarForm::columnsplot);

    helpButton = button("helpButton", "Help");
    // The cast relies on Tplotframe giving Panel1 a QHBoxLayout. Its last item is the stretch, so
    // count() - 1 puts Help right after the other buttons.
    auto *buttons = static_cast<QHBoxLayout *>(Panel1->layout());
    buttons->insertWidget(buttons->count() - 1, helpButton);
    connect(helpButton, &QPushButton::clicked, this, &TradarForm::helpButtonClick);
    adjustSize();
}

void TradarForm::helpButtonClick() { showhelppage(*this, "radar.html"); }

bool TradarForm::takeselection(Tsheetservice &sheet) {
    TmyarrayP a;
    if (!sheet.getarray(a, true))
        return false;
    // Two columns would give axes at 0 and 180 degrees only, and each polygon would collapse to a
    // line. One column passes because its rows become the axes.
    if (a->numcolumns == 2) {
        dialogs().error("Either one, or at least three, columns must be given");
        return false;
    }
    // Without a positive value the chart's extent would be empty or turned
    // inside out.
    if (!(largestvalue(*a) > 0)) {
        dialogs().error("No positive value to plot");
        return false;
    }
    // The members change only after the last check, so a refused selection leaves the earlier
    // matrix and its size together.
    M = a->numrows;
    N = a->numcolumns;
    arr = std::move(a);
    return true;
}

void TradarForm::setupgraph(grcontext &g) {
    g.axes = false;
    g.frame = false;
    g.filledpoly = true;
}

TradarForm::Tplotdrawing TradarForm::plotdrawing() {
    if (!arr)
        return {};
    struct Toptions {
        bool points, nogrid, radargrid, fine;
        int M, N; // the selection's, kept with it
    };
    const Toptions o{pointsCheck->isChecked(), typeNonebutton->isChecked(), typeRadarbutton->isChecked(),
                     densityFinebutton->isChecked(), M, N};
    return [this, o](grcontext &g, const Trunhooks &hooks) {
        const Tmyarray &a = *arr;
        const int M = o.M, N = o.N;
        setscale(g);
        // With one row or one column there is a single polygon, which needs no legend.
        g.legend = M > 1 && N > 1;
        g.legendstringlist.emplace();
        const double D = largestvalue(a);
        const bool onecolumn = N == 1;
        // A matrix of 5 rows and 3 columns has 3 axes, a single column of 5 rows has 5. Axis 1
        // points right and the others follow counter-clockwise: K = 4 puts them at 0, 90, 180 and
        // 270 degrees.
        const int K = onecolumn ? M : N;
        auto angle = [K](int j) { return (j - 1) * 2 * std::numbers::pi / K; };
        // 10^5 rows are as many axes or polygons: a stop is heard within them.
        Tpacer pacer(hooks);
        // Only indexes divisible by 256 ask the pacer: for K = 1000 these are 256, 512 and 768. On
        // a stop the callers return at once, before the limits are set.
        auto goon = [&pacer](int i) { return i % 256 != 0 || pacer.goon(-1); };

        for (int j = 1; j <= K; ++j) {
            if (!goon(j))
                return;
            const double aj = angle(j);
            const double x = 1.2 * D * std::cos(aj), y = 1.2 * D * std::sin(aj);
            addline(g, 0, 0, x, y, 1, claBlack, TStrokeDash::Solid, -1);
            const std::string name = onecolumn ? radarentry(a.rownames, j) : radarentry(a.colnames, j);
            // Axes pointing left get their names through addtextright, the others, straight up and
            // down included, through addtext. With K = 8 the former are axes 4 to 6, at 135, 180
            // and 225 degrees.
            if (aj > std::numbers::pi / 2 && aj < 3 * std::numbers::pi / 2)
                addtextright(g, x, y, 1, radarlabelblue, name, true);
            else
                addtext(g, x, y, 1, radarlabelblue, name, true);
        }

        // The colours are 1-based, so entry i belongs to item i - 1 of legendstringlist. With one
        // column only entry 1 is filled, and the legend is off.
        g.legendcolors.setlength(M + 1);
        const int P = onecolumn ? 1 : M;
        const std::vector<TAlphaColor> colours = seriescolours(a, P, g);
        for (int i = 1; i <= P; ++i) {
            if (!goon(i))
                return;
            const TAlphaColor c = colours[static_cast<std::size_t>(i - 1)];
            g.legendstringlist->push_back(radarentry(a.rownames, i));
            g.legendcolors[i] = c;
            grobject poly;
            poly.otyp = otype::Polygon;
            poly.tag = 0;
            poly.Color = c;
            poly.style = TStrokeDash::Solid;
            for (int j = 1; j <= K; ++j) {
                double v = onecolumn ? a.arr[j][1] : a.arr[i][j];
                // A missing value is drawn at the centre, so the polygon keeps one vertex per
                // axis; on the chart it looks the same as a true 0.
                if (v == MISSING)
                    v = 0;
                // With K = 4 a value of 3 on axis 2 becomes the point (0, 3).
                const double x = v * std::cos(angle(j)), y = v * std::sin(angle(j));
                poly.pointlistx.push_back(x);
                poly.pointlisty.push_back(y);
                if (o.points)
                    addsymbol(g, x, y, 1, radarentry(a.rowsymbols, i), c);
            }
            g.grobjects.push_back(std::move(poly));
        }

        if (!o.nogrid) {
            double start = 0, step = 0, end = 0;
            int failed = 0, decimals = 0;
            bool exponential = false;
            niceticks(0, D, o.fine ? 9 : 5, start, step, end, failed, decimals, exponential);
            // Without a positive step the loop below would not advance; the chart is then drawn
            // without rings.
            if (failed == 0 && step > 0) {
                // Rings may run a little past the largest value: with D = 9 and a step of 2 the
                // limit is 10.35, so they lie at 2, 4, 6, 8 and 10.
                for (double v = start == 0 ? step : start; v < 1.15 * D; v = snaptick(v + step, step)) {
                    if (v <= 0)
                        continue; // no ring at the centre
                    if (o.radargrid) {
                        for (int j = 1; j <= K; ++j) {
                            if (!goon(j))
                                return;
                            // The last side ends at the full circle, back on axis 1, which closes
                            // the ring: for K = 4 it runs from 270 to 360 degrees.
                            const double a1 = angle(j), a2 = j == K ? 2 * std::numbers::pi : angle(j + 1);
                            addline(g, v * std::cos(a1), v * std::sin(a1), v * std::cos(a2), v * std::sin(a2), 0,
                                    gridgrey, TStrokeDash::Solid, -1);
                        }
                    } else {
                        addellipse(g, 0, 0, v, v, 2 * std::numbers::pi, 0, gridgrey, TStrokeDash::Solid, 0, true,
                                   true);
                    }
                    // The ring's value stands just below axis 1, lowered by a sixteenth of D to
                    // clear the line.
                    addtextcenter(g, v, -D / 16, 1, claBlack, floattostr(v), true);
                }
            }
        }

        // The axes end at 1.2 D, which leaves 0.2 D on the left and right and 0.1 D above and
        // below for the names. setscale runs again because the limits are known only now.
        g.xscalestart = -1.4 * D;
        g.xscaleend = 1.4 * D;
        g.yscalestart = -1.3 * D;
        g.yscaleend = 1.3 * D;
        setscale(g);
    };
}
