/*
 * Combines repeated measurements of one quantity and draws them as a histogram under a summed
 * density curve. checkselection vets the two selected columns, computeresults has a task gather
 * the complete rows, and showresults stores these in the form and calls columnsplot. That method
 * redraws everything from the stored rows, bins and range, and the controls' handlers come back to
 * it without starting a new task. It also writes the bins and range it used back to the controls,
 * so fields and controls stay in step.
 */
#include "anova/combineErrorsUnit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include "anova/combineerrors.h"
#include "graph/graphcharts.h"
#include "graph/graphscale.h"
#include "graph/histograms.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec combineerrorsspec{"combineErrorsForm", "Combine errors", "combineerrors.html",
                                      Tanalysisdata::array};

constexpr TAlphaColor curvecolour = 0xFFFF0000u; // opaque red

} // namespace

TcombineErrorsForm::TcombineErrorsForm(QWidget *owner)
    : Tanalysisframe(owner, combineerrorsspec), plot(this, "PaintBox1", 392, 360) {
    binsSpin = named(new QSpinBox, "binsSpin");
    binsSpin->setRange(1, 1000);
    startEdit = edit("startEdit", "");
    endEdit = edit("endEdit", "");
    flipCheck = check("flipCheck", "Flip axes");
    meanLabel = named(new QLabel, "meanLabel");
    stdLabel = named(new QLabel, "stdLabel");
    graphsetButton = button("graphsetButton", "Graph settings");

    auto *row = new QHBoxLayout;
    row->addWidget(plot.paintbox, 1);
    auto *side = new QVBoxLayout;
    side->addWidget(labelled("Bins:", binsSpin));
    side->addWidget(labelled("Start:", startEdit));
    side->addWidget(labelled("End:", endEdit));
    side->addWidget(flipCheck);
    side->addWidget(labelled("Weighted mean:", meanLabel));
    side->addWidget(labelled("Standard error:", stdLabel));
    side->addWidget(graphsetButton);
    side->addStretch();
    row->addLayout(side);
    body()->addLayout(row, 1);
    setcopysource({nullptr, nullptr, &plot});

    // Connected after setRange, which has already lifted the box from Qt's initial 0 to 1; numbins
    // therefore keeps its own default until a run or the user changes it.
    connect(binsSpin, &QSpinBox::valueChanged, this, [this] { binsSpinChange(); });
    // Only the user's typing counts: the plot writes the range it used back.
    connect(startEdit, &QLineEdit::textEdited, this, [this] { startEditChange(); });
    connect(endEdit, &QLineEdit::textEdited, this, [this] { endEditChange(); });
    connect(flipCheck, &QCheckBox::toggled, this, [this] { columnsplot(); });
    connect(graphsetButton, &QPushButton::clicked, this, [this] { plot.showsettings(); });
    resize(580, 470);
}

// The column count is tested first because the loops below read column 2.
bool TcombineErrorsForm::checkselection() {
    const Tmyarray &a = *arr;
    if (a.numcolumns != 2) {
        dialogs().error("Two columns required");
        return false;
    }
    // Only complete rows carry a measurement, so only they count towards
    // the two that a combination needs.
    int complete = 0;
    for (int i = 1; i <= a.numrows; ++i)
        if (a.arr[i][1] != MISSING && a.arr[i][2] != MISSING)
            ++complete;
    if (complete < 2) {
        dialogs().error("More than one value must be given");
        return false;
    }
    // Written as !(s > 0) so that NaN is refused along with zero and negatives, since the weights
    // are 1 / s^2. A row lacking its value is skipped whatever its deviation.
    for (int i = 1; i <= a.numrows; ++i)
        if (a.arr[i][1] != MISSING && a.arr[i][2] != MISSING && !(a.arr[i][2] > 0)) {
            dialogs().error("Standard deviations must be positive");
            return false;
        }
    return true;
}

namespace {

// The rows with both cells, in order, and the bins of their values.
TcombineErrorsForm::Tcompleterows completerows(const Tmyarray &a) {
    TcombineErrorsForm::Tcompleterows r;
    int n = 0;
    for (int i = 1; i <= a.numrows; ++i)
        n += a.arr[i][1] != MISSING && a.arr[i][2] != MISSING;
    // Sized exactly, plus the unused index 0, because the readers take length() - 1 as the number
    // of values: 5 rows with 2 incomplete give n = 3 and length 4.
    r.vec1 = TarrayE(n + 1);
    r.vec2 = TarrayE(n + 1);
    for (int i = 1, k = 0; i <= a.numrows; ++i)
        if (a.arr[i][1] != MISSING && a.arr[i][2] != MISSING) {
            ++k;
            r.vec1[k] = a.arr[i][1];
            r.vec2[k] = a.arr[i][2];
        }
    // The same limits as binsSpin, which would otherwise show another number than the one drawn.
    r.numbins = std::clamp(histbins(r.vec1), 1, 1000);
    return r;
}

} // namespace

