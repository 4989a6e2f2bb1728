/*
 * Takes one column into vec, smooths it in a task and shows the result as a graph and a grid. A
 * change of smoother, points, alpha or lambda goes through rerun, while the two check boxes only
 * redraw what shown already holds. shown carries its own series beside the smoothed one, so a
 * redraw pairs each result with the data it came from, whatever vec holds by then. Until a first
 * result arrives, computed is false and columnsplot draws nothing.
 */
#include "timeseries/smoothUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include "frames/plotpage.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"
#include "timeseries/seriestext.h"

TsmoothForm::TsmoothForm(QWidget *owner)
    : Tanalysisframe(owner, divtimewindow("TsmoothForm"), Tanalysisdata::columns) {
    QVBoxLayout *panel = graphpanel(0);
    filtertypeCombo = named(new QComboBox, "filtertypeCombo");
    for (const char *name : smoothernames())
        filtertypeCombo->addItem(qs(name));
    avnSpin = named(new QSpinBox, "avnSpin");
    // The range stays at 3 until selectiontaken raises the maximum to suit the series; steps of 2
    // from 3 stay on odd counts, and smoothpoints raises an even one that is typed in.
    avnSpin->setRange(3, 3);
    avnSpin->setSingleStep(2);
    alphaSpin = numberspin("alphaSpin", 0, 0.99, 0.01, 2, 0.5);
    lambdaEdit = edit("lambdaEdit", "1");
    origCheck = check("origCheck", "Plot original values");
    flipCheck = check("flipCheck", "Flip axes");
    panel->addWidget(labelled("Smoother", filtertypeCombo));
    panel->addWidget(pointsbox_ = labelled("Points:", avnSpin));
    panel->addWidget(alphabox_ = labelled("Alpha:", alphaSpin));
    panel->addWidget(lambdabox_ = labelled("Lambda:", lambdaEdit));
    panel->addWidget(origCheck);
    panel->addWidget(flipCheck);
    // The settings smooth again; the long smoothers show per cent done and
    // stop on Stop.
    for (QWidget *w : std::initializer_list<QWidget *>{filtertypeCombo, avnSpin, alphaSpin, lambdaEdit})
        addcomputecontrol(w);
    connect(filtertypeCombo, &QComboBox::currentIndexChanged, this, [this] { rerun(); });
    connect(avnSpin, &QSpinBox::valueChanged, this, [this] { rerun(); });
    connect(alphaSpin, &QDoubleSpinBox::valueChanged, this, [this] { rerun(); });
    // editingFinished comes on Enter or loss of focus, so a half-typed number is not judged at
    // each key.
    connect(lambdaEdit, &QLineEdit::editingFinished, this, &TsmoothForm::lambdaEditChange);
    connect(origCheck, &QCheckBox::toggled, this, &TsmoothForm::columnsplot);
    connect(flipCheck, &QCheckBox::toggled, this, &TsmoothForm::columnsplot);
    showpercentdone();
    offerstop();
    TMSFMXGrid1 = grid(0);
    TMSFMXGrid1->setcolcount(1);
    // With no fixed rows or columns, grid row 0 is the first sample, as fillgrid assumes.
    TMSFMXGrid1->setfixedrows(0);
    TMSFMXGrid1->setfixedcols(0);
    // The list was filled before its signal was connected, so the boxes are set here to match its
    // first entry.
    enablecontrols(Tsmoother::movingaverage);
    resize(640, 480);
}

TsmoothForm::~TsmoothForm() = default;

bool TsmoothForm::checkselection() {
    if (columns->numcolumns != 1) {
        dialogs().error("One column must be selected");
        return false;
    }
    // nall takes in missing rows too, so a column of 3 rows with one known value passes.
    if (columns->columnlist[0]->nall < 3) {
        dialogs().error("At least 3 values must be given");
        return false;
    }
    return true;
}

