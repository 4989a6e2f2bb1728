/*
 * Measures how often a nominal sequence repeats its state at each lag, and shows the association
 * and its p value as a graph and a table. A selection passes checkselection, selectiontaken copies
 * the series and sets the number of lags, and computeresults starts a task that fills a Trun
 * without touching the form. The task's second function moves that result into the members, from
 * which columnsplot and filltable draw. The Stop button reaches a running enumeration only through
 * the flag stop_.
 */
#include "timeseries/autoassocUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

#include "frames/plotpage.h"
#include "graph/graphcharts.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "numlib/descriptive.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"

namespace {

// The lags that cannot be formed as missing values, which the series
// builders leave out.
TarrayE autoassocplotted(const TarrayE &v) {
    TarrayE a(v.length());
    // Element 0 is unused, so the copy runs from 1 to length() - 1, one element per lag.
    for (int i = 1; i < v.length(); ++i)
        a[i] = std::isnan(v[i]) ? MISSING : v[i];
    return a;
}

// An empty cell for what cannot be formed.
std::string autoassoccell(double x, int digits) { return std::isnan(x) ? std::string() : floattostrg(x, digits); }

} // namespace

TautoassocForm::TautoassocForm(QWidget *owner)
    : Tanalysisframe(owner, divtimewindow("TautoassocForm"), Tanalysisdata::columns) {
    expLabel = named(new QLabel, "expLabel");
    norepCheck = check("norepCheck", "No repetitions");
    plotCombo = combo("plotCombo", {"Line", "Bars", "Points"});
    confCheck = check("confCheck", "p values");
    auto *expected = new QHBoxLayout;
    expected->addWidget(new QLabel("Expected:"));
    expected->addWidget(expLabel, 1);
    graphpanel(0)->addLayout(expected);
    graphpanel(0)->addWidget(norepCheck);
    graphpanel(0)->addWidget(labelled("Plot style", plotCombo));
    graphpanel(0)->addWidget(confCheck);
    TMSFMXGrid1 = grid(0);
    TMSFMXGrid1->setcolcount(3);
    stopButton = button("stopButton", "Stop");
    stopButton->setVisible(false);
    addbarcontrol(stopButton);
    connect(stopButton, &QPushButton::clicked, this, &TautoassocForm::stopButtonClick);
    // Only this box changes the numbers, so it computes again; the plot controls below just redraw
    // kept results. Nothing starts while a run is in progress or before a selection has set n.
    connect(norepCheck, &QCheckBox::toggled, this, [this] {
        if (!processing && n > 0)
            compute();
    });
    connect(plotCombo, &QComboBox::currentIndexChanged, this, [this] { columnsplot(); });
    connect(confCheck, &QCheckBox::toggled, this, [this] { columnsplot(); });
    resize(640, 480);
}

TautoassocForm::~TautoassocForm() = default;

bool TautoassocForm::checkselection() {
    if (columns->numcolumns != 1) {
        dialogs().error("One column must be selected");
        return false;
    }
    const Tcolumn &c = *columns->columnlist[0];
    if (c.nall < 4) {
        dialogs().error("At least four values must be given");
        return false;
    }
    // A constant series would give E = 1, and the chi-square term for different states divides by
    // 1 - E.
    if (vecvariance(c.vec) == 0) {
        dialogs().error("All states are equal");
        return false;
    }
    return true;
}

// The kept selection's length decides whether the exact enumeration is
// offered; unchecking it here starts nothing.
void TautoassocForm::selectiontaken() {
    const Tcolumn &c = *columns->columnlist[0];
    seq_ = c.vec;
    n = c.nall;
    // Half the length, rounded down: 9 values give cn = 4, the lags 0 to 3.
    cn = n / 2;
    if (n > norepmaxn) {
        const QSignalBlocker quiet(norepCheck);
        norepCheck->setChecked(false);
    }
    norepCheck->setEnabled(n <= norepmaxn && !processing);
}

