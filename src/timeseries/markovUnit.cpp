#include "timeseries/markovUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"

TmarkovForm::TmarkovForm(QWidget *owner)
    : Tanalysisframe(owner, divtimewindow("TmarkovForm"), Tanalysisdata::columns) {
    matrixCombo = combo("matrixCombo", {"Transition frequencies", "Transition probabilities", "Expected frequencies",
                                        "Expected probabilities"});
    embedCheck = check("embedCheck", "Embedded (no repeats)");
    chi2Label = named(new QLabel, "chi2Label");
    pLabel = named(new QLabel, "pLabel");
    // The grid fills the window beside the right-hand panel.
    TMSFMXGrid1 = grid(0);
    body()->removeWidget(TMSFMXGrid1);
    auto *row = new QHBoxLayout;
    row->addWidget(TMSFMXGrid1, 1);
    auto *panel = new QVBoxLayout;
    panel->addWidget(labelled("Matrix", matrixCombo));
    panel->addWidget(embedCheck);
    auto *figures = new QGridLayout;
    figures->addWidget(new QLabel("chi2:"), 0, 0);
    figures->addWidget(chi2Label, 0, 1);
    figures->addWidget(new QLabel("p:"), 1, 0);
    figures->addWidget(pLabel, 1, 1);
    panel->addLayout(figures);
    panel->addStretch();
    row->addLayout(panel);
    body()->addLayout(row, 1);
    connect(matrixCombo, &QComboBox::currentIndexChanged, this, [this] { fillgrid(); });
    // Embedding tests again, held while the window computes.
    addcomputecontrol(embedCheck);
    connect(embedCheck, &QCheckBox::toggled, this, [this] {
        if (computed)
            rerun();
    });
    // The rounds of an embedded chain of some thousands of states take
    // seconds: their share shows, and Stop keeps what is on show.
    showpercentdone();
    offerstop();
    resize(560, 400);
}

TmarkovForm::~TmarkovForm() = default;

// The states are sorted and the transitions counted in the task: at 10^6
// values that holds this thread for a noticeable moment.
bool TmarkovForm::checkselection() { return true; }

bool TmarkovForm::computeresults() {
    // The task reads the kept selection, which stays while the window
    // computes.
    starttask<Tshown>(
        [c = columns.get(), embedded = embedCheck->isChecked()](const Trunhooks &hooks) {
            Tshown s;
            s.error = markovcount(*c, s.counts);
            if (s.error == Tmarkoverror::none)
                s.test = markovtest(s.counts, embedded, hooks);
            return s;
        },
        [this](Tshown &r) {
            if (r.error != Tmarkoverror::none) {
                dialogs().error(r.error == Tmarkoverror::memory ? markovrefusal(r.counts.nsyms)
                                                                : std::string(markovmessage(r.error)));
                // A window without results hides again; an open one keeps them.
                refuseselection();
                return;
            }
            keep(shown, std::move(r));
            keep(computed, true);
            const Tmarkovtest &test = shown.test;
            chi2Label->setText(qs(floattostrg(test.chi2, 4).c_str()));
            // Without degrees of freedom there is no test.
            pLabel->setText(std::isnan(test.p) ? QString("-") : qs(floattostrg(test.p, 4).c_str()));
            fillgrid();
        });
    return true;
}

void TmarkovForm::fillgrid() {
    if (!computed)
        return;
    const Tmarkovcounts &counts = shown.counts;
    const Tmarkovtest &test = shown.test;
    const int s = counts.nsyms;
    const int which = matrixCombo->currentIndex();
    const TarrayDD &m = which == 0 ? counts.obsfreq : which == 1 ? counts.obsprob : which == 2 ? test.expfreq : test.expprob;
    const int digits = which == 0 ? 15 : 4;
    Tresultgrid &g = *TMSFMXGrid1;
    g.setUpdatesEnabled(false);
    g.clearcells();
    g.setcolcount(s + 1);
    g.setrowcount(s + 1);
    g.setfixedrows(1);
    for (int i = 1; i <= s; ++i) {
        const std::string state = floattostrg(counts.states[static_cast<std::size_t>(i - 1)], 15);
        g.setcells(i, 0, state);
        g.setcells(0, i, state);
        for (int j = 1; j <= s; ++j)
            g.setcells(j, i, resulttext(m[i][j], digits));
    }
    g.setUpdatesEnabled(true);
}
