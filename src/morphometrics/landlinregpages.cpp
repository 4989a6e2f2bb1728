/*
 * Builds the controls and two panels of a landmark regression window and fills them from a
 * computed result. landlinregpages must run first, since it creates the widgets that
 * landlinreglabels and landlinregvariates then write to. runlandlinreg does the computation with a
 * progress bar and hands a successful result to the caller's settle. The label, scatter and table
 * functions only read that result together with the selection it came from, so the two must match.
 */
#include "morphometrics/landlinregpages.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "frames/analysisframe.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "graph/graphtexts.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"
#include "sheet/extraction.h"

namespace {

constexpr TAlphaColor bluecolour = 0xFF0000FFu;
constexpr TAlphaColor redcolour = 0xFFFF0000u;
constexpr int digits = 5;

// A caption with the label that shows its value.
QHBoxLayout *valuerow(const char *caption, QLabel *&value, const char *name) {
    // value is a reference, so this line also sets the caller's pointer, through which the label
    // is filled later.
    value = named(new QLabel, name);
    return buttonrow({new QLabel(qs(caption)), value});
}

} // namespace

// c is const, yet its members are assigned: the new widgets reach the caller's own pointers. Both
// returned panels are created without a parent, so the caller has to place them in a window that
// will own them.
Tlandlinregpages landlinregpages(const Tlandlinregcontrols &c) {
    Tlandlinregpages p;
    c.varCombo = named(new QComboBox, "varCombo");
    c.labelsCheck = check("labelsCheck", "Labels");
    c.graphsetButton = button("graphsetButton", "Graph settings");
    p.plotpanel = new QWidget;
    QVBoxLayout *options = controlpanel({labelled("Variate", c.varCombo), c.labelsCheck,
                                         valuerow("Slope a:", c.slopeLabel, "slopeLabel"),
                                         valuerow("Intercept b:", c.intLabel, "intLabel"),
                                         valuerow("Stderr a:", c.erraLabel, "erraLabel"),
                                         valuerow("Stderr b:", c.errbLabel, "errbLabel"),
                                         valuerow("r:", c.rLabel, "rLabel"),
                                         valuerow("p(uncorr.):", c.pLabel, "pLabel"), c.graphsetButton});
    options->addStretch();
    p.plotpanel->setLayout(options);

    c.stat_HTMLText = named(new Treporttext, "stat_HTMLText");

    c.gridCombo = combo("gridCombo", {"Slopes and intercepts", "Residuals", "Predictions"});
    c.TMSFMXGrid1 = named(new Tresultgrid, "TMSFMXGrid1");
    c.TMSFMXGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    p.numbers = new QWidget;
    auto *column = new QVBoxLayout(p.numbers);
    column->addWidget(c.gridCombo, 0, Qt::AlignLeft);
    column->addWidget(c.TMSFMXGrid1, 1);
    return p;
}

// c1 is a coordinate from 1 to m. The two arrays are paired by position, so a change of order in
// one needs the same change in the other.
void landlinreglabels(const Tlandlinregcontrols &c, const Tlandlinregresult &result, int c1) {
    const double values[] = {result.slopes[c1],      result.intercepts[c1], result.errslopes[c1],
                             result.errintercepts[c1], result.rs[c1],         result.ps[c1]};
    QLabel *const labels[] = {c.slopeLabel, c.intLabel, c.erraLabel, c.errbLabel, c.rLabel, c.pLabel};
    for (int i = 0; i < 6; ++i)
        labels[i]->setText(qs(resulttext(values[i], digits).c_str()));
}

