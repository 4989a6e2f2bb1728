/*
 * Checks the selected rows, runs the calibration as a background task and shows the outcome as a
 * plot and two grids. checkselection leaves the row counts in newlayout_, computeresults takes
 * them over into layout and starts the task, and the task's closing callback stores result and
 * computed before it refills the grids and redraws the plot. Those display methods test computed
 * before they read result, and walk its vectors by the counts in layout.
 */
#include "multivariate/waPLSUnit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "graph/graphlines.h"
#include "numlib/descriptive.h"
#include "frames/scoreplot.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec waplsspec{"waPLSForm", "WA-PLS", "wapls.html", Tanalysisdata::array};

// The 1:1 line, then labels and overlays after the symbols.
const Tscoreorder waplsplotorder = {Tscoreobject::extra, Tscoreobject::rowlabels, Tscoreobject::ellipses,
                                    Tscoreobject::hulls};

// MISSING is itself a finite number, 2147483647, so the isknown test is needed beside isfinite.
std::string cell(double v, int digits) { return isknown(v) && std::isfinite(v) ? floattostrg(v, digits, 2) : "NA"; }

} // namespace

TwaPLSForm::TwaPLSForm(QWidget *owner) : Tanalysisframe(owner, waplsspec), plot(this, "PaintBox1", 469, 416) {
    // Its fits can be stopped; what was shown stays.
    offerstop();
    // Its work says how far it has come: the bar shows it.
    showpercentdone();
    auto *plotPage = new QWidget;
    labelsCheck = check("labelsCheck", "Row labels");
    ellipseCheck = check("ellipseCheck", "95% ellipses");
    convexCheck = check("convexCheck", "Convex hulls");
    ncompSpin = named(new QSpinBox, "ncompSpin");
    ncompSpin->setRange(1, 20);
    ncompSpin->setValue(1);
    r2Label = named(new QLabel, "r2Label");
    rmseLabel = named(new QLabel, "rmseLabel");
    rmsepLabel = named(new QLabel, "rmsepLabel");
    graphsetButton1 = button("graphsetButton1", "Graph settings");
    {
        auto *panel = named(new QWidget, "Panel2");
        panel->setFixedWidth(171);
        auto *options = new QVBoxLayout(panel);
        for (QWidget *w : std::initializer_list<QWidget *>{labelsCheck, ellipseCheck, convexCheck})
            options->addWidget(w);
        options->addWidget(labelled("Components:", ncompSpin));
        options->addWidget(labelled("R2:", r2Label));
        options->addWidget(labelled("RMSE:", rmseLabel));
        options->addWidget(labelled("RMSEP:", rmsepLabel));
        options->addWidget(graphsetButton1);
        options->addStretch();
        auto *row = new QHBoxLayout(plotPage);
        row->addWidget(plot.paintbox, 1);
        row->addWidget(panel);
    }
    TMSFMXGrid1 = named(new Tresultgrid, "TMSFMXGrid1");
    TMSFMXGrid2 = named(new Tresultgrid, "TMSFMXGrid2");
    addpage("Plot", {nullptr, nullptr, &plot}, plotPage);
    addpage("Reconstructions", {TMSFMXGrid1}, TMSFMXGrid1);
    addpage("Cross validation", {TMSFMXGrid2}, TMSFMXGrid2);
    addcomputecontrol(ncompSpin);

    // These change only the drawing, so they redraw from the stored result without a new fit.
    for (QCheckBox *c : {labelsCheck, ellipseCheck, convexCheck})
        connect(c, &QCheckBox::toggled, this, [this] { plot_x_vs_xhat(); });
    // Connected after setValue above, so setting the first value starts no computation.
    connect(ncompSpin, &QSpinBox::valueChanged, this, [this] { ncompSpinChange(); });
    connect(graphsetButton1, &QPushButton::clicked, this, [this] { plot.showsettings(); });
    resize(640, 480);
}

TwaPLSForm::~TwaPLSForm() = default;

// A refused selection leaves layout as it was, because the counts go to newlayout_ first. The &&
// matters: waplscheck reads those counts and may run only once they are valid. Column 1 is the
// environmental value, hence numcolumns - 1 taxa.
bool TwaPLSForm::checkselection() {
    return calibrationlayout(arr->arr, arr->numrows, newlayout_) &&
           waplscheck(arr->arr, arr->numcolumns - 1, newlayout_, arr->rownames, arr->colnames);
}

// The whole fit runs as the window's task on a copy of the data; the window
// shows the result when it comes back.
bool TwaPLSForm::computeresults() {
    layout = newlayout_;
    // Read here and captured by value, so the task touches no widget.
    const int ncomp = ncompSpin->value();
    starttask<Twaplsresult>(
        [data = arr->arr, l = layout, ntax = arr->numcolumns - 1, ncomp](const Trunhooks &hooks) {
            return waplscompute(data, l.nmod, l.npal, ntax, ncomp, hooks);
        },
        [this](Twaplsresult &r) {
            // waplscompute sets a message when the full fit fails, so an empty one without fullok
            // can only mean a stop.
            if (!r.fullok && r.message.empty())
                return; // stopped: what is on show stays
            const bool full = r.fullok;
            keep(result, std::move(r));
            keep(computed, full);
            // One message for the whole computation, however many fits failed.
            if (!result.message.empty())
                dialogs().error(result.message);
            // After a failed full fit both errors are still MISSING and show as NA.
            rmseLabel->setText(QString::fromStdString(cell(result.rmse, 5)));
            rmsepLabel->setText(QString::fromStdString(cell(result.rmsep, 5)));
            fillrecon();
            fillcrossval();
            plot_x_vs_xhat();
        });
    return true;
}

