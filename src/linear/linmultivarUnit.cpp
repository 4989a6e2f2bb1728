/*
 * Fits a separate straight line of each later column on the first one, tests them together, and
 * shows the outcome as a plot, a report and a choice of tables. checkselection fills filled_, the
 * task started by computeresults reads it, and showresults moves the outcome into result and
 * copies the data into values. From then on columnsplot and filltable redraw from those kept
 * members whenever a control changes, without fitting again. Both do nothing until computed is
 * true, and the controls leave them alone while a new selection is pending.
 */
#include "linear/linmultivarUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

#include "graph/graphlines.h"
#include "linear/linearformat.h"
#include "frames/scoreplot.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"

namespace {

// Drops any fraction, for a count that is held as a double. Only df1 is written this way; df2 goes
// through fitnumber, which leaves room for decimals.
std::string linmultivarwhole(double x) { return std::to_string(static_cast<long long>(x)); }

const Tanalysisspec multivarspec{"linmultivarForm", "Multivariate linear regression (1 independent, n dependent)",
                                 "linearmod-1indep.html", Tanalysisdata::array};

} // namespace

TlinmultivarForm::TlinmultivarForm(QWidget *owner)
    : Tanalysisframe(owner, multivarspec), plot(this, "PaintBox1", 376, 345) {
    auto *plotPage = new QWidget;
    varCombo = named(new QComboBox, "varCombo");
    labelsCheck = check("labelsCheck", "Labels");
    slopeLabel = named(new QLabel, "slopeLabel");
    intLabel = named(new QLabel, "intLabel");
    erraLabel = named(new QLabel, "erraLabel");
    errbLabel = named(new QLabel, "errbLabel");
    rLabel = named(new QLabel, "rLabel");
    pLabel = named(new QLabel, "pLabel");
    graphsetButton = button("graphsetButton", "Graph settings");
    {
        auto *panel = new QVBoxLayout;
        panel->addWidget(labelled("Variate", varCombo));
        panel->addWidget(labelsCheck);
        auto *values = new QFormLayout;
        values->addRow("Slope a:", slopeLabel);
        values->addRow("Intercept b:", intLabel);
        values->addRow("Stderr a:", erraLabel);
        values->addRow("Stderr b:", errbLabel);
        values->addRow("r:", rLabel);
        values->addRow("p(uncorr.):", pLabel);
        panel->addLayout(values);
        panel->addWidget(graphsetButton);
        panel->addStretch();
        auto *row = new QHBoxLayout(plotPage);
        row->addWidget(plot.paintbox, 1);
        row->addLayout(panel);
    }
    stat_HTMLText = named(new Treporttext, "stat_HTMLText");
    auto *numbers = new QWidget;
    // The order of these entries is a contract with filltable: index 0 is the coefficient table, 1
    // the residuals, and any other index is taken as predictions.
    gridCombo = combo("gridCombo", {"Slopes and intercepts", "Residuals", "Predictions"});
    TMSFMXGrid1 = named(new Tresultgrid, "TMSFMXGrid1");
    {
        auto *col = new QVBoxLayout(numbers);
        col->addWidget(gridCombo);
        col->addWidget(TMSFMXGrid1, 1);
    }
    addpage("Plot", {nullptr, nullptr, &plot}, plotPage);
    addpage("Statistics", {nullptr, stat_HTMLText}, stat_HTMLText);
    addpage("Numbers", {TMSFMXGrid1}, numbers);
    // A new selection waiting for its regression has none of its own.
    connect(gridCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (!selectionpending())
            filltable();
    });
    connect(varCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (!selectionpending())
            columnsplot();
    });
    connect(labelsCheck, &QCheckBox::toggled, this, [this] {
        if (!selectionpending())
            columnsplot();
    });
    connect(graphsetButton, &QPushButton::clicked, this, [this] { plot.showsettings(); });
    // The lines and products of 10^6 rows take seconds: their share shows,
    // and Stop keeps what is on show.
    showpercentdone();
    offerstop();
    resize(547, 409);
}

bool TlinmultivarForm::checkselection() {
    // A line uses up two degrees of freedom and the error terms divide by M - 2, so 3 rows are the
    // least that leave one. The second column is the first variate.
    if (arr->numrows < 3 || arr->numcolumns < 2) {
        dialogs().error("At least 3 rows and 2 columns required");
        return false;
    }
    return filledcopy(*arr, filled_);
}

