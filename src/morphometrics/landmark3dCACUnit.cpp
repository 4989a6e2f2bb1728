#include "morphometrics/landmark3dCACUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

#include "frames/scoreplot.h"
#include "frames/scoreplotpage.h"
#include "morphometrics/cacpages.h"
#include "morphometrics/landview3d.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"
#include "sheet/sheetservice.h"

namespace {

// Three coordinates per landmark.
constexpr int dim = 3;

const Tanalysisspec spec{"landmark3dCACForm", "Landmark Common Allometric Component", "land3dcac.html",
                         Tanalysisdata::array};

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

// The displacement per unit score along list position p: the CAC itself,
// never scaled by an eigenvalue; residual component k's eigenvector, times
// the root of its eigenvalue under "Eigenvalue scale" (0 for a zero
// eigenvalue; root holds it also where the eigenvalue is no double). Taken
// from the result rather than as a moved shape minus the mean, which would
// lose the direction under a mean far larger than 1.
std::vector<double> cacdirection(const Tcacresult &r, int p, bool eigenscale) {
    std::vector<double> out(static_cast<std::size_t>(r.N));
    const int k = p - 1;
    const double f = k == 0 || !eigenscale ? 1.0 : (r.root[k] > 0 ? r.root[k] : 0.0);
    for (int j = 1; j <= r.N; ++j)
        out[static_cast<std::size_t>(j - 1)] = k == 0 ? r.a[j] : f * r.V[j][k];
    return out;
}

} // namespace

Tlandmark3dCACForm::Tlandmark3dCACForm(QWidget *owner)
    : Tanalysisframe(owner, spec), plot1(this, "PaintBox1", 381, 346), plot3(this, "PaintBox3", 381, 346) {
    // Summary, scatter plot, scores, loadings and the scree plot's options
    // as in the 2D window. The computation refills the axis lists: their
    // changes then draw nothing, and the computation draws once at its end.
    const Tcacpages pages = cacpages({logCheck, recomputeButton, summaryGrid, R2Label, pc1Combo, pc2Combo,
                                      ellipseCheck, convexCheck, mstCheck, labelsCheck, grouplabelsCheck, scaleCheck,
                                      graphsetButton, scoreGrid, loadGrid, brstickCheck, graphsetButton3},
                                     plot1, [this] {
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
    addcomputecontrol(recomputeButton);

    connect(recomputeButton, &QPushButton::clicked, this, &Tlandmark3dCACForm::recompute);
    connect(compoCombo, &QComboBox::currentIndexChanged, this, &Tlandmark3dCACForm::setsticksize);
    connect(eigenvalCheck, &QCheckBox::toggled, this, &Tlandmark3dCACForm::setsticksize);
    connect(brstickCheck, &QCheckBox::toggled, this, [this] { columnsplot3(); });
    connect(graphsetButton3, &QPushButton::clicked, this, [this] { plot3.showsettings(); });
    connect(copyButton, &QPushButton::clicked, this, [this] {
        if (PageControl1->currentWidget() == view)
            view->copyimage();
    });
    resize(575, 460);
}

Tlandmark3dCACForm::~Tlandmark3dCACForm() = default;

bool Tlandmark3dCACForm::checkselection() { return caclandcheck(*orgarr, dim); }

void Tlandmark3dCACForm::selectiontaken() { computing = false; }

// A failed run (its message shown) keeps a new window hidden and an open
// window's earlier selection with its results.
bool Tlandmark3dCACForm::compute() { return runcomputation(); }

void Tlandmark3dCACForm::recompute() { runcomputation(); }

bool Tlandmark3dCACForm::runcomputation() {
    if (computing || processing || !orgarr)
        return false;
    const Tflag busyflag(computing);
    // The view's own controls are not heard while the results change; the
    // scene built at the end reads them as they then stand.
    const QSignalBlocker blockscore(view->scoreSpin), blocklinks(view->linkCheck), blockvectors(view->vectorCheck);
    // Busy without an indicator: the decomposition is short next to the
    // drawing of the scene.
    Tcacresult r = runcac({logCheck,
                           [this](bool on) {
                               setbusy(on);
                               AniIndicator1->setVisible(false);
                           },
                           dim},
                          *orgarr);
    if (!r.ok)
        return false;
    result = std::move(r);
    cacsummary(*summaryGrid, *R2Label, result);
    cacaxes({pc1Combo, pc2Combo, compoCombo}, result);
    columnsplot1();
    view->plotpoints(shownshape(), sheetservice() ? sheetservice()->landmarklinks() : Tlandmarklinks{},
                     Tlandspheres::grey);
    columnsplot3();
    fillscoretable();
    filloadtable();
    return true;
}

// The mean shape moved along the component chosen, scaled as this tab's
// "Eigenvalue scale" says.
Tlandshape3d Tlandmark3dCACForm::shownshape() const {
    if (!hasresult() || compoCombo->count() == 0)
        return {};
    const int p = std::max(compoCombo->currentIndex(), 0) + 1;
    return displacedshape(result.N / dim, zerobased(result.meanshape, result.N),
                          cacdirection(result, p, eigenvalCheck->isChecked()));
}

void Tlandmark3dCACForm::setsticksize() {
    if (computing || !hasresult() || compoCombo->count() == 0)
        return;
    view->setshape(shownshape());
}

void Tlandmark3dCACForm::fillscoretable() {
    if (hasresult() && orgarr)
        cacscores(*scoreGrid, result, *orgarr, scaleCheck->isChecked());
}

void Tlandmark3dCACForm::filloadtable() {
    if (hasresult() && orgarr)
        cacloadings(*loadGrid, result, *orgarr);
}

void Tlandmark3dCACForm::columnsplot1() {
    if (hasresult() && orgarr)
        cacscatterplot(plot1,
                       {pc1Combo, pc2Combo, ellipseCheck, convexCheck, mstCheck, labelsCheck, grouplabelsCheck,
                        scaleCheck, graphsetButton},
                       *orgarr, result);
}

void Tlandmark3dCACForm::columnsplot3() {
    if (!hasresult())
        return;
    grcontext &g = plot3.start(cacscreeaxes);
    cacscree(g, result, brstickCheck->isChecked());
    plot3.finish();
}
