#include "morphometrics/landlinreg3dUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "graph/graphtexts.h"
#include "morphometrics/landlinregpages.h"
#include "morphometrics/landview3d.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"
#include "sheet/sheetservice.h"

namespace {


// Three coordinates per landmark.
constexpr int dim = 3;

const Tanalysisspec spec{"landlinreg3dForm", "Landmarks linear regression", "landlinreg3d.html",
                         Tanalysisdata::array};

constexpr int digits = 5;

// The first n values of a 1-based vector, 0-based.
std::vector<double> zerobased(const TarrayE &v, int n) {
    std::vector<double> out(static_cast<std::size_t>(n));
    for (int j = 1; j <= n; ++j)
        out[static_cast<std::size_t>(j - 1)] = v[j];
    return out;
}

} // namespace

Tlandlinreg3dForm::Tlandlinreg3dForm(QWidget *owner)
    : Tanalysisframe(owner, spec), plot1(this, "PaintBox1", 381, 346) {
    // Plot, Statistics, Numbers.
    const Tlandlinregpages pages = landlinregpages(controls());
    QWidget *plotpanel = pages.plotpanel, *numbers = pages.numbers;

    // Deformations: the variable's name stands over the score box, whose
    // range and step each computation sets.
    view = new Tlandview3d;
    scoreSpin = view->scoreSpin;
    scoreSpin->setDecimals(3);
    indvarLabel = view->scoreLabel;
    indvarLabel->setObjectName(QStringLiteral("indvarLabel"));
    indvarLabel->clear();

    addpage("Plot", {nullptr, nullptr, &plot1}, graphpage(plot1, plotpanel));
    addpage("Statistics", {nullptr, stat_HTMLText}, stat_HTMLText);
    addpage("Numbers", {TMSFMXGrid1}, numbers);
    // Copy takes the viewport's picture here (below), not a graph.
    addpage("Deformations", {}, view);

    connect(varCombo, &QComboBox::currentIndexChanged, this, [this] { columnsplot(); });
    connect(labelsCheck, &QCheckBox::toggled, this, [this] { columnsplot(); });
    connect(gridCombo, &QComboBox::currentIndexChanged, this, [this] { filltable(); });
    connect(graphsetButton, &QPushButton::clicked, this, [this] { plot1.showsettings(); });
    connect(copyButton, &QPushButton::clicked, this, [this] {
        if (TabControl1->currentWidget() == view)
            view->copyimage();
    });
    resize(640, 480);
}

Tlandlinreg3dForm::~Tlandlinreg3dForm() = default;

bool Tlandlinreg3dForm::checkselection() { return landlinregcheck(*orgarr, dim); }

bool Tlandlinreg3dForm::compute() {
    {
        // Events are let through between the coordinates: the processing
        // guard keeps the handlers of this window from drawing, and the
        // view's controls are not heard until the new scene stands (the
        // score box's new range and value among them).
        const QSignalBlocker blockscore(view->scoreSpin), blocklinks(view->linkCheck),
            blockvectors(view->vectorCheck);
        Tlandlinregresult fresh = runlandlinreg(*orgarr, AniIndicator1, [this](bool on) { setbusy(on); },
                                                [this](const Tlandlinregresult &r) { setscorebox(r); });
        if (!fresh.ok)
            return false;
        result = std::move(fresh);
        computed = true;
        landlinregvariates(controls(), indvarLabel, *orgarr);
        plotpoints();
    }
    stat_HTMLText->settext(landlinregreport(result));
    columnsplot();
    filltable();
    return true;
}

void Tlandlinreg3dForm::setscorebox(const Tlandlinregresult &r) {
    const Tlandlinregscorebox s = landlinregscorebox(r.minsco, r.maxsco);
    scoreSpin->setRange(s.min, s.max);
    scoreSpin->setSingleStep(s.step);
    scoreSpin->setValue(s.value);
}

void Tlandlinreg3dForm::plotpoints() {
    // The reference is the configuration predicted at the middle of the
    // range; the moved one is intercepts + s slopes, s the score box's value.
    const int k = landlinreglandmarks(result, dim);
    Tlandshape3d shape;
    shape.k = k;
    shape.reference = zerobased(result.meanshape, dim * k);
    shape.origin = zerobased(result.intercepts, dim * k);
    shape.direction = zerobased(result.slopes, dim * k);
    view->plotpoints(shape, sheetservice() ? sheetservice()->landmarklinks() : Tlandmarklinks{}, Tlandspheres::blue);
}

void Tlandlinreg3dForm::columnsplot() {
    if (!drawable())
        return;
    const int c = varCombo->currentIndex() + 1;
    if (c < 1 || c > result.m)
        return;
    const Tmyarray &data = *orgarr;
    grcontext &g = plot1.start([](grcontext &ctx) { ctx.axes = true; });
    landlinreglabels(controls(), result, c);
    landlinregscatter(g, result, data, c, labelsCheck->isChecked());
    plot1.finish();
}

Tlandlinregcontrols Tlandlinreg3dForm::controls() {
    return {varCombo, labelsCheck, graphsetButton, slopeLabel, intLabel, erraLabel, errbLabel,
            rLabel,   pLabel,      stat_HTMLText,  gridCombo,  TMSFMXGrid1};
}

void Tlandlinreg3dForm::filltable() {
    if (drawable())
        landlinregtable(*TMSFMXGrid1, result, *orgarr, static_cast<Tlandlinregtable>(gridCombo->currentIndex()));
}
