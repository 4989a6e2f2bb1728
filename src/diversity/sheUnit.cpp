/*
 * Shows a SHE analysis in a window, as a plot and a table. A selection that passes checkselection
 * is handed by computeresults to shecompute as a task, whose completion handler stores the steps
 * and then calls columnsplot and fillgrid. Both draw from the stored result alone, so a change of
 * axes needs no new computation.
 */
#include "diversity/sheUnit.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include <cmath>
#include <string>

#include "frames/plotpage.h"
#include "graph/graphcharts.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"
#include "sheet/negativecounts.h"

namespace {


} // namespace

TsheForm::TsheForm(QWidget *owner) : Tanalysisframe(owner, divtimewindow("TsheForm"), Tanalysisdata::array) {
    TMSFMXGrid1 = grid(0);
    lognCheck = check("lognCheck", "Log n");
    flipCheck = check("flipCheck", "Flip axes");
    graphpanel(0)->addWidget(lognCheck);
    graphpanel(0)->addWidget(flipCheck);
    TMSFMXGrid1->setcolcount(6);
    TMSFMXGrid1->setfixedrows(1);
    // Either box redraws the plot from the stored steps; the table does not depend on them. Before
    // the first result there is nothing to draw, hence the test of computed.
    for (QCheckBox *c : {lognCheck, flipCheck})
        connect(c, &QCheckBox::toggled, this, [this] {
            if (computed)
                columnsplot();
        });
    resize(600, 460);
}

TsheForm::~TsheForm() = default;

bool TsheForm::checkselection() {
    if (arr->numcolumns < 2) {
        dialogs().error("At least two columns must be selected");
        return false;
    }
    if (arr->numrows < 2) {
        dialogs().error("At least two rows must be selected");
        return false;
    }
    return countsnonnegative(*arr);
}

// A failed computation leaves the earlier steps on show.
bool TsheForm::computeresults() {
    // The task reads the kept selection, which stays while the window
    // computes.
    starttask<Tshe>([a = arr.get()](const Trunhooks &) { return shecompute(a->arr, a->numrows, a->numcolumns); },
                    [this](Tshe &r) {
                        // The refusal returns before the three stores below, so shown, n and
                        // computed go on describing the same earlier run.
                        if (r.error != Tsheerror::none) {
                            dialogs().error(r.error == Tsheerror::missing
                                                ? "Missing values not supported in SHE analysis"
                                                : "First column contains all zero counts");
                            refuseselection();
                            return;
                        }
                        // Stored before the drawing calls, which read shown and n rather than r.
                        keep(shown, std::move(r));
                        keep(n, arr->numcolumns);
                        keep(computed, true);
                        columnsplot();
                        fillgrid();
                    });
    // True means that the task was started, not that it succeeded; errors of the computation
    // arrive later in the handler above.
    return true;
}

void TsheForm::columnsplot() {
    const bool flip = flipCheck->isChecked();
    const bool logn = lognCheck->isChecked();
    Tplotpage &page = plot(0);
    grcontext &g = page.start([](grcontext &c) {
        c.axes = true;
        c.legend = true;
    });
    (flip ? g.xlabeltext : g.ylabeltext) = "Diversity";
    g.legendstringlist = std::vector<std::string>{"ln S", "ln E", "H"};
    // Colours are used from index 1, hence size 4 for three entries, and follow the order of the
    // legend strings. The loop below draws H before ln E, so each curve names its colour itself
    // and must agree with this list.
    g.legendcolors = DynArray<TAlphaColor>(4);
    g.legendcolors[1] = claBlack;
    g.legendcolors[2] = claBlue;
    g.legendcolors[3] = claRed;
    setscale(g);
    (flip ? g.ylabeltext : g.xlabeltext) = logn ? "ln N" : "N";
    const TarrayE &x = logn ? shown.lnnvec : shown.nvec;
    for (auto [y, colour] : {std::pair{&shown.lnsvec, claBlack}, {&shown.hvec, claRed}, {&shown.lnevec, claBlue}}) {
        addpolyline(g, x, *y, 2, colour, TStrokeDash::Solid, flip);
        adddots(g, x, *y, colour, flip);
    }
    autoscale(g, flip, !flip);
    leaveroomforsymbols(g);
    page.finish();
}

void TsheForm::fillgrid() {
    Tresultgrid &g = *TMSFMXGrid1;
    g.setUpdatesEnabled(false);
    // Row 0 holds the titles, so pooling step i stands in row i.
    g.setrowcount(n + 1);
    const char *titles[] = {"Sample", "N", "ln N", "ln S", "H", "ln E"};
    for (int j = 0; j < 6; ++j)
        g.setcells(j, 0, titles[j]);
    for (int i = 1; i <= n; ++i) {
        g.setcells(0, i, std::to_string(i));
        // N is cut to a whole number for display only: 12.7 shows as 12, while ln N comes from its
        // own stored vector.
        g.setcells(1, i, resulttext(std::trunc(shown.nvec[i]), 15));
        g.setcells(2, i, resulttext(shown.lnnvec[i], 5));
        g.setcells(3, i, resulttext(shown.lnsvec[i], 5));
        g.setcells(4, i, resulttext(shown.hvec[i], 5));
        g.setcells(5, i, resulttext(shown.lnevec[i], 5));
    }
    g.setUpdatesEnabled(true);
}
