/*
 * Shows the SIMPER table beside its settings. The group lists are filled from the selection;
 * computeresults turns the controls into options, runs simpercompute in a task and has the result
 * passed to filltable. List positions stand for numbers throughout, so the items of the combo
 * boxes must keep the order of the group numbers and of the measure cases in simpercompute.
 */
#include "multivariate/simperUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "multivariate/simper.h"
#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec simperspec{"simperForm", "SIMPER", "simper.html", Tanalysisdata::array};

} // namespace

TsimperForm::TsimperForm(QWidget *owner) : Tanalysisframe(owner, simperspec) {
    simperGrid = named(new Tresultgrid, "simperGrid");
    // Four columns for the taxon and its shares and two for group means; filltable sets the count
    // again for each result.
    simperGrid->setcolcount(6);
    Label19 = named(new QLabel(qs("Group 1")), "Label19");
    groupCombo1 = named(new QComboBox, "groupCombo1");
    Label1 = named(new QLabel(qs("Group 2")), "Label1");
    groupCombo2 = named(new QComboBox, "groupCombo2");
    poolCheck = check("poolCheck", "Or pool all groups");
    Label2 = named(new QLabel(qs("Distance/similarity measure")), "Label2");
    distCombo = named(new QComboBox, "distCombo");
    for (const char *m : simpermeasures)
        distCombo->addItem(qs(m));
    recomputeButton = button("recomputeButton", "Recompute");
    Label3 = named(new QLabel(qs("Overall average dissimilarity:")), "Label3");
    deltaLabel = named(new QLabel, "deltaLabel");
    {
        auto *panel = new QVBoxLayout;
        for (QWidget *w : std::initializer_list<QWidget *>{Label19, groupCombo1, Label1, groupCombo2, poolCheck, Label2,
                                                           distCombo, recomputeButton, Label3, deltaLabel})
            panel->addWidget(w);
        panel->addStretch();
        auto *side = new QWidget;
        side->setLayout(panel);
        side->setFixedWidth(200);
        auto *row = new QHBoxLayout;
        row->addWidget(simperGrid, 1);
        row->addWidget(side);
        body()->addLayout(row, 1);
    }
    setcopysource({simperGrid});
    addcomputecontrol(recomputeButton);
    // The pairs of two large groups take minutes: their share shows, and
    // Stop leaves the earlier table.
    showpercentdone();
    offerstop();
    resize(769, 414);
    connect(recomputeButton, &QPushButton::clicked, this, &TsimperForm::recomputeButtonClick);
}

TsimperForm::~TsimperForm() = default;

bool TsimperForm::checkselection() { return simpercheck(*arr); }

// Both lists hold the groups; the first two are compared again.
void TsimperForm::selectiontaken() {
    // Cleared first, or the groups of the earlier selection would stay in front of the new ones.
    for (QComboBox *c : {groupCombo1, groupCombo2}) {
        c->clear();
        for (const std::string &name : arr->group1names)
            c->addItem(QString::fromStdString(name));
    }
    groupCombo1->setCurrentIndex(0);
    // Position 1 exists because simpercheck refuses a selection with fewer than two groups.
    groupCombo2->setCurrentIndex(1);
}

// A click while a computation runs, or before there is a selection, does nothing.
void TsimperForm::recomputeButtonClick() {
    if (!processing && arr)
        compute();
}

bool TsimperForm::computeresults() {
    Tsimperoptions o;
    // currentIndex is -1 when nothing is chosen, which falls back to Bray-Curtis.
    o.measure = std::max(distCombo->currentIndex(), 0);
    o.pool = poolCheck->isChecked();
    o.g1 = groupCombo1->currentIndex() + 1;
    o.g2 = groupCombo2->currentIndex() + 1;
    // simpercompute has the same test, but here the message comes before a task is started.
    if (!o.pool && o.g1 == o.g2) {
        dialogs().error("Please select two different groups");
        return false; // the table stays as it was
    }
    // The task reads the kept selection, which stays while the window
    // computes.
    starttask<Tsimperresult>(
        [a = arr.get(), o](const Trunhooks &hooks) {
            // o is a copy, so changing the controls during the run does not affect it, while a
            // points to the window's own selection.
            Tsimperresult r;
            simpercompute(*a, o, r, hooks);
            return r;
        },
        [this](Tsimperresult &r) { filltable(r); });
    return true;
}

void TsimperForm::filltable(const Tsimperresult &r) {
    const int n = arr->numcolumns;
    const int groups = static_cast<int>(r.groups.size());
    Tresultgrid &g = *simperGrid;
    // The grid is sized before a cell is written: 5 pooled groups over 30 taxa give 9 columns and
    // 31 rows, heading included.
    g.setcolcount(4 + groups);
    g.setrowcount(n + 1);
    g.setfixedcols(0);
    g.setfixedrows(1);
    for (int c = 0; c < 4 + groups; ++c)
        g.setcolwidth(c, 90);
    g.clearcells();
    g.setcells(0, 0, "Taxon");
    g.setcells(1, 0, "Av. dissim");
    g.setcells(2, 0, "Contrib. %");
    g.setcells(3, 0, "Cumulative %");
    for (int k = 0; k < groups; ++k)
        g.setcells(4 + k, 0, "Mean " + nameat(arr->group1names, r.groups[static_cast<std::size_t>(k)]));
    // rank is the grid row below the heading, while r.rows counts from 0.
    for (int rank = 1; rank <= n; ++rank) {
        const Tsimperrow &row = r.rows[static_cast<std::size_t>(rank - 1)];
        g.setcells(0, rank, nameat(arr->colnames, row.taxon));
        g.setcells(1, rank, resulttext(row.contribution, 4));
        g.setcells(2, rank, resulttext(row.percent, 4));
        g.setcells(3, rank, resulttext(row.cumulative, 4));
        for (int k = 0; k < groups; ++k)
            g.setcells(4 + k, rank, resulttext(row.means[static_cast<std::size_t>(k)], 3));
    }
    // In the measure's own unit: per cent for Bray-Curtis, a squared distance for Euclidean.
    deltaLabel->setText(QString::fromStdString(resulttext(r.delta, 4)));
}