// The task gets a pointer to filled_ but the row and column counts by value. The result comes back
// as a non-const reference so that showresults can move its vectors out instead of copying them.
bool TlinmultivarForm::computeresults() {
    // The task reads the filled values, which stay while the window
    // computes.
    starttask<Tmultivarresult>(
        [x = &filled_, M = arr->numrows, N = arr->numcolumns](const Trunhooks &hooks) {
            return multivarregression(*x, M, N, hooks);
        },
        [this](Tmultivarresult &r) {
            if (!r.ok) {
                refuseselection(); // its message shown
                return;
            }
            showresults(r);
        });
    return true;
}

void TlinmultivarForm::showresults(Tmultivarresult &r) {
    const int N = arr->numcolumns;
    // r is moved from here on, so everything below reads the member result. values gets its own
    // copy because the next checkselection writes into filled_ while the plot and tables still
    // show this fit.
    keep(result, std::move(r));
    keep(values, filled_);
    std::string t = fillednote(*arr, false) + "<b>Overall statistics</b><br>";
    auto line = [&](const std::string &label, const std::string &value) { t += label + ind(100) + value + "<br>"; };
    line("<b><i>R</i><sup>2</sup>:</b>", fitnumber(result.R2, 4));
    line("<b>MSE:</b>", fitnumber(result.MSE, 4) + "<br>");
    t += "<b>MANOVA</b><br>";
    const Twilksresult &w = result.wilks;
    // Three outcomes: no lambda at all, lambda without its F test, or the full test. testran is
    // false when a variate is constant or there are fewer than P + 2 rows for P variates: 4
    // variates on 5 rows fail (6 needed), yet R2 and MSE above are still reported.
    if (!result.testran || w.status == Twilksstatus::nolambda) {
        t += "<b>FAILED</b><br>";
    } else {
        line("<b>Wilks\u00b4 lambda:</b>", fitnumber(w.lambda, 4));
        if (w.status == Twilksstatus::lambdaonly) {
            t += "<b>FAILED</b><br>";
        } else {
            line("<b><i>F</i>:</b>", fitnumber(w.F, 4));
            line("<b>df1:</b>", linmultivarwhole(w.df1));
            line("<b>df2:</b>", fitnumber(w.df2, 4));
            line("<b><i>p</i>(regr):</b>", fitnumber(w.p, 4));
        }
    }
    {
        // Clearing and refilling the list changes its current index, which would call columnsplot
        // on a half-built list. The signals stay blocked until the first variate is selected, and
        // the plot is then drawn once below.
        const QSignalBlocker block(varCombo);
        varCombo->clear();
        for (int j = 2; j <= N; ++j)
            varCombo->addItem(QString::fromStdString(nameat(arr->colnames, j)));
        varCombo->setCurrentIndex(0);
    }
    // Must come after result and values are in place and before the two calls below, which return
    // at once while it is false.
    keep(computed, true);
    columnsplot();
    filltable();
    stat_HTMLText->settext(t);
}

void TlinmultivarForm::columnsplot() {
    if (!computed || !arr)
        return;
    // v counts variates from 1, one ahead of the list index; an empty list has index -1, so v = 0
    // and nothing is drawn. The third entry (index 2) gives v = 3: data column v + 1 = 4 and
    // element j = 2 of the result vectors.
    const int v = varCombo->currentIndex() + 1, M = arr->numrows;
    if (v < 1)
        return;
    const std::string xtitle = nameat(arr->colnames, 1), ytitle = nameat(arr->colnames, v + 1);
    grcontext &g = plot.start([](grcontext &c) { c.axes = true; });
    const auto j = static_cast<std::size_t>(v - 1);
    slopeLabel->setText(QString::fromStdString(fitnumber(result.slopes[j], 5)));
    intLabel->setText(QString::fromStdString(fitnumber(result.intercepts[j], 5)));
    erraLabel->setText(QString::fromStdString(fitnumber(result.errslopes[j], 5)));
    errbLabel->setText(QString::fromStdString(fitnumber(result.errintercepts[j], 5)));
    rLabel->setText(QString::fromStdString(fitnumber(result.rs[j], 5)));
    pLabel->setText(QString::fromStdString(fitnumber(result.ps[j], 5)));
    TarrayE xs(M + 1), ys(M + 1);
    // The range of x starts from row 1, which exists because checkselection demands 3 rows. It
    // sets the two ends of the fitted line, so the line does not run beyond the data.
    double lo = values[1][1], hi = values[1][1];
    for (int i = 1; i <= M; ++i) {
        xs[i] = values[i][1];
        ys[i] = values[i][v + 1];
        lo = std::min(lo, xs[i]);
        hi = std::max(hi, xs[i]);
    }
    const double a = result.slopes[j], b = result.intercepts[j];
    Tscoreoverlays o;
    o.rowlabels = labelsCheck->isChecked();
    // The drawing function holds copies of the ends and coefficients. With a = 2, b = 1, lo = 0
    // and hi = 5 it draws from (0, 1) to (5, 11).
    scoreplot(g, *arr, xs, ys, xtitle, ytitle, o,
              [=](grcontext &c) { addline(c, lo, b + a * lo, hi, b + a * hi, 1, claRed, TStrokeDash::Solid, -1); });
    plot.finish();
}

