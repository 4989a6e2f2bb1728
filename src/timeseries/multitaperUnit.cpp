#include "timeseries/multitaperUnit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "frames/plotpage.h"
#include "graph/graphcharts.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"
#include "timeseries/seriestext.h"

namespace {

constexpr TAlphaColor multitapermarooncolour = 0xFF800000u;
constexpr TAlphaColor graycolour = 0xFF808080u;

} // namespace

TmultitaperForm::TmultitaperForm(QWidget *owner)
    : Tanalysisframe(owner, divtimewindow("TmultitaperForm"), Tanalysisdata::columns) {
    QVBoxLayout *panel = graphpanel(0);
    QGroupBox *group = radiogroup(this, "RadioGroup1", "Number of tapers");
    taper3Radio = radio(group, "taper3Radio", "3");
    taper4Radio = radio(group, "taper4Radio", "4");
    taper5Radio = radio(group, "taper5Radio", "5", true);
    panel->addWidget(group);
    multitaperCheck = check("multitaperCheck", "Multitaper spectrum", true);
    simpleCheck = check("simpleCheck", "Simple periodogram");
    smoothCheck = check("smoothCheck", "Smooth periodogram");
    FvaluesCheck = check("FvaluesCheck", "F values");
    dofCheck = check("dofCheck", "Degrees of freedom");
    for (QCheckBox *b : {multitaperCheck, simpleCheck, smoothCheck})
        connect(b, &QCheckBox::toggled, this, [this, b] { powerchecked(b); });
    for (QCheckBox *b : {FvaluesCheck, dofCheck})
        connect(b, &QCheckBox::toggled, this, [this, b] { fdofchecked(b); });
    for (QCheckBox *b : {multitaperCheck, simpleCheck, smoothCheck, FvaluesCheck, dofCheck})
        panel->addWidget(b);
    // The number of tapers computes again, held while the window computes.
    for (QRadioButton *r : {taper3Radio, taper4Radio, taper5Radio}) {
        addcomputecontrol(r);
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on && columns)
                rerun();
        });
    }
    TMSFMXGrid1 = grid(0);
    TMSFMXGrid1->setcolcount(6);
    // The tapers and transforms of 10^6 points take seconds: their share
    // shows, and Stop keeps what is on show.
    showpercentdone();
    offerstop();
    resize(640, 480);
}

TmultitaperForm::~TmultitaperForm() = default;

int TmultitaperForm::tapers() const { return taper3Radio->isChecked() ? 3 : taper4Radio->isChecked() ? 4 : 5; }

bool TmultitaperForm::checkselection() {
    TarrayE v;
    int n = 0;
    const Tmterror e = mtseries(*columns, v, n);
    if (e != Tmterror::none) {
        dialogs().error(mtmessage(e));
        return false;
    }
    return true;
}

// The series of the kept selection, which its check has accepted (also an
// earlier selection put back after a run that failed).
void TmultitaperForm::selectiontaken() {
    vec_ = TarrayE();
    n_ = 0;
    mtseries(*columns, vec_, n_);
}

bool TmultitaperForm::computeresults() {
    starttask<Tmtresult>([v = vec_, n = n_, K = tapers()](const Trunhooks &hooks) { return multitapercompute(v, n, K, hooks); },
                         [this](Tmtresult &r) {
                             keep(shown, std::move(r));
                             keep(computed, true);
                             columnsplot();
                             filltable();
                         });
    return true;
}

// Power curves and F/DOF curves have different scales: checking one kind
// unchecks the other; every change re-plots.
void TmultitaperForm::powerchecked(QCheckBox *box) {
    if (box->isChecked())
        for (QCheckBox *b : {FvaluesCheck, dofCheck}) {
            const QSignalBlocker quiet(b);
            b->setChecked(false);
        }
    columnsplot();
}

void TmultitaperForm::fdofchecked(QCheckBox *box) {
    if (box->isChecked())
        for (QCheckBox *b : {multitaperCheck, simpleCheck, smoothCheck}) {
            const QSignalBlocker quiet(b);
            b->setChecked(false);
        }
    columnsplot();
}

void TmultitaperForm::columnsplot() {
    if (!computed)
        return;
    const Tmtresult &r = shown;
    const bool power = multitaperCheck->isChecked() || simpleCheck->isChecked() || smoothCheck->isChecked();
    const bool F = FvaluesCheck->isChecked(), dof = dofCheck->isChecked();
    Tplotpage &page = plot(0);
    grcontext &g = page.start([](grcontext &c) {
        c.axes = true;
        c.xlabeltext = "Frequency";
    });
    g.ylabeltext = power ? "Power" : F && !dof ? "F" : dof && !F ? "Degrees of freedom" : "F and DOF";
    // Powers a double cannot hold in the data's squared units are drawn as
    // those of the series divided by a power of two, which the axis names.
    if (power && !r.held)
        g.ylabeltext = "Power x 2^" + std::to_string(-r.powerexponent);
    setscale(g);
    // The outputs of the spectrum hold L + 1 elements, of which 1..m are
    // frequencies.
    auto firstm = [&](const TarrayE &v) {
        TarrayE out(r.m + 1);
        for (int i = 1; i <= r.m; ++i)
            out[i] = v[i];
        return out;
    };
    if (multitaperCheck->isChecked())
        addpolyline(g, r.freqvec, r.held ? firstm(r.spec) : r.scaledspec, 2, claBlue, TStrokeDash::Solid, false);
    if (simpleCheck->isChecked())
        addpolyline(g, r.freqvec, r.held ? r.naive_spec2 : r.scalednaive, 2, claGreen, TStrokeDash::Solid, false);
    if (smoothCheck->isChecked())
        addpolyline(g, r.freqvec, r.held ? r.smoothspec : r.scaledsmooth, 2, claBlack, TStrokeDash::Solid, false);
    if (F) {
        addpolyline(g, r.freqvec, firstm(r.Fvalues), 2, multitapermarooncolour, TStrokeDash::Solid, false);
        const double last = r.freqvec[r.m];
        for (double level : {r.levels.p95, r.levels.p99})
            addline(g, 0, level, last, level, 1, claRed, TStrokeDash::Dash, -1);
    }
    if (dof)
        addpolyline(g, r.freqvec, firstm(r.dof), 2, graycolour, TStrokeDash::Solid, false);
    autoscale(g, false, true);
    g.xscalestart = 0;
    setscale(g);
    page.finish();
}

void TmultitaperForm::filltable() {
    const Tmtresult &r = shown;
    Tresultgrid &g = *TMSFMXGrid1;
    // A row per frequency: written as it is shown or copied, from the kept
    // results, which stay while the grid shows them.
    setcelltext(g, 6, r.m + 1, [s = &shown](int col, int i) -> std::string {
        if (i == 0) {
            const char *const titles[] = {"Frequency", "Multitaper", "F values", "DOF", "Periodogram", "Smoothed"};
            return titles[col];
        }
        const TarrayE *const v[] = {&s->freqvec, &s->spec, &s->Fvalues, &s->dof, &s->naive_spec2, &s->smoothspec};
        return generaltext((*v[col])[i], 5);
    });
    g.setfixedrows(1);
}