// The kept column's series and the settings that start from it: "Points:" up
// to its maximum and back to 3, "Alpha:" 0.5, "Lambda:" a tenth of the range.
void TsmoothForm::selectiontaken() {
    const Tcolumn &c = *columns->columnlist[0];
    ndata = c.nall;
    vec = TarrayE(ndata + 1);
    double lo = 0, hi = 0;
    bool any = false;
    for (int i = 1; i <= ndata; ++i) {
        vec[i] = c.vec[i];
        if (isknown(vec[i])) {
            lo = any ? std::min(lo, vec[i]) : vec[i];
            hi = any ? std::max(hi, vec[i]) : vec[i];
            any = true;
        }
    }
    // Without the blockers each change below would emit valueChanged and call rerun with the
    // settings only partly reset. lambdaEdit needs none, since setText does not emit
    // editingFinished.
    const QSignalBlocker q1(avnSpin), q2(alphaSpin);
    avnSpin->setMaximum(smoothmaxpoints(ndata));
    avnSpin->setValue(3);
    alphaSpin->setValue(0.5);
    // Lambda is read back from the rounded text, so the smoothing uses the number the box shows: a
    // range of 12.3456 gives 1.23. With no known value, or all equal, the range and lambda are 0.
    const std::string start = floattostrg((hi - lo) / 10, 3);
    lambdaEdit->setText(qs(start.c_str()));
    double v = 0;
    lambda = trystrtofloat(start, v) ? v : 0;
}

// Text that is refused leaves lambda and the shown results as they were; computeresults reads the
// lambda field, not the box.
void TsmoothForm::lambdaEditChange() {
    double v = 0;
    if (!trystrtofloat(lambdaEdit->text().trimmed().toStdString(), v) || !smoothlambdavalid(v)) {
        dialogs().error("Illegal value for lambda");
        return;
    }
    lambda = v;
    rerun();
}

// Non-local means is the one smoother with two settings, since the points give its patch width
// beside lambda.
void TsmoothForm::enablecontrols(Tsmoother kind) {
    pointsbox_->setEnabled(kind != Tsmoother::ar1);
    alphabox_->setEnabled(kind == Tsmoother::ar1);
    lambdabox_->setEnabled(kind == Tsmoother::nonlocalmeans);
}

bool TsmoothForm::computeresults() {
    if (!columns)
        return true;
    Tsmoothoptions o;
    // The cast relies on smoothernames listing the smoothers in the order of Tsmoother; max turns
    // the -1 of a list without a choice into the first entry.
    o.kind = static_cast<Tsmoother>(std::max(filtertypeCombo->currentIndex(), 0));
    o.points = avnSpin->value();
    o.alpha = alphaSpin->value();
    o.lambda = lambda;
    enablecontrols(o.kind);
    // A constant series starts at lambda 0: non-local means then shows its
    // values unsmoothed, after the message.
    const bool refused = o.kind == Tsmoother::nonlocalmeans && !smoothlambdavalid(o.lambda);
    // The first function works on the captured series and options, so a control changed meanwhile
    // does not alter a running smoothing. A refused lambda passes the input through as its own
    // result, and the message waits for the second function.
    starttask<Tshown>(
        [x = vec, n = ndata, o, refused](const Trunhooks &hooks) {
            return Tshown{x, refused ? x : smoothseries(x, n, o, hooks)};
        },
        [this, refused](Tshown &r) {
            if (refused)
                dialogs().error("Illegal value for lambda");
            keep(shown, std::move(r));
            // Set before columnsplot, which returns at once while computed is false.
            keep(computed, true);
            columnsplot();
            fillgrid();
        });
    return true;
}

void TsmoothForm::columnsplot() {
    if (!computed)
        return;
    const bool flip = flipCheck->isChecked();
    Tplotpage &page = plot(0);
    grcontext &g = page.start([](grcontext &c) { c.axes = true; });
    if (origCheck->isChecked())
        addlineseries(g, shown.series, 1, 0xFF000000u, TStrokeDash::Solid, flip);
    addlineseries(g, shown.smoothed, 1, 0xFFFF0000u, TStrokeDash::Solid, flip);
    autoscale(g, false, false);
    page.finish();
}

void TsmoothForm::fillgrid() {
    Tresultgrid &g = *TMSFMXGrid1;
    // A row per sample: written as it is shown or copied, from the kept
    // results, which stay while the grid shows them.
    setcelltext(g, g.colcount(), shown.smoothed.length() - 1, [s = &shown](int col, int row) -> std::string {
        const double y = s->smoothed[row + 1];
        if (col > 0)
            return {};
        // A missing sample shows "?", while a known result that is not finite, such as the median
        // of a window holding a NaN, shows "NA".
        return isknown(y) ? generaltext(y, 5) : std::string("?");
    });
}
