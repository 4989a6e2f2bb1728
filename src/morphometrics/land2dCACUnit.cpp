#include "morphometrics/land2dCACUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include "frames/scoreplot.h"
#include "frames/scoreplotpage.h"
#include "platform/resultgrid.h"

namespace {

const Tanalysisspec spec{"land2dCACForm", "Landmark Common Allometric Component", "land2dcac.html",
                         Tanalysisdata::array};

constexpr int dim = 2;

} // namespace

Tland2dCACForm::Tland2dCACForm(QWidget *owner)
    : Tanalysisframe(owner, spec), plot1(this, "PaintBox1", 381, 346), plot2(this, "PaintBox2", 381, 346),
      plot3(this, "PaintBox3", 381, 346) {
    const Tcacpages pages = cacpages(controls(), plot1, [this] { columnsplot1(); });
    QWidget *deformpage = deformpanel(deformcontrols(), plot2, [this] { columnsplot2(); });

    addpage("Summary", {summaryGrid}, pages.summary);
    addpage("Scatter", {nullptr, nullptr, &plot1}, pages.scatter);
    addpage("Scores", {scoreGrid}, pages.scores);
    addpage("Deformations", {nullptr, nullptr, &plot2}, graphpage(plot2, deformpage));
    addpage("Loadings", {loadGrid}, pages.loadings);
    addpage("Scree plot", {nullptr, nullptr, &plot3}, graphpage(plot3, pages.screepanel));
    PageControl1 = TabControl1;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The decomposition shows that it runs, not how far it is.
    AniIndicator1->setRange(0, 0);
    addcomputecontrol(recomputeButton);

    // Drawing options redraw at once; "Log transform sizes" is read by the
    // next computation.
    connect(recomputeButton, &QPushButton::clicked, this, &Tland2dCACForm::recomputeButtonClick);
    connect(brstickCheck, &QCheckBox::toggled, this, [this] { columnsplot3(); });
    connect(graphsetButton3, &QPushButton::clicked, this, [this] { plot3.showsettings(); });
    resize(555, 409);
}

Tland2dCACForm::~Tland2dCACForm() = default;

Tcaccontrols Tland2dCACForm::controls() {
    return {logCheck,     recomputeButton,  summaryGrid, R2Label,        pc1Combo,  pc2Combo,
            ellipseCheck, convexCheck,      mstCheck,    labelsCheck,    grouplabelsCheck,
            scaleCheck,   graphsetButton,   scoreGrid,   loadGrid,       brstickCheck,
            graphsetButton3};
}

Tcacscattercontrols Tland2dCACForm::scattercontrols() {
    return {pc1Combo,    pc2Combo,         ellipseCheck, convexCheck,   mstCheck,
            labelsCheck, grouplabelsCheck, scaleCheck,   graphsetButton};
}

Tdeformcontrols Tland2dCACForm::deformcontrols() {
    return {vectorCheck, splineCheck,   jacobiCheck, linkCheck,      gridlinesSpin,
            compoCombo,  eigenvalCheck, scoreSpin,   graphsetButton2};
}

bool Tland2dCACForm::checkselection() { return caclandcheck(*orgarr, dim); }

bool Tland2dCACForm::compute() { return runcomputation(); }

void Tland2dCACForm::recompute() { runcomputation(); }

bool Tland2dCACForm::runcomputation() {
    if (processing || !orgarr)
        return false;
    Tcacresult r = runcac({logCheck, [this](bool on) { setbusy(on); }, dim}, *orgarr);
    err = r.ok ? 0 : 1;
    if (!r.ok)
        return false; // results stay as they are
    result = std::move(r);
    first = true;
    cacsummary(*summaryGrid, *R2Label, result);
    cacaxes({pc1Combo, pc2Combo, compoCombo}, result);
    columnsplot1();
    columnsplot2();
    columnsplot3();
    fillscoretable();
    filloadtable();
    return true;
}

void Tland2dCACForm::fillscoretable() {
    if (hasresult() && orgarr)
        cacscores(*scoreGrid, result, *orgarr, scaleCheck->isChecked());
}

void Tland2dCACForm::filloadtable() {
    if (hasresult() && orgarr)
        cacloadings(*loadGrid, result, *orgarr);
}

void Tland2dCACForm::columnsplot1() {
    if (hasresult() && orgarr)
        cacscatterplot(plot1, scattercontrols(), *orgarr, result);
}

void Tland2dCACForm::columnsplot2() {
    if (compoCombo->count() == 0 || !hasresult())
        return;
    const Tdeformoptions o = deformoptions(deformcontrols(), first);
    const int k = result.N / 2;
    TarrayE x0, y0, x1, y1;
    landmarksof(result.meanshape, k, x0, y0);
    landmarksof(cacshape(result, compoCombo->currentIndex() + 1, o.score, eigenvalCheck->isChecked()), k, x1, y1);
    Tdeformextent extent{xstart, xend, ystart, yend};
    drawdeformation(plot2, x0, y0, x1, y1, k, o, first, extent);
    xstart = extent.xstart;
    xend = extent.xend;
    ystart = extent.ystart;
    yend = extent.yend;
    first = false;
}

void Tland2dCACForm::columnsplot3() {
    if (!hasresult())
        return;
    grcontext &g = plot3.start(cacscreeaxes);
    cacscree(g, result, brstickCheck->isChecked());
    plot3.finish();
}
