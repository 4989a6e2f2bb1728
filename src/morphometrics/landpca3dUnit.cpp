#include "morphometrics/landpca3dUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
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
#include "morphometrics/landpcapages.h"
#include "morphometrics/landview3d.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"
#include "sheet/sheetservice.h"

namespace {


// Three coordinates per landmark.
constexpr int dim = 3;

const Tanalysisspec spec{"landpca3dForm", "3D landmarks PCA", "landpca3d.html", Tanalysisdata::array};

std::string pcname(int k) { return "PC " + std::to_string(k); }

// A flag set for a scope and cleared on every way out of it.
class Tflag {
  public:
    explicit Tflag(bool &flag) : flag_(flag) { flag_ = true; }
    ~Tflag() { flag_ = false; }
    Tflag(const Tflag &) = delete;
    Tflag &operator=(const Tflag &) = delete;

  private:
    bool &flag_;
};

// 1-based [1..n] into 0-based.
std::vector<double> zerobased(const TarrayE &v, int n) {
    std::vector<double> out(static_cast<std::size_t>(n));
    for (int j = 1; j <= n; ++j)
        out[static_cast<std::size_t>(j - 1)] = v[j];
    return out;
}

} // namespace

Tlandpca3dForm::Tlandpca3dForm(QWidget *owner)
    : Tanalysisframe(owner, spec), plot1(this, "PaintBox1", 381, 346), plot3(this, "PaintBox3", 381, 346) {
    // Summary, scatter plot ("Eigenvalue scale" redraws the plot only: the
    // scores table follows it at the next computation), scores, loadings,
    // the scree plot's options. The computation refills the axis lists:
    // their changes then draw nothing, and the computation draws once at
    // its end.
    const Tlandpcapages pages = landpcapages(controls(), plot1, true, [this] {
        if (!computing)
            columnsplot1();
    });

    // Deformations: the component and its scaling above the view's score.
    view = new Tlandview3d;
    compoCombo = named(new QComboBox, "compoCombo");
    eigenvalCheck = check("eigenvalCheck", "Eigenvalue scale");
    view->windowcontrols()->addWidget(labelled("Component", compoCombo));
    view->windowcontrols()->addWidget(eigenvalCheck);

    addpage("Summary", {summaryGrid}, pages.summary);
    addpage("Scatter plot", {nullptr, nullptr, &plot1}, pages.scatter);
    addpage("Scores", {scoreGrid}, pages.scores);
    // Copy takes the viewport's picture here (below), not a graph.
    addpage("Deformations", {}, view);
    addpage("Loadings", {loadGrid}, pages.loadings);
    addpage("Scree plot", {nullptr, nullptr, &plot3}, graphpage(plot3, pages.screepanel));
    PageControl1 = TabControl1;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TMSFMXProgressBar1 = AniIndicator1;
    addcomputecontrol(recomputeButton);

    connect(recomputeButton, &QPushButton::clicked, this, &Tlandpca3dForm::recompute);
    connect(compoCombo, &QComboBox::currentIndexChanged, this, &Tlandpca3dForm::setsticksize);
    connect(eigenvalCheck, &QCheckBox::toggled, this, &Tlandpca3dForm::setsticksize);
    connect(brstickCheck, &QCheckBox::toggled, this, [this] { columnsplot3(); });
    connect(graphsetButton3, &QPushButton::clicked, this, [this] { plot3.showsettings(); });
    connect(copyButton, &QPushButton::clicked, this, [this] {
        if (PageControl1->currentWidget() == view)
            view->copyimage();
    });
    resize(575, 460);
}

Tlandpca3dForm::~Tlandpca3dForm() = default;

bool Tlandpca3dForm::checkselection() { return landpcacheck(*orgarr, dim); }

void Tlandpca3dForm::selectiontaken() {
    computing = false;
    nmiss = landpcaenable(controls(), *orgarr);
}

bool Tlandpca3dForm::compute() {
    const bool earlier = hasresult();
    return landpcaoutcome(runcomputation(), earlier, [this] { clearresults(); });
}

void Tlandpca3dForm::recompute() { runcomputation(); }

Tlandpcacontrols Tlandpca3dForm::controls() {
    return {groupsCombo, missingCombo, bootEdit,    recomputeButton, summaryGrid,      pc1Combo,
            pc2Combo,    ellipseCheck, convexCheck, mstCheck,        labelsCheck,      grouplabelsCheck,
            biplotCheck, scaleCheck,   graphsetButton, scoreGrid,    loadGrid,         brstickCheck,
            graphsetButton3};
}

Tlandpcarun Tlandpca3dForm::runoptions() {
    return {bootEdit, groupsCombo, missingCombo, TMSFMXProgressBar1, [this](bool on) { setbusy(on); }, dim};
}

Tpcastatus Tlandpca3dForm::runcomputation() {
    if (computing || processing || !orgarr)
        return Tpcastatus::stopped;
    const Tflag busyflag(computing);
    // The view's own controls are not heard while the results change; the
    // scene built at the end reads them as they then stand.
    const QSignalBlocker blockscore(view->scoreSpin), blocklinks(view->linkCheck), blockvectors(view->vectorCheck);
    Tlandpcaresult r;
    const Tpcastatus status = runlandpca(runoptions(), *orgarr, err, r);
    if (status != Tpcastatus::ok)
        return status;
    result = std::move(r);
    fillsummarytable();
    fillaxes({pc1Combo, pc2Combo, compoCombo}, result.numlisted, pcname);
    columnsplot1();
    view->plotpoints(shownshape(), sheetservice() ? sheetservice()->landmarklinks() : Tlandmarklinks{},
                     Tlandspheres::grey);
    columnsplot3();
    fillscoretable();
    filloadtable();
    return Tpcastatus::ok;
}

Tlandshape3d Tlandpca3dForm::shownshape() const {
    const int k = landpcalandmarks(result, dim);
    const int c = std::max(compoCombo->currentIndex(), 0) + 1;
    if (!hasresult() || compoCombo->count() == 0)
        return {};
    return displacedshape(k, zerobased(result.meanshape, dim * k),
                          zerobased(landpcadirection(result, c, eigenvalCheck->isChecked(), dim), dim * k));
}

void Tlandpca3dForm::setsticksize() {
    if (computing || !hasresult() || compoCombo->count() == 0)
        return;
    view->setshape(shownshape());
}

void Tlandpca3dForm::clearresults() {
    result = Tlandpcaresult();
    emptyresults({summaryGrid, scoreGrid, loadGrid}, {pc1Combo, pc2Combo, compoCombo}, {&plot1, &plot3});
}

void Tlandpca3dForm::fillsummarytable() {
    landpcasummary(*summaryGrid, result.pca);
}

void Tlandpca3dForm::fillscoretable() {
    if (hasresult() && orgarr)
        landpcascores(*scoreGrid, result.pca, *orgarr, scaleCheck->isChecked());
}

void Tlandpca3dForm::filloadtable() {
    if (hasresult() && orgarr)
        landpcaloadings(*loadGrid, result.pca, *orgarr);
}

void Tlandpca3dForm::columnsplot1() {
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

void Tlandpca3dForm::columnsplot3() {
    if (hasresult())
        landpcascree(plot3, result.pca, brstickCheck->isChecked());
}