// Refits with the new number of components, unless there is no data yet or a computation is under
// way.
void TwaPLSForm::ncompSpinChange() {
    if (arr && !processing)
        compute();
}

// Once plot.start has run, each way out calls plot.finish; keep that pairing when adding another
// return.
void TwaPLSForm::plot_x_vs_xhat() {
    if (!arr)
        return;
    const std::string xtitle = nameat(arr->colnames, 1);
    grcontext &g = plot.start([&xtitle](grcontext &c) {
        c.axes = true;
        c.xlabels = false;
        c.xlabeltext = xtitle;
        c.ylabeltext = "Reconstructed";
    });
    if (!computed) {
        // A fit that failed shows nothing of itself.
        r2Label->setText("NA");
        plot.finish();
        return;
    }
    const int nmod = layout.nmod;
    if (vecstdev(result.x) == 0) {
        dialogs().error("Zero variance on X");
        plot.finish();
        return;
    }
    if (vecstdev(result.xhat) == 0) {
        dialogs().error("Zero variance on Y");
        plot.finish();
        return;
    }
    // R2 is the squared correlation of observed and fitted values, not 1 minus a ratio of sums of
    // squares.
    const double r = veccovariance(result.x, result.xhat, nmod) / (vecstdev(result.x) * vecstdev(result.xhat));
    r2Label->setText(QString::fromStdString(cell(r * r, 4)));
    // The downcore rows have no point.
    TarrayE xs(arr->numrows + 1, MISSING), ys(arr->numrows + 1, MISSING);
    // calibrationlayout guarantees a modern row, so element 1 exists. Observed values of 4, 9 and
    // 6 give lo 4 and hi 9, and the line runs from (4, 4) to (9, 9).
    double lo = result.x[1], hi = result.x[1];
    for (int i = 1; i <= nmod; ++i) {
        xs[i] = result.x[i];
        ys[i] = result.xhat[i];
        lo = std::min(lo, result.x[i]);
        hi = std::max(hi, result.x[i]);
    }
    Tscoreoverlays o;
    o.rowlabels = labelsCheck->isChecked();
    o.ellipses = ellipseCheck->isChecked();
    o.hulls = convexCheck->isChecked();
    scoreplot(
        g, *arr, xs, ys, xtitle, "Reconstructed", o,
        [lo, hi](grcontext &c) { addline(c, lo, lo, hi, hi, 1, claRed, TStrokeDash::Solid, -1); }, waplsplotorder);
    plot.finish();
}

void TwaPLSForm::fillrecon() {
    Tresultgrid &g = *TMSFMXGrid1;
    g.clearcells();
    g.setcolcount(2);
    g.setfixedcols(0);
    g.setfixedrows(1);
    if (!computed) {
        g.setrowcount(1);
        return;
    }
    g.setrowcount(layout.npal + 1);
    g.setcells(0, 0, "Sample");
    g.setcells(1, 0, nameat(arr->colnames, 1));
    for (int r = 1; r <= layout.npal; ++r) {
        // Reconstruction r belongs to sheet row nmod + r: after 30 modern rows, the first takes
        // the name of row 31.
        g.setcells(0, r, nameat(arr->rownames, layout.nmod + r));
        g.setcells(1, r, cell(result.xpal[r], 4));
    }
}

void TwaPLSForm::fillcrossval() {
    Tresultgrid &g = *TMSFMXGrid2;
    g.clearcells();
    g.setcolcount(4);
    g.setfixedcols(1);
    g.setfixedrows(1);
    if (!computed) {
        g.setrowcount(1);
        return;
    }
    g.setrowcount(layout.nmod + 1);
    g.setcells(1, 0, nameat(arr->colnames, 1));
    g.setcells(2, 0, "Reconstructed");
    g.setcells(3, 0, "Residual");
    for (int r = 1; r <= layout.nmod; ++r) {
        const double x = result.x[r], cv = result.crossval[r];
        g.setcells(0, r, nameat(arr->rownames, r));
        g.setcells(1, r, cell(x, 5));
        // A failed leave-one-out model has no prediction and no residual.
        g.setcells(2, r, cell(cv, 5));
        // The test comes before the subtraction because MISSING minus x no longer equals MISSING:
        // with x = 10 it would print as 2147483637. A prediction of 12.5 for 10 gives 2.5, so a
        // positive residual means too high.
        g.setcells(3, r, isknown(cv) ? cell(cv - x, 5) : "NA");
    }
}
