#include "fitting/abundanceUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "graph/graphcharts.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"
#include "sheet/negativecounts.h"

namespace {

const Tanalysisspec abundancespec{"abundanceForm", "Abundance distribution models", "abundance-models.html",
                                  Tanalysisdata::columns};

int positivecount(const Tcolumn &c) {
    int n = 0;
    for (int i = 1; i <= c.nall; ++i)
        if (isknown(c.vec[i]) && c.vec[i] > 0)
            ++n;
    return n;
}

} // namespace

TabundanceForm::TabundanceForm(QWidget *owner)
    : Tanalysisframe(owner, abundancespec), plot(this, "PaintBox1", 419, 380) {
    modelCombo = combo("modelCombo", {"Geometric", "Log series", "Broken stick", "Log-normal"});
    logCheck = check("logCheck", "Log scale plot");
    graphsetButton = button("graphsetButton", "Graph settings");
    auto *panel = named(new QWidget, "Panel2");
    panel->setFixedWidth(160);
    {
        auto *options = new QVBoxLayout(panel);
        options->addWidget(labelled("Model", modelCombo));
        options->addWidget(logCheck);
        for (QLabel **l : {&Label5, &Label6, &Label7, &Label8}) {
            *l = new QLabel;
            options->addWidget(*l);
        }
        Label5->setObjectName("Label5");
        Label6->setObjectName("Label6");
        Label7->setObjectName("Label7");
        Label8->setObjectName("Label8");
        options->addWidget(graphsetButton);
        options->addStretch();
    }
    abundGrid = named(new Tresultgrid, "abundGrid");
    addpage("Plot", {nullptr, nullptr, &plot}, graphpage(plot, panel));
    addpage("Numbers", {abundGrid}, abundGrid);

    addcomputecontrol(modelCombo);
    addcomputecontrol(logCheck);
    connect(modelCombo, &QComboBox::currentIndexChanged, this, [this] { columnsplot(); });
    connect(logCheck, &QCheckBox::toggled, this, [this] { columnsplot(); });
    connect(graphsetButton, &QPushButton::clicked, this, [this] { plot.showsettings(); });
    // The log series of many taxa searches every rank for seconds: its share
    // shows, and Stop keeps what is on show.
    showpercentdone();
    offerstop();
    resize(600, 444);
}

TabundanceForm::~TabundanceForm() = default;

bool TabundanceForm::checkselection() {
    if (columns->columnlist.size() != 1) {
        dialogs().error("One column must be selected");
        return false;
    }
    // Abundances are counts: zeros are left out of the ranks, but a negative
    // value is an error in the data, not an absent taxon.
    if (!countsnonnegative(*columns))
        return false;
    if (positivecount(*columns->columnlist[0]) < 2) {
        dialogs().error("More than one positive value must be given");
        return false;
    }
    return true;
}

// The ranks are replaced only by a selection that passed its checks, so a
// re-plot never mixes a refused selection's count with earlier data.
bool TabundanceForm::computeresults() {
    struct Trun {
        Tabundanceranks ranks;
        Tabundancefit fit;
    };
    const auto model = static_cast<Tabundancemodel>(modelCombo->currentIndex());
    // The task reads the kept selection, which stays while the window
    // computes.
    starttask<Trun>(
        [c = columns->columnlist[0].get(), model, logscale = logCheck->isChecked()](const Trunhooks &hooks) {
            Trun r;
            r.ranks = abundanceranks(c->vec, c->nall);
            if (r.ranks.n >= 2)
                r.fit = abundancefit(model, r.ranks, logscale, hooks);
            return r;
        },
        [this, model](Trun &r) {
            keep(ranks, std::move(r.ranks));
            draw(model, r.fit);
        });
    return true;
}

void TabundanceForm::columnsplot() {
    if (ranks.n >= 2)
        rerun();
}

void TabundanceForm::draw(Tabundancemodel model, const Tabundancefit &f) {
    if (ranks.n < 2)
        return;
    grcontext &g = plot.start([](grcontext &c) { c.axes = true; }, false);
    g.mintick = abundancemintick(model, ranks.n);
    setscale(g);
    showfit(f);
    autoscale(g, true, true);
    g.xscalestart = 0;
    if (model == Tabundancemodel::lognormal) {
        g.xscaleend = 17;
        g.mintick = 18;
    } else
        g.xscaleend = ranks.n + 1;
    setscale(g);
    plot.finish();
}

void TabundanceForm::showfit(const Tabundancefit &f) {
    grcontext &g = *plot.grc;
    g.xlabeltext = f.xtitle;
    g.ylabeltext = f.ytitle;
    QLabel *labels[] = {Label5, Label6, Label7, Label8};
    for (int i = 0; i < 4; ++i)
        if (f.labels[static_cast<std::size_t>(i)])
            labels[i]->setText(QString::fromStdString(*f.labels[static_cast<std::size_t>(i)]));
    if (f.table)
        filltable(*f.table);
    if (f.bars.length() > 0) {
        TarrayCol blue(f.bars.length(), claBlue);
        addbars(g, f.bars, 1.0, 1, 1, blue, false);
        addpolyline(g, f.curvex, f.curvey, 1, claRed, TStrokeDash::Solid, false);
    }
    for (const auto &l : f.lines)
        addline(g, l[0], l[1], l[2], l[3], 1, claRed, TStrokeDash::Solid, -1);
    if (f.pointx.length() > 0)
        addsymbolpoints(g, f.pointx, f.pointy, 1, columns->rowsymbols, columns->rowcolors, false);
}

void TabundanceForm::filltable(const std::vector<std::array<std::string, 3>> &rows) {
    Tresultgrid &t = *abundGrid;
    t.setUpdatesEnabled(false);
    t.clearcells();
    t.setcolcount(3);
    t.setrowcount(static_cast<int>(rows.size()));
    for (int c = 0; c < 3; ++c)
        t.setcolwidth(c, 100);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        t.setrowheight(static_cast<int>(r), 20);
        for (int c = 0; c < 3; ++c)
            t.setcells(c, static_cast<int>(r), rows[r][static_cast<std::size_t>(c)]);
    }
    t.setUpdatesEnabled(true);
}
