/*
 * Takes one column through a Walsh transform and shows its power spectrum as a graph, a table and
 * two figures for the peak. checkselection turns the selection into input_, computeresults moves
 * input_ into a task, and the finished result lands in shown, from which graph and table are made.
 * Because input_ is moved out, a computation needs a successful checkselection before it.
 */
#include "timeseries/walshUnit.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <memory>

#include "frames/plotpage.h"
#include "graph/graphcharts.h"
#include "graph/graphscale.h"
#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"
#include "timeseries/seriestext.h"

TwalshForm::TwalshForm(QWidget *owner) : Tanalysisframe(owner, divtimewindow("TwalshForm"), Tanalysisdata::columns) {
    auto *figures = new QGridLayout;
    fLabel = named(new QLabel(qs("fLabel")), "fLabel");
    powLabel = named(new QLabel(qs("powLabel")), "powLabel");
    figures->addWidget(new QLabel(qs("Peak sequency:")), 0, 0);
    figures->addWidget(fLabel, 0, 1);
    figures->addWidget(new QLabel(qs("Peak power:")), 1, 0);
    figures->addWidget(powLabel, 1, 1);
    graphpanel(0)->addLayout(figures);
    TMSFMXGrid1 = grid(0);
    TMSFMXGrid1->setcolcount(2);
    resize(640, 480);
}

TwalshForm::~TwalshForm() = default;

bool TwalshForm::checkselection() {
    Twalshinput in = walshseries(*columns);
    if (in.error != Twalsherror::none) {
        dialogs().error(in.message);
        return false;
    }
    // Replaced after the error test, so a refused selection leaves input_ as it was.
    input_ = std::move(in);
    return true;
}

bool TwalshForm::computeresults() {
    // The series is handed to the task, which alone uses it.
    starttask<Twalshresult>(
        [in = std::make_shared<Twalshinput>(std::move(input_))](const Trunhooks &) {
            return walshcompute(in->vec, in->n);
        },
        [this](Twalshresult &r) {
            // Stored before the views are made: columnsplot returns early while computed is false,
            // and both views read shown.
            keep(shown, std::move(r));
            keep(computed, true);
            // peak is a 1-based point and point 1 is sequency 0, hence the 1 taken off: peak 5
            // with L = 16 shows 4/16 = 0.25.
            fLabel->setText(qs(generaltext((shown.peak - 1.0) / shown.L, 4).c_str()));
            powLabel->setText(qs(generaltext(shown.sequency[shown.peak], 4).c_str()));
            columnsplot();
            filltable();
        });
    return true;
}

void TwalshForm::columnsplot() {
    if (!computed)
        return;
    Tplotpage &page = plot(0);
    grcontext &g = page.start([](grcontext &c) {
        c.axes = true;
        c.xlabeltext = "Sequency";
        c.ylabeltext = "Power";
    });
    addpolyline(g, shown.xaxis, shown.sequency, 2, 0xFF0000FFu, TStrokeDash::Solid, false);
    autoscale(g, false, true);
    page.finish();
}

void TwalshForm::filltable() {
    Tresultgrid &g = *TMSFMXGrid1;
    // A row per sequency: written as it is shown or copied, from the kept
    // results, which stay while the grid shows them.
    setcelltext(g, g.colcount(), shown.xaxis.length(), [s = &shown](int col, int r) -> std::string {
        // The grid may have more columns than the two in use; the others stay blank.
        if (col > 1)
            return {};
        if (r == 0)
            return col == 0 ? "Sequency" : "Power";
        // Row 0 is the header, so the row number is also the 1-based index into the vectors.
        return generaltext(col == 0 ? s->xaxis[r] : s->sequency[r], 5);
    });
    g.setfixedrows(1);
}
