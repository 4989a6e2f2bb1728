/*
 * Window for the point events spectrum: it takes one column of event times, runs the simulations
 * as a task and presents the outcome as a plot and a table. An accepted selection is kept in the
 * form, and a run works on its own copy of the times and options. A finished result replaces the
 * one kept in the form, which both the plot and the table read. The display checkboxes therefore
 * just redraw, while the gamma shape and wrapping choices compute again.
 */
#include "timeseries/pointspectrumUnit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

#include "frames/plotpage.h"
#include "graph/graphcharts.h"
#include "graph/graphscale.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"

namespace {

std::string pointspectrumgeneral(double x, int P) { return std::isfinite(x) ? floattostrg(x, P) : std::string("NA"); }

} // namespace

TpointspectrumForm::TpointspectrumForm(QWidget *owner)
    : Tanalysisframe(owner, divtimewindow("TpointspectrumForm"), Tanalysisdata::columns) {
    // Its simulations can be stopped; what was shown stays.
    offerstop();
    QVBoxLayout *panel = graphpanel(0);
    phaseCheck = check("phaseCheck", "Phases");
    sigCheck = check("sigCheck", "95% significance", true);
    QGroupBox *shape = radiogroup(this, "GroupBox1", "Gamma shape");
    gamma1Radio = radio(shape, "gamma1Radio", "k=1 (exponential)", true);
    gamma2Radio = radio(shape, "gamma2Radio", "k=2");
    gamma3Radio = radio(shape, "gamma3Radio", "k=3");
    wrapCheck = check("wrapCheck", "Wrapping correction", true);
    for (QWidget *w : std::initializer_list<QWidget *>{phaseCheck, sigCheck, shape, wrapCheck})
        panel->addWidget(w);
    connect(phaseCheck, &QCheckBox::toggled, this, [this] { columnsplot(); });
    connect(sigCheck, &QCheckBox::toggled, this, [this] { columnsplot(); });
    // A new shape or wrapping choice computes again, unless a run is going.
    for (QRadioButton *r : {gamma1Radio, gamma2Radio, gamma3Radio})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            // Switching the shape toggles two buttons, one off and one on; testing on gives a
            // single run. N reaches 4 once a selection has been accepted.
            if (on && !processing && N >= 4)
                compute();
        });
    connect(wrapCheck, &QCheckBox::toggled, this, [this] {
        if (!processing && N >= 4)
            compute();
    });
    TMSFMXGrid1 = grid(0);
    TMSFMXGrid1->setcolcount(4);
    resize(640, 480);
}

TpointspectrumForm::~TpointspectrumForm() = default;

bool TpointspectrumForm::checkselection() {
    TarrayE times;
    int n = 0;
    const Tpointspectrumerror e = pointspectrumtimes(*columns, times, n);
    if (e != Tpointspectrumerror::none) {
        dialogs().error(pointspectrummessage(e));
        return false;
    }
    // Stored after the checks have passed, so a refused selection leaves the earlier times in
    // place.
    vec = std::move(times);
    N = n;
    return true;
}

bool TpointspectrumForm::computeresults() {
    if (processing)
        return true;
    Tpointspectrumoptions o;
    o.shape = gamma3Radio->isChecked() ? 3 : gamma2Radio->isChecked() ? 2 : 1;
    o.wrap = wrapCheck->isChecked();
    // The task captures copies, so a new selection or a changed option does not alter a run under
    // way.
    starttask<Tpointspectrum>(
        [v = vec, n = N, o](const Trunhooks &hooks) { return pointspectrum(v, n, o, hooks); },
        [this](Tpointspectrum &r) {
            // A stopped run has no significance level filled in; returning here leaves the
            // previous result in view.
            if (r.stopped)
                return;
            // These two assignments come first: columnsplot returns at once unless computed is
            // set, and both displays read shown.
            keep(shown, std::move(r));
            keep(computed, true);
            columnsplot();
            filltable();
        });
    return true;
}

void TpointspectrumForm::columnsplot() {
    if (!computed)
        return;
    const Tpointspectrum &r = shown;
    const bool phases = phaseCheck->isChecked();
    Tplotpage &page = plot(0);
    grcontext &g = page.start([](grcontext &c) {
        c.axes = true;
        c.xlabeltext = "Period";
    });
    g.ylabeltext = phases ? "Phase" : "R";
    if (phases) {
        addpolyline(g, r.periodvec, r.phasevec, 2, claGreen, TStrokeDash::Solid, false);
    } else {
        addpolyline(g, r.periodvec, r.Rvec, 2, claBlue, TStrokeDash::Solid, false);
        // The level belongs to R, so this checkbox has no effect while phases are drawn.
        if (sigCheck->isChecked())
            addpolyline(g, r.periodvec, r.sigvec, 2, claRed, TStrokeDash::Solid, false);
    }
    autoscale(g, false, true);
    // Set between autoscale and setscale so that the period axis starts at 0, although the
    // shortest period lies above the mean spacing.
    g.xscalestart = 0;
    setscale(g);
    page.finish();
}

void TpointspectrumForm::filltable() {
    const Tpointspectrum &r = shown;
    Tresultgrid &g = *TMSFMXGrid1;
    // A row per frequency: written as it is shown or copied, from the kept
    // results, which stay while the grid shows them.
    setcelltext(g, g.colcount(), r.specN + 1, [s = &shown](int col, int i) -> std::string {
        if (col > 3)
            return {};
        if (i == 0) {
            const char *const titles[] = {"Period", "R", "95% level", "Phase"};
            return titles[col];
        }
        // The vectors are filled from element 1, so row i takes element i and row 0 is left for
        // the titles. The order here must match that of titles.
        const TarrayE *const v[] = {&s->periodvec, &s->Rvec, &s->sigvec, &s->phasevec};
        return pointspectrumgeneral((*v[col])[i], 6);
    });
    g.setfixedrows(1);
}
