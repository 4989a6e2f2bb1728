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
#include "platform/widgets.h"
#include "timeseries/seriestext.h"

TsmoothForm::TsmoothForm(QWidget *owner)
    : Tanalysisframe(owner, divtimewindow("TsmoothForm"), Tanalysisdata::columns) {
    QVBoxLayout *panel = graphpanel(0);
    filtertypeCombo = named(new QComboBox, "filtertypeCombo");
    for (const char *name : smoothernames())
        filtertypeCombo->addItem(qs(name));
    avnSpin = named(new QSpinBox, "avnSpin");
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
    connect(filtertypeCombo, &QComboBox::currentIndexChanged, this, [this] { compute(); });
    connect(avnSpin, &QSpinBox::valueChanged, this, [this] { compute(); });
    connect(alphaSpin, &QDoubleSpinBox::valueChanged, this, [this] { compute(); });
    connect(lambdaEdit, &QLineEdit::editingFinished, this, &TsmoothForm::lambdaEditChange);
    connect(origCheck, &QCheckBox::toggled, this, &TsmoothForm::columnsplot);
    connect(flipCheck, &QCheckBox::toggled, this, &TsmoothForm::columnsplot);
    TMSFMXGrid1 = grid(0);
    TMSFMXGrid1->setcolcount(1);
    TMSFMXGrid1->setfixedrows(0);
    TMSFMXGrid1->setfixedcols(0);
    enablecontrols(Tsmoother::movingaverage);
    resize(640, 480);
}

TsmoothForm::~TsmoothForm() = default;

bool TsmoothForm::checkselection() {
    if (columns->numcolumns != 1) {
        dialogs().error("One column must be selected");
        return false;
    }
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
    vecout = vec;
    const QSignalBlocker q1(avnSpin), q2(alphaSpin);
    avnSpin->setMaximum(smoothmaxpoints(ndata));
    avnSpin->setValue(3);
    alphaSpin->setValue(0.5);
    const std::string start = floattostrg((hi - lo) / 10, 3);
    lambdaEdit->setText(qs(start.c_str()));
    double v = 0;
    lambda = trystrtofloat(start, v) ? v : 0;
}

void TsmoothForm::lambdaEditChange() {
    double v = 0;
    if (!trystrtofloat(lambdaEdit->text().trimmed().toStdString(), v) || !smoothlambdavalid(v)) {
        dialogs().error("Illegal value for lambda");
        return;
    }
    lambda = v;
    compute();
}

void TsmoothForm::enablecontrols(Tsmoother kind) {
    pointsbox_->setEnabled(kind != Tsmoother::ar1);
    alphabox_->setEnabled(kind == Tsmoother::ar1);
    lambdabox_->setEnabled(kind == Tsmoother::nonlocalmeans);
}

bool TsmoothForm::computeresults() {
    if (!columns)
        return true;
    Tsmoothoptions o;
    o.kind = static_cast<Tsmoother>(std::max(filtertypeCombo->currentIndex(), 0));
    o.points = avnSpin->value();
    o.alpha = alphaSpin->value();
    o.lambda = lambda;
    enablecontrols(o.kind);
    if (o.kind == Tsmoother::nonlocalmeans && !smoothlambdavalid(o.lambda)) {
        // A constant series starts at lambda 0: its values stay unsmoothed.
        dialogs().error("Illegal value for lambda");
        vecout = vec;
    } else
        vecout = smoothseries(vec, ndata, o);
    columnsplot();
    fillgrid();
    return true;
}

void TsmoothForm::columnsplot() {
    if (!columns)
        return;
    const bool flip = flipCheck->isChecked();
    Tplotpage &page = plot(0);
    grcontext &g = page.start([](grcontext &c) { c.axes = true; });
    if (origCheck->isChecked())
        addlineseries(g, vec, 1, 0xFF000000u, TStrokeDash::Solid, flip);
    addlineseries(g, vecout, 1, 0xFFFF0000u, TStrokeDash::Solid, flip);
    autoscale(g, false, false);
    page.finish();
}

void TsmoothForm::fillgrid() {
    Tresultgrid &g = *TMSFMXGrid1;
    g.setrowcount(ndata);
    for (int i = 1; i <= ndata; ++i)
        g.setcells(0, i - 1, isknown(vecout[i]) ? generaltext(vecout[i], 5) : std::string("?"));
}