void landlinregscatter(grcontext &g, const Tlandlinregresult &result, const Tmyarray &data, int c, bool labels) {
    g.xlabeltext = nameat(data.colnames, 1);
    g.ylabeltext = nameat(data.colnames, c + 1);
    setscale(g);
    // Here b is the slope and a the intercept, the reverse of the panel's captions "Slope a" and
    // "Intercept b".
    const double b = result.slopes[c], a = result.intercepts[c];
    addline(g, result.minsco, a + b * result.minsco, result.maxsco, a + b * result.maxsco, 1, redcolour,
            TStrokeDash::Solid, -1);
    const int n = result.n;
    TarrayE x(n + 1), y(n + 1);
    for (int i = 1; i <= n; ++i) {
        x[i] = result.arr[i][1];
        // Column 1 holds the independent variable, so coordinate c lies in column c + 1:
        // coordinate 3 is read from column 4. Missing cells are drawn at their column's mean,
        // which arr already holds.
        y[i] = result.arr[i][c + 1];
    }
    addsymbolpoints(g, x, y, 1, data.rowsymbols, data.rowcolors, false);
    addpointlabels(g, x, y, bluecolour, data.rownames, labels, false);
    autoscale(g, true, true);
}

void landlinregtable(Tresultgrid &t, const Tlandlinregresult &result, const Tmyarray &data, Tlandlinregtable which) {
    // N serves both layouts: with m = 4 the coefficients take 5 rows (heads and 4 coordinates),
    // the other tables 5 columns (the variable and 4 coordinates).
    const int n = result.n, m = result.m, N = m + 1;
    t.setUpdatesEnabled(false);
    t.clearcells();
    t.setfixedrows(1);
    t.setfixedcols(0);
    if (which == Tlandlinregtable::coefficients) {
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
                t.setcells(col, c, resulttext(values[col - 1], digits));
        }
    } else {
        const bool residuals = which == Tlandlinregtable::residuals;
        t.setcolcount(N);
        t.setrowcount(n + 1);
        for (int j = 1; j <= N; ++j)
            t.setcells(j - 1, 0, nameat(data.colnames, j));
        for (int i = 1; i <= n; ++i) {
            // A row whose variable was missing was fitted with its mean: it
            // has no prediction of its own.
            if (!isknown(data.arr[i][1])) {
                // The test above reads data because result.arr has the mean in this cell and would
                // look known. The row's other cells stay as clearcells left them.
                t.setcells(0, i, "?");
                continue;
            }
            const double x = result.arr[i][1];
            t.setcells(0, i, resulttext(x, digits));
            for (int c = 1; c <= m; ++c) {
                const double fitted = landlinregpredict(result, c, x);
                // With intercept 2, slope 0.5 and x = 4 the prediction is 4; an observed 4.6 gives
                // the residual 0.6.
                t.setcells(c, i, resulttext(residuals ? result.arr[i][c + 1] - fitted : fitted, digits));
            }
        }
    }
    t.setUpdatesEnabled(true);
}

// Returns the result whether or not it is ok; settle is called only when it is, and still within
// the busy state.
Tlandlinregresult runlandlinreg(const Tmyarray &data, QProgressBar *progress,
                                const std::function<void(bool)> &setbusy,
                                const std::function<void(const Tlandlinregresult &)> &settle) {
    setbusy(true);
    // The destructor ends the busy state on every way out, an exception from the computation or
    // from settle included.
    struct Tidle {
        const std::function<void(bool)> &set;
        ~Tidle() { set(false); }
    } idle{setbusy};
    Trunhooks hooks;
    hooks.progress = [progress](int percent) {
        progress->setValue(percent);
        // Events are handled in the middle of the computation, so handlers that run here must
        // leave data alive and unchanged; setbusy(true) has told the caller beforehand.
        QCoreApplication::processEvents();
        // The run is never stopped from here, so a result that is not ok means a refusal.
        return true;
    };
    Tlandlinregresult fresh = landlinregcompute(data, hooks);
    if (fresh.ok)
        settle(fresh);
    return fresh;
}

void landlinregvariates(const Tlandlinregcontrols &c, QLabel *indvarLabel, const Tmyarray &data) {
    {
        // Clearing and refilling the box changes its current index, which would otherwise signal a
        // redraw from a half-filled list. Index 0 then stands for coordinate 1, column 2 of the
        // data.
        const QSignalBlocker block(c.varCombo);
        c.varCombo->clear();
        for (int j = 2; j <= data.numcolumns; ++j)
            c.varCombo->addItem(qs(nameat(data.colnames, j).c_str()));
        c.varCombo->setCurrentIndex(0);
    }
    indvarLabel->setText(qs(nameat(data.colnames, 1).c_str()));
}
