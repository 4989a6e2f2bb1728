#include "timeseries/crosscorrUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "frames/correlogrampage.h"
#include "frames/plotpage.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"

namespace {

// 1-based values with the lags that cannot be formed missing.
TarrayE crosscorrplotted(const std::vector<double> &v) {
    TarrayE a(static_cast<int>(v.size()) + 1);
    for (std::size_t i = 0; i < v.size(); ++i)
        a[static_cast<int>(i) + 1] = std::isnan(v[i]) ? MISSING : v[i];
    return a;
}

} // namespace

TcrosscorrForm::TcrosscorrForm(QWidget *owner)
    : Tanalysisframe(owner, divtimewindow("TcrosscorrForm"), Tanalysisdata::columns) {
    plotCombo = correlogramstyle(this, graphpanel(0), [this] { columnsplot(); });
    confCheck = check("confCheck", "p values");
    lagLabel = named(new QLabel, "lagLabel");
    graphpanel(0)->addWidget(confCheck);
    graphpanel(0)->addWidget(labelled("Positive lags:", lagLabel));
    TMSFMXGrid1 = grid(0);
    TMSFMXGrid1->setcolcount(3);
    for (int c = 0; c < 3; ++c)
        TMSFMXGrid1->setcolwidth(c, 150);
    connect(confCheck, &QCheckBox::toggled, this, [this] { columnsplot(); });
    // The lags (n^2/2 steps) show per cent done and stop on Stop.
    showpercentdone();
    offerstop();
    resize(640, 480);
}

TcrosscorrForm::~TcrosscorrForm() = default;

bool TcrosscorrForm::checkselection() {
    if (columns->columnlist.size() != 2) {
        dialogs().error("Two columns must be selected");
        return false;
    }
    if (columns->columnlist[0]->n < 5 || columns->columnlist[1]->n < 5) {
        dialogs().error("Need at least five values");
        return false;
    }
    // A column without variance correlates with nothing: every lag would
    // be NA and the plot empty.
    for (const TcolumnP &c : columns->columnlist) {
        double first = MISSING;
        bool varies = false;
        for (int i = 1; i <= c->nall && !varies; ++i)
            if (isknown(c->vec[i])) {
                if (first == MISSING)
                    first = c->vec[i];
                else
                    varies = c->vec[i] != first;
            }
        if (!varies) {
            dialogs().error("Column " + c->name + " is constant");
            return false;
        }
    }
    return true;
}

bool TcrosscorrForm::computeresults() {
    const Tcolumn &a = *columns->columnlist[0], &b = *columns->columnlist[1];
    const int lags = std::max(a.n, b.n) / 2;
    // The task reads the kept selection, which stays while the window
    // computes.
    starttask<Tcrosscorr>([a = &a, b = &b, lags](const Trunhooks &hooks) {
        return crosscorr(a->vec, b->vec, a->nall, b->nall, lags, hooks);
    },
                          [this, lags, leads = QString::fromStdString(b.name + " leads")](Tcrosscorr &r) {
                              keep(shown, std::move(r));
                              keep(cn, lags);
                              keep(computed, true);
                              columnsplot();
                              filltable();
                              lagLabel->setText(leads);
                          });
    return true;
}

void TcrosscorrForm::columnsplot() {
    if (!computed)
        return;
    Tplotpage &page = plot(0);
    const TarrayE r = crosscorrplotted(shown.r);
    grcontext &g = startcorrelogram(page, {"Correlation", &r, -cn, claBlue, claBlack}, *plotCombo);
    if (confCheck->isChecked()) {
        addlineseries(g, crosscorrplotted(shown.p), -cn, claRed, TStrokeDash::Solid, false);
        // The p values share the correlation's axis: the legend tells the
        // two curves apart.
        g.legend = true;
        g.legendstringlist.emplace(std::vector<std::string>{"Correlation", "p"});
        g.legendcolors.setlength(3);
        g.legendcolors[1] = plotCombo->currentIndex() == 2 ? claBlack : claBlue;
        g.legendcolors[2] = claRed;
    }
    autoscale(g, false, true);
    g.yscalestart = std::max(g.yscalestart, -1.0);
    g.yscaleend = std::min(g.yscaleend, 1.0);
    setscale(g);
    page.finish();
}

void TcrosscorrForm::filltable() {
    filllagtable(*TMSFMXGrid1, {"Lag", "Correlation", "p"}, -cn, {&shown.r, &shown.p});
}