bool TautoassocForm::computeresults() {
    const bool exact = norepCheck->isChecked() && n <= norepmaxn;
    // A flag left set by an earlier press would end the new enumeration at its first question to
    // the hook.
    stop_->store(false);
    norepCheck->setEnabled(false);
    stopButton->setEnabled(true);
    stopButton->setVisible(exact);
    starttask<Trun>(
        [seq = seq_, n = n, cn = cn, exact, stop = stop_, threads = threads](const Trunhooks &hooks) {
            // The chi-square results first (the lags' pairs: n^2 / 2 steps,
            // seconds at 10^5 values), which the exact enumeration also needs.
            Trun r;
            // On false the result vectors were never filled, so chistopped tells the receiving
            // function to take nothing from r.
            if (!autoassoc(seq, n, cn, r.chic, r.chip, r.E, hooks)) {
                r.chistopped = true;
                return r;
            }
            if (!exact) {
                r.cvec = r.chic;
                r.pvec = r.chip;
                return r;
            }
            Trunhooks h = hooks;
            // The button's flag is asked before the task's own hooks. The call goes to the
            // original hooks and not to h, whose progress is this very function. Holding hooks by
            // reference is enough, because norep_perm joins its threads before it returns.
            h.progress = [&hooks, stop](int percent) { return !stop->load() && hooks.goon(percent); };
            r.cvec = r.chic;
            const Tnorepcounts c = norep_perm(seq, n, cn, r.chic, r.pvec, threads, h);
            r.totperm = c.totperm;
            r.stopped = c.stopped;
            return r;
        },
        [this](Trun &r) {
            // The controls are restored ahead of the early return, so a stopped chi-square pass
            // also leaves the window usable.
            stopButton->setVisible(false);
            norepCheck->setEnabled(n <= norepmaxn);
            if (r.chistopped)
                return; // nothing new: what is on show stays
            keep(chicvec_, std::move(r.chic));
            keep(chipvec_, std::move(r.chip));
            expLabel->setText(qs((std::isnan(r.E) ? std::string() : floattostrg(r.E, 4)).c_str()));
            // A stopped enumeration leaves r.pvec unfilled, so the chi-square values of the same
            // run are shown instead. The box is unchecked to match them, with its signal blocked
            // because the toggle would compute again.
            if (r.stopped) {
                const QSignalBlocker quiet(norepCheck);
                norepCheck->setChecked(false);
                cvec = chicvec_;
                pvec = chipvec_;
            } else {
                keep(cvec, std::move(r.cvec));
                keep(pvec, std::move(r.pvec));
                keep(totperm, r.totperm);
            }
            // Must be set before columnsplot, which returns at once while it is false.
            keep(computed, true);
            columnsplot();
            filltable();
        });
    return true;
}

void TautoassocForm::stopButtonClick() {
    // This only asks for the end: the enumeration sees the flag at its next poll, and the button
    // stays visible but disabled until the result arrives.
    stop_->store(true);
    stopButton->setEnabled(false);
}

void TautoassocForm::columnsplot() {
    if (!computed)
        return;
    Tplotpage &page = plot(0);
    grcontext &g = page.start([this](grcontext &c) {
        c.axes = true;
        c.xlabels = false;
        c.xlabeltext = "Lag";
        c.ylabeltext = "Association";
        c.plotcallback = [this] { columnsplot(); };
    });
    const TarrayE y = autoassocplotted(cvec);
    // The cases follow the order of the items given to plotCombo: 1 is Bars, 2 is Points, and Line
    // falls to the default.
    switch (plotCombo->currentIndex()) {
    case 1: {
        TarrayCol colours(y.length());
        for (int i = 1; i < y.length(); ++i)
            colours[i] = claBlue;
        addbars(g, y, 0, 1, 1, colours, false);
        break;
    }
    case 2:
        adddotseries(g, y, 0, claBlack, false);
        break;
    default:
        addlineseries(g, y, 0, claBlack, TStrokeDash::Solid, false);
        break;
    }
    // The p values share the axes of the association, and are added before autoscale so that the
    // scaling comes after every series.
    if (confCheck->isChecked())
        addlineseries(g, autoassocplotted(pvec), 0, claRed, TStrokeDash::Solid, false);
    autoscale(g, false, false);
    page.finish();
}

void TautoassocForm::filltable() {
    Tresultgrid &t = *TMSFMXGrid1;
    // A row per lag: written as it is shown or copied, from the kept
    // results, which stay while the grid shows them.
    setcelltext(t, t.colcount(), cn + 1, [c = &cvec, p = &pvec](int col, int row) -> std::string {
        if (row == 0) {
            const char *const heads[] = {"Lag", "Association", "p(no assoc.)"};
            return col < 3 ? heads[col] : "";
        }
        switch (col) {
        case 0: return std::to_string(row - 1);
        case 1: return autoassoccell((*c)[row], 5);
        case 2: return autoassoccell((*p)[row], 5);
        default: return {};
        }
    });
    t.setfixedrows(1);
}
