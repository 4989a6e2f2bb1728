#include "morphometrics/landlinregframe.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <memory>

#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "graph/graphtexts.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"
#include "sheet/extraction.h"

namespace {

// Digits of the labels and tables.
constexpr int landlinregframedigits = 5;

// A caption with the label that shows its value.
QHBoxLayout *valuerow(const char *caption, QLabel *&value, const char *name) {
    value = named(new QLabel, name);
    return buttonrow({new QLabel(qs(caption)), value});
}

} // namespace

Tlandlinregframe::Tlandlinregframe(QWidget *owner, const Tanalysisspec &spec, int dim)
    : Tanalysisframe(owner, spec), plot1(this, "PaintBox1", 381, 346), dim_(dim) {
    // Plot.
    varCombo = named(new QComboBox, "varCombo");
    labelsCheck = check("labelsCheck", "Labels");
    graphsetButton = button("graphsetButton", "Graph settings");
    plotpanel_ = new QWidget;
    QVBoxLayout *options =
        controlpanel({labelled("Variate", varCombo), labelsCheck, valuerow("Slope a:", slopeLabel, "slopeLabel"),
                      valuerow("Intercept b:", intLabel, "intLabel"), valuerow("Stderr a:", erraLabel, "erraLabel"),
                      valuerow("Stderr b:", errbLabel, "errbLabel"), valuerow("r:", rLabel, "rLabel"),
                      valuerow("p(uncorr.):", pLabel, "pLabel"), graphsetButton});
    options->addStretch();
    plotpanel_->setLayout(options);

    // Statistics.
    stat_HTMLText = named(new Treporttext, "stat_HTMLText");

    // Numbers.
    gridCombo = combo("gridCombo", {"Slopes and intercepts", "Residuals", "Predictions"});
    TMSFMXGrid1 = named(new Tresultgrid, "TMSFMXGrid1");
    TMSFMXGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    numbers_ = new QWidget;
    auto *column = new QVBoxLayout(numbers_);
    column->addWidget(gridCombo, 0, Qt::AlignLeft);
    column->addWidget(TMSFMXGrid1, 1);

    // Every option only redraws; none of them while a computation runs.
    connect(varCombo, &QComboBox::currentIndexChanged, this, [this] { columnsplot(); });
    connect(labelsCheck, &QCheckBox::toggled, this, [this] { columnsplot(); });
    connect(gridCombo, &QComboBox::currentIndexChanged, this, [this] { filltable(); });
    connect(graphsetButton, &QPushButton::clicked, this, [this] { plot1.showsettings(); });
    // The computation says how far it is through the coordinates, and Stop
    // ends it.
    showpercentdone();
    offerstop();
}

Tlandlinregframe::~Tlandlinregframe() = default;

void Tlandlinregframe::placepages(QWidget *deformpage, const Tcopysource &deformcopy) {
    addpage("Plot", {nullptr, nullptr, &plot1}, graphpage(plot1, plotpanel_));
    addpage("Statistics", {nullptr, stat_HTMLText}, stat_HTMLText);
    addpage("Numbers", {TMSFMXGrid1}, numbers_);
    addpage("Deformations", deformcopy, deformpage);
    resize(640, 480);
}

bool Tlandlinregframe::checkselection() { return landlinregcheck(*orgarr, dim_); }

bool Tlandlinregframe::computeresults() {
    // The Deformations page's controls that unheard names are not heard
    // until the new result stands there (the score box's new range and
    // value among them), from now to the hand-back.
    std::vector<std::unique_ptr<QSignalBlocker>> quiet;
    for (QObject *o : unheard())
        quiet.push_back(std::make_unique<QSignalBlocker>(o));
    quiet_ = std::move(quiet);
    computing_ = true;
    // The task reads the kept selection, which stays while the window
    // computes.
    try {
        starttask<Tlandlinregresult>(
            [a = orgarr.get(), dim = dim_](const Trunhooks &hooks) { return landlinregcompute(*a, hooks, dim); },
            [this](Tlandlinregresult &fresh) { showresult(fresh); });
    } catch (...) {
        taskended();
        throw;
    }
    return true;
}

void Tlandlinregframe::taskended() {
    quiet_.clear();
    computing_ = false;
}

void Tlandlinregframe::showresult(Tlandlinregresult &fresh) {
    // The options draw the result shown from here on.
    computing_ = false;
    // A refused computation has said why: the earlier selection and result
    // stay.
    if (!fresh.ok) {
        refuseselection();
        return;
    }
    {
        const Tlandlinregscorebox box = landlinregscorebox(fresh.minsco, fresh.maxsco);
        scoreSpin->setRange(box.min, box.max);
        scoreSpin->setSingleStep(box.step);
        scoreSpin->setValue(box.value);
        keep(result, std::move(fresh));
        keep(computed, true);
        // The coordinates in "Variate" (the first chosen, without a redraw)
        // and the independent variable's name over the score box.
        {
            const QSignalBlocker block(varCombo);
            varCombo->clear();
            for (int j = 2; j <= orgarr->numcolumns; ++j)
                varCombo->addItem(qs(nameat(orgarr->colnames, j).c_str()));
            varCombo->setCurrentIndex(0);
        }
        indvarLabel->setText(qs(nameat(orgarr->colnames, 1).c_str()));
        deformationrun();
    }
    stat_HTMLText->settext(landlinregreport(result));
    columnsplot();
    filltable();
}