void TlinmultivarForm::filltable() {
    if (!computed || !arr)
        return;
    const int M = arr->numrows, N = arr->numcolumns;
    Tresultgrid &g = *TMSFMXGrid1;
    g.setfixedrows(1);
    g.setfixedcols(0);
    if (gridCombo->currentIndex() == 0) {
        g.setcolcount(7);
        // A heading plus N - 1 variates makes N rows, so row j belongs to data column j + 1 and to
        // element j - 1 of the result vectors.
        g.setrowcount(N);
        g.clearcells();
        const char *heads[] = {"Variable", "Slope", "Error", "Intercept", "Error", "r", "p"};
        for (int c = 0; c < 7; ++c)
            g.setcells(c, 0, heads[c]);
        for (int j = 1; j < N; ++j) {
            const auto k = static_cast<std::size_t>(j - 1);
            g.setcells(0, j, nameat(arr->colnames, j + 1));
            // Same order as the headings from "Slope" on; change both together, or values land
            // under the wrong title.
            const double cells[] = {result.slopes[k], result.errslopes[k], result.intercepts[k],
                                    result.errintercepts[k], result.rs[k], result.ps[k]};
            for (int c = 0; c < 6; ++c)
                g.setcells(c + 1, j, fitnumber(cells[c], 5));
        }
        return;
    }
    // A row per data row: written as it is shown or copied, from the kept
    // results, which stay while the grid shows them. The names and which
    // rows were missing are copied: a new selection replaces the kept one
    // while the grid still shows these results.
    const bool residuals = gridCombo->currentIndex() == 1;
    // Indexed by grid column: 0 is x, and j from 1 up is the variate in data column j + 1.
    std::vector<std::string> heads(static_cast<std::size_t>(N));
    for (int c = 0; c < N; ++c)
        heads[static_cast<std::size_t>(c)] = nameat(arr->colnames, c + 1);
    std::vector<bool> known(static_cast<std::size_t>(M));
    for (int i = 1; i <= M; ++i)
        known[static_cast<std::size_t>(i - 1)] = isknown(arr->arr[i][1]);
    // The grid takes a function instead of strings, called with column j and row i, both from 0.
    // It points into the members result and values, so they must not be emptied or resized while
    // this table is shown; row 0 is the heading, hence M + 1 rows.
    setcelltext(g, N, M + 1,
                [s = &result, v = &values, residuals, heads = std::move(heads),
                 known = std::move(known)](int j, int i) -> std::string {
                    if (i == 0)
                        return heads[static_cast<std::size_t>(j)];
                    // A missing x was fitted at its column's mean; its row
                    // shows "?".
                    if (!known[static_cast<std::size_t>(i - 1)])
                        return j == 0 ? "?" : "";
                    const double x = (*v)[i][1];
                    if (j == 0)
                        return fitnumber(x, 5);
                    const auto k = static_cast<std::size_t>(j - 1);
                    // Fitted value on the variate's line. With intercept 1, slope 2 and x = 3 it
                    // is 7; an observed 7.5 then shows 0.5 as residual, observed minus fitted.
                    const double pred = s->intercepts[k] + s->slopes[k] * x;
                    return fitnumber(residuals ? (*v)[i][j + 1] - pred : pred, 5);
                });
    g.setfixedrows(1);
    g.setfixedcols(0);
}

