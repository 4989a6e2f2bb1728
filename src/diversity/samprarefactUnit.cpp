/*
 * Computes the expected number of taxa against the number of samples in a task and shows it as a
 * curve and a table. checkselection filters the input, computeresults runs samplerarefaction and
 * keeps tau and sigma, and both drawing methods read those kept arrays. The confidence box and the
 * sigma choice therefore redraw without computing again.
 */
#include "diversity/samprarefactUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <string>
#include <utility>

#include "diversity/rarefaction.h"
#include "frames/plotpage.h"
#include "graph/graphcharts.h"
#include "graph/graphscale.h"
#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"
#include "sheet/negativecounts.h"

TsamprarefactForm::TsamprarefactForm(QWidget *owner)
    : Tanalysisframe(owner, divtimewindow("TsamprarefactForm"), Tanalysisdata::array) {
    confCheck = check("confCheck", "95% confidence", true);
    graphpanel(0)->addWidget(confCheck);
    TMSFMXGrid1 = grid(0);
    gridCombo = combo("gridCombo", {"One-sigma", "Two-sigma", "None"});
    QHBoxLayout *numbers = pageoptions(1);
    numbers->addWidget(gridCombo);
    numbers->addStretch();
    // Before the first result tau and sigma have no rows to draw, so the choice is left for the
    // drawing that follows the computation.
    connect(confCheck, &QCheckBox::toggled, this, [this] {
        if (computed)
            columnsplot();
    });
    connect(gridCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (computed)
            fillgrid();
    });
    // Ten thousand samples take seconds: their share shows, and Stop leaves
    // the earlier results.
    showpercentdone();
    offerstop();
    resize(640, 480);
}

TsamprarefactForm::~TsamprarefactForm() = default;

// The shape is tested before the contents, so a table that is too small gets the message about its
// size.
bool TsamprarefactForm::checkselection() {
    if (arr->numrows < 2 || arr->numcolumns < 2) {
        dialogs().error("Need at least two rows (taxa) and two columns (samples)");
        return false;
    }
    return countsnonnegative(*arr);
}

bool TsamprarefactForm::computeresults() {
    // The task reads the kept selection, which stays while the window
    // computes.
    starttask<std::pair<TarrayE, TarrayE>>(
        [a = arr.get()](const Trunhooks &hooks) {
            // first receives tau and second sigma, in the order the other lambda unpacks them.
            std::pair<TarrayE, TarrayE> ts;
            samplerarefaction(a->arr, a->numrows, a->numcolumns, ts.first, ts.second, hooks);
            return ts;
        },
        [this, rows = arr->numrows, samples = arr->numcolumns](std::pair<TarrayE, TarrayE> &ts) {
            // The sizes were captured with the task and are kept together with its arrays. The
            // drawing methods loop to bigH, so it must belong to the same run as tau and sigma.
            keep(M, rows);
            keep(bigH, samples);
            keep(tau, std::move(ts.first));
            keep(sigma, std::move(ts.second));
            keep(computed, true);
            columnsplot();
            fillgrid();
        });
    return true;
}

void TsamprarefactForm::columnsplot() {
    Tplotpage &page = plot(0);
    grcontext &g = page.start([](grcontext &c) {
        c.axes = true;
        c.xlabeltext = "Samples";
    }, false);
    g.ylabeltext = confCheck->isChecked() ? "Taxa (95% confidence)" : "Taxa";
    setscale(g);
    // Element 0 is unused, as in tau and sigma, so these arrays have the same length and can be
    // plotted against them.
    TarrayE h(bigH + 1), lo(bigH + 1), hi(bigH + 1);
    for (int k = 1; k <= bigH; ++k) {
        h[k] = k;
        // A tau of 20 with sigma 1.5 gives bounds of 17.06 and 22.94. The lower bound is not cut
        // at zero.
        lo[k] = tau[k] - 1.96 * sigma[k];
        hi[k] = tau[k] + 1.96 * sigma[k];
    }
    addpolyline(g, h, tau, 2, claRed, TStrokeDash::Solid, false);
    if (confCheck->isChecked()) {
        addpolyline(g, h, lo, 2, claBlue, TStrokeDash::Solid, false);
        addpolyline(g, h, hi, 2, claBlue, TStrokeDash::Solid, false);
    }
    autoscale(g, false, true);
    page.finish();
}

void TsamprarefactForm::fillgrid() {
    Tresultgrid &g = *TMSFMXGrid1;
    const int sd = gridCombo->currentIndex(); // 0 one sigma, 1 two sigma, 2 none
    g.clearcells();
    g.setrowcount(bigH + 1);
    // Without errors the third column is left out altogether; the writes to column 2 below depend
    // on the same test.
    g.setcolcount(sd == 2 ? 2 : 3);
    g.setfixedrows(1);
    g.setcells(0, 0, "Samples");
    g.setcells(1, 0, "Taxa");
    if (sd != 2)
        g.setcells(2, 0, sd == 0 ? "Std.err 1s" : "Std.err 2s");
    for (int k = 1; k <= bigH; ++k) {
        g.setcells(0, k, std::to_string(k));
        g.setcells(1, k, resulttext(tau[k], 5));
        // sigma is stored as one standard deviation and doubled only for display. This choice is
        // independent of the confidence box, which affects the graph alone.
        if (sd != 2)
            g.setcells(2, k, resulttext((sd == 0 ? 1 : 2) * sigma[k], 5));
    }
}