void Tlandlinregframe::columnsplot() {
    if (!drawable())
        return;
    const int c = varCombo->currentIndex() + 1;
    if (c < 1 || c > result.m)
        return;
    const Tmyarray &data = *orgarr;
    grcontext &g = plot1.start([](grcontext &ctx) { ctx.axes = true; });
    // The labels beside the plot: slope, intercept, their errors, r and p.
    const double values[] = {result.slopes[c],        result.intercepts[c], result.errslopes[c],
                             result.errintercepts[c], result.rs[c],         result.ps[c]};
    QLabel *const labels[] = {slopeLabel, intLabel, erraLabel, errbLabel, rLabel, pLabel};
    for (int i = 0; i < 6; ++i)
        labels[i]->setText(qs(resulttext(values[i], landlinregframedigits).c_str()));
    // The coordinate against the variable, axis titles their column names,
    // the fitted line in red over the observed range, each row's symbol, and
    // the row names in blue (shown with "Labels").
    g.xlabeltext = nameat(data.colnames, 1);
    g.ylabeltext = nameat(data.colnames, c + 1);
    setscale(g);
    const double b = result.slopes[c], a = result.intercepts[c];
    addline(g, result.minsco, a + b * result.minsco, result.maxsco, a + b * result.maxsco, 1, claRed,
            TStrokeDash::Solid, -1);
    const int n = result.n;
    TarrayE x(n + 1), y(n + 1);
    for (int i = 1; i <= n; ++i) {
        x[i] = result.arr[i][1];
        y[i] = result.arr[i][c + 1];
    }
    addsymbolpoints(g, x, y, 1, data.rowsymbols, data.rowcolors, false);
    addpointlabels(g, x, y, claBlue, data.rownames, labelsCheck->isChecked(), false);
    autoscale(g, true, true);
    plot1.finish();
}

// Coefficients: a row per coordinate with slope, its error, intercept, its
// error, r and p; residuals or predictions: a row per specimen, the
// independent variable first ("?" and an empty row where it was missing).
void Tlandlinregframe::filltable() {
    if (!drawable())
        return;
    Tresultgrid &t = *TMSFMXGrid1;
    const Tmyarray &data = *orgarr;
    const int n = result.n, m = result.m, N = m + 1;
    t.setUpdatesEnabled(false);
    t.clearcells();
    t.setfixedrows(1);
    t.setfixedcols(0);
    if (gridCombo->currentIndex() == 0) {
        t.setcolcount(7);
        t.setrowcount(N);
        const char *const heads[] = {"Variable", "Slope", "Error", "Intercept", "Error", "r", "p"};
        for (int col = 0; col < 7; ++col)
            t.setcells(col, 0, heads[col]);
        for (int c = 1; c <= m; ++c) {
            t.setcells(0, c, nameat(data.colnames, c + 1));
            const double values[] = {result.slopes[c], result.errslopes[c], result.intercepts[c],
                                     result.errintercepts[c], result.rs[c], result.ps[c]};
            for (int col = 1; col <= 6; ++col)
                t.setcells(col, c, resulttext(values[col - 1], landlinregframedigits));
        }
    } else {
        // A row per specimen: written as it is shown or copied, from the
        // kept results, which stay while the grid shows them. The names and
        // which rows were missing are copied: a new selection replaces the
        // kept one while the grid still shows these results.
        const bool residuals = gridCombo->currentIndex() == 1;
        std::vector<std::string> heads(static_cast<std::size_t>(N));
        for (int j = 1; j <= N; ++j)
            heads[static_cast<std::size_t>(j - 1)] = nameat(data.colnames, j);
        std::vector<bool> known(static_cast<std::size_t>(n));
        for (int i = 1; i <= n; ++i)
            known[static_cast<std::size_t>(i - 1)] = isknown(data.arr[i][1]);
        setcelltext(t, N, n + 1,
                    [s = &result, residuals, heads = std::move(heads), known = std::move(known)](int c,
                                                                                                int i) -> std::string {
                        if (i == 0)
                            return heads[static_cast<std::size_t>(c)];
                        // A row whose variable was missing was fitted with
                        // its mean: it has no prediction of its own.
                        if (!known[static_cast<std::size_t>(i - 1)])
                            return c == 0 ? "?" : "";
                        const double x = s->arr[i][1];
                        if (c == 0)
                            return resulttext(x, landlinregframedigits);
                        const double fitted = landlinregpredict(*s, c, x);
                        return resulttext(residuals ? s->arr[i][c + 1] - fitted : fitted, landlinregframedigits);
                    });
        t.setfixedrows(1);
        t.setfixedcols(0);
    }
    t.setUpdatesEnabled(true);
}
