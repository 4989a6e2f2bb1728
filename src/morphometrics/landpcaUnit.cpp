#include "morphometrics/landpcaUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <vector>

#include "frames/scoreplot.h"
#include "frames/scoreplotpage.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "graph/graphtexts.h"
#include "graph/grouphulls.h"
#include "morphometrics/landmarkdrawing.h"
#include "morphometrics/landpcapages.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec spec{"landpcaForm", "Landmarks PCA", "landpca.html", Tanalysisdata::array};

std::string pcname(int k) { return "PC " + std::to_string(k); }

} // namespace

TlandpcaForm::TlandpcaForm(QWidget *owner)
    : Tanalysisframe(owner, spec), plot1(this, "PaintBox1", 381, 346), plot2(this, "PaintBox2", 381, 346),
      plot3(this, "PaintBox3", 381, 346) {
    // Summary, scatter plot ("Eigenvalue scale" also changes the score
    // table), scores, loadings, the scree plot's options.
    const Tlandpcapages pages = landpcapages(controls(), plot1, false, [this] { columnsplot1(); });

    // Deformations.
    QWidget *deformpage = deformpanel(deformcontrols(), plot2, [this] { columnsplot2(); });

    addpage("Summary", {summaryGrid}, pages.summary);
    addpage("Scatter plot", {nullptr, nullptr, &plot1}, pages.scatter);
    addpage("Scores", {scoreGrid}, pages.scores);
    addpage("Deformations", {nullptr, nullptr, &plot2}, graphpage(plot2, deformpage));
    addpage("Loadings", {loadGrid}, pages.loadings);
    addpage("Scree plot", {nullptr, nullptr, &plot3}, graphpage(plot3, pages.screepanel));
    PageControl1 = TabControl1;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TMSFMXProgressBar1 = AniIndicator1;
    addcomputecontrol(recomputeButton);

    // Drawing options redraw at once; the analysis changes at the next
    // Recompute.
    connect(recomputeButton, &QPushButton::clicked, this, &TlandpcaForm::recomputeButtonClick);
    connect(scaleCheck, &QCheckBox::toggled, this, [this] {
        columnsplot1();
        fillscoretable();
    });
    connect(brstickCheck, &QCheckBox::toggled, this, [this] { columnsplot3(); });
    connect(graphsetButton3, &QPushButton::clicked, this, [this] { plot3.showsettings(); });
    resize(555, 409);
}

TlandpcaForm::~TlandpcaForm() = default;

bool TlandpcaForm::checkselection() { return landpcacheck(*orgarr); }

void TlandpcaForm::selectiontaken() {
    nmiss = landpcaenable(controls(), *orgarr);
}

bool TlandpcaForm::compute() {
    const bool earlier = hasresult();
    return landpcaoutcome(runcomputation(), earlier, [this] { clearresults(); });
}

void TlandpcaForm::recompute() { runcomputation(); }

Tlandpcacontrols TlandpcaForm::controls() {
    return {groupsCombo, missingCombo, bootEdit,    recomputeButton, summaryGrid,      pc1Combo,
            pc2Combo,    ellipseCheck, convexCheck, mstCheck,        labelsCheck,      grouplabelsCheck,
            biplotCheck, scaleCheck,   graphsetButton, scoreGrid,    loadGrid,         brstickCheck,
            graphsetButton3};
}

Tdeformcontrols TlandpcaForm::deformcontrols() {
    return {vectorCheck, splineCheck,   jacobiCheck, linkCheck,      gridlinesSpin,
            compoCombo,  eigenvalCheck, scoreSpin,   graphsetButton2};
}

Tlandpcarun TlandpcaForm::runoptions() {
    return {bootEdit, groupsCombo, missingCombo, TMSFMXProgressBar1, [this](bool on) { setbusy(on); }, 2};
}

Tpcastatus TlandpcaForm::runcomputation() {
    if (processing || !orgarr)
        return Tpcastatus::stopped;
    Tlandpcaresult r;
    const Tpcastatus status = runlandpca(runoptions(), *orgarr, err, r);
    if (status != Tpcastatus::ok)
        return status; // results stay as they are
    result = std::move(r);
    first = true;
    fillsummarytable();
    fillaxes({pc1Combo, pc2Combo, compoCombo}, result.numlisted, pcname);
    columnsplot1();
    columnsplot2();
    columnsplot3();
    fillscoretable();
    filloadtable();
    return Tpcastatus::ok;
}

void TlandpcaForm::clearresults() {
    result = Tlandpcaresult();
    emptyresults({summaryGrid, scoreGrid, loadGrid}, {pc1Combo, pc2Combo, compoCombo}, {&plot1, &plot2, &plot3});
}

void TlandpcaForm::fillsummarytable() {
    landpcasummary(*summaryGrid, result.pca);
}

void TlandpcaForm::fillscoretable() {
    if (hasresult() && orgarr)
        landpcascores(*scoreGrid, result.pca, *orgarr, scaleCheck->isChecked());
}

void TlandpcaForm::filloadtable() {
    if (hasresult() && orgarr)
        landpcaloadings(*loadGrid, result.pca, *orgarr);
}

void TlandpcaForm::columnsplot1() {
    if (pc1Combo->count() == 0 || pc2Combo->count() == 0 || !hasresult() || !orgarr)
        return;
    Tscoreoverlays overlays;
    overlays.rowlabels = labelsCheck->isChecked();
    overlays.hulls = convexCheck->isChecked();
    overlays.ellipses = ellipseCheck->isChecked();
    overlays.mst = mstCheck->isChecked();
    overlays.grouplabels = grouplabelsCheck->isChecked();
    landpcascatter(plot1, *orgarr, result.pca, pc1Combo->currentIndex() + 1, pc2Combo->currentIndex() + 1,
                   scaleCheck->isChecked(), overlays, biplotCheck->isChecked());
}

void TlandpcaForm::columnsplot2() {
    if (compoCombo->count() == 0 || !hasresult())
        return;
    const Tdeformoptions o = deformoptions(deformcontrols(), first);
    const int k = result.pca.N / 2;
    TarrayE x0, y0, x1, y1;
    landmarksof(result.meanshape, k, x0, y0);
    landpcadeformed(result, compoCombo->currentIndex() + 1, o.score, eigenvalCheck->isChecked(), x1, y1);
    Tdeformextent extent{xstart, xend, ystart, yend};
    drawdeformation(plot2, x0, y0, x1, y1, k, o, first, extent);
    xstart = extent.xstart;
    xend = extent.xend;
    ystart = extent.ystart;
    yend = extent.yend;
    first = false;
}

void TlandpcaForm::columnsplot3() {
    if (hasresult())
        landpcascree(plot3, result.pca, brstickCheck->isChecked());
}