bool TcombineErrorsForm::computeresults() {
    // The task reads the kept selection, which stays while the window
    // computes.
    starttask<Tcompleterows>([a = arr.get()](const Trunhooks &) { return completerows(*a); },
                             [this](Tcompleterows &r) { showresults(r); });
    return true;
}

void TcombineErrorsForm::showresults(Tcompleterows &r) {
    keep(vec1, std::move(r.vec1));
    keep(vec2, std::move(r.vec2));
    keep(numbins, r.numbins);
    // Forgets the range of the previous data; columnsplot settles a new one.
    keep(startbin, MISSING);
    keep(endbin, MISSING);
    keep(valuename, arr->colnames.empty() ? std::string() : arr->colnames[0]);
    // Each run starts from the default graph settings.
    freegraph(plot.grc);
    columnsplot();
}

void TcombineErrorsForm::binsSpinChange() {
    numbins = binsSpin->value();
    columnsplot();
}

void TcombineErrorsForm::startEditChange() {
    if (trystrtofloat(startEdit->text().trimmed().toStdString(), startbin))
        columnsplot();
}

void TcombineErrorsForm::endEditChange() {
    if (trystrtofloat(endEdit->text().trimmed().toStdString(), endbin))
        columnsplot();
}

void TcombineErrorsForm::columnsplot() {
    // The controls can be used before a run has delivered rows.
    if (vec1.length() <= 1)
        return;
    const bool flip = flipCheck->isChecked();
    grcontext &g = plot.start([](grcontext &c) {
        c.grid = false;
        c.axes = true;
        c.frame = true;
        c.xlabels = false;
        c.doublescale = true;
    });
    g.flipaxes = flip;
    g.xlabeltext = valuename;
    g.ylabeltext = "Frequency";
    setscale(g);

    addhistogram(g, vec1, 0, 1, 0, numbins, startbin, endbin, false, false, flip, false, false);
    // A bound still missing (the histogram refused the range) is the data's.
    const int n = vec1.length() - 1;
    if (startbin == MISSING)
        startbin = *std::min_element(&vec1[1], &vec1[1] + n);
    if (endbin == MISSING)
        endbin = *std::max_element(&vec1[1], &vec1[1] + n);

    // Without a range there are no bars to scale the curve to, so there is
    // no curve and the second scale stays unscaled.
    const Tcombinecurve curve = combinecurve(vec1, vec2, numbins, startbin, endbin);
    if (curve.area > 0) {
        // The curve's heights are area / n times the summed densities, so the factor 1 / area
        // turns them back into the mean density. With 10 values counted over 0 to 20 in 5 bins,
        // area = 10 * 20 / 5 = 40, and a height of 2 reads 0.05.
        addpolyline(g, curve.x, curve.y, 2, curvecolour, TStrokeDash::Solid, flip);
        g.doublescalefact = 1 / curve.area;
    } else {
        g.doublescalefact = 1;
    }

    // Uses every complete row, also those outside the plotted range. Values 10 and 20 with
    // deviations 1 and 2 weigh 1 and 0.25: mean 15 / 1.25 = 12, error sqrt(1 / 1.25) = 0.894.
    const Tweightedmean wm = weightedmean(vec1, vec2);
    meanLabel->setText(QString::fromStdString(resulttext(wm.mean, 5)));
    stdLabel->setText(QString::fromStdString(resulttext(wm.se, 5)));

    // Comes after bars and curve are both added. The frequency axis, x when flipped, is set to
    // start at 0 only afterwards, so that autoscale cannot replace it.
    autoscale(g, true, true);
    (flip ? g.xscalestart : g.yscalestart) = 0;
    setscale(g);
    plot.finish();

    // Without the blocker a changed value would re-enter columnsplot through binsSpinChange. The
    // edits need none, as setText does not emit textEdited.
    const QSignalBlocker quiet(binsSpin);
    binsSpin->setValue(numbins);
    startEdit->setText(QString::fromStdString(floattostrg(startbin, 4)));
    endEdit->setText(QString::fromStdString(floattostrg(endbin, 4)));
}
