#include "morphometrics/landpcaUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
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
#include "graph/tpsgrid.h"
#include "morphometrics/landmarkdrawing.h"
#include "morphometrics/landpcapages.h"
#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"

namespace {

constexpr TAlphaColor blackcolour = 0xFF000000u;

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
    vectorCheck = check("vectorCheck", "Vectors", true);
    splineCheck = check("splineCheck", "Grid (relative warp)", true);
    jacobiCheck = check("jacobiCheck", "Expansion factors");
    linkCheck = check("linkCheck", "Links", true);
    gridlinesSpin = named(new QSpinBox, "gridlinesSpin");
    gridlinesSpin->setRange(4, 50);
    gridlinesSpin->setValue(20);
    compoCombo = named(new QComboBox, "compoCombo");
    eigenvalCheck = check("eigenvalCheck", "Eigenvalue scale");
    scoreSpin = named(new QDoubleSpinBox, "scoreSpin");
    scoreSpin->setRange(-10, 10);
    scoreSpin->setSingleStep(0.1);
    scoreSpin->setDecimals(1);
    scoreSpin->setValue(0.1);
    graphsetButton2 = button("graphsetButton2", "Graph settings");
    auto *deformpanel = new QWidget;
    {
        QVBoxLayout *options =
            controlpanel({vectorCheck, splineCheck, jacobiCheck, linkCheck, labelled("Grid lines", gridlinesSpin),
                          labelled("Component", compoCombo), eigenvalCheck, labelled("Score", scoreSpin),
                          graphsetButton2});
        options->addStretch();
        deformpanel->setLayout(options);
    }

    addpage("Summary", {summaryGrid}, pages.summary);
    addpage("Scatter plot", {nullptr, nullptr, &plot1}, pages.scatter);
    addpage("Scores", {scoreGrid}, pages.scores);
    addpage("Deformations", {nullptr, nullptr, &plot2}, graphpage(plot2, deformpanel));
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
    for (QCheckBox *c : {vectorCheck, splineCheck, jacobiCheck, linkCheck, eigenvalCheck})
        connect(c, &QCheckBox::toggled, this, [this] { columnsplot2(); });
    connect(compoCombo, &QComboBox::currentIndexChanged, this, [this] { columnsplot2(); });
    // The spin boxes redraw while a value is typed, not only when it is
    // committed.
    gridlinesSpin->setKeyboardTracking(true);
    scoreSpin->setKeyboardTracking(true);
    connect(gridlinesSpin, &QSpinBox::valueChanged, this, [this] { columnsplot2(); });
    connect(scoreSpin, &QDoubleSpinBox::valueChanged, this, [this] { columnsplot2(); });
    connect(brstickCheck, &QCheckBox::toggled, this, [this] { columnsplot3(); });
    connect(graphsetButton2, &QPushButton::clicked, this, [this] { plot2.showsettings(); });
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
    grcontext &g = plot2.start([](grcontext &c) {
        c.axes = false;
        c.frame = false;
        c.colorscheme = 0;
    });

    // Every run first shows the mean shape.
    if (first) {
        const QSignalBlocker block(scoreSpin);
        scoreSpin->setValue(0);
    }
    const double s = scoreSpin->value();
    const bool grid = splineCheck->isChecked();
    jacobiCheck->setEnabled(grid);
    gridlinesSpin->setEnabled(grid);
    const int lines = gridlinesSpin->value();

    const int k = result.pca.N / 2;
    const int c = compoCombo->currentIndex() + 1;
    TarrayE x0(k + 1), y0(k + 1), x1, y1;
    for (int i = 1; i <= k; ++i) {
        x0[i] = result.meanshape[2 * i - 1];
        y0[i] = result.meanshape[2 * i];
    }
    landpcadeformed(result, c, s, eigenvalCheck->isChecked(), x1, y1);

    adddots(g, x1, y1, blackcolour, false);
    if (linkCheck->isChecked())
        addlandmarklinks(g, x1, y1, k);
    // The grid's extent is that of the run's first drawing (the mean shape
    // with its links), kept while the score and component move, so the
    // deformation shows against a fixed frame. It is fixed even with the
    // grid off, so that ticking it later lays it over this run's shape.
    if (first) {
        autoscale(g, true, true);
        xstart = g.xscalestart;
        xend = g.xscaleend;
        ystart = g.yscalestart;
        yend = g.yscaleend;
    }
    // The spline is fitted on the mean shape, so a grid that cannot be drawn
    // at the run's first drawing cannot be drawn in the whole run: it is said
    // once, not at every step of the score.
    if (grid && !addtpsgrid(g, x0, y0, x1, y1, k, jacobiCheck->isChecked() && s != 0, xstart, ystart, xend, yend,
                            lines) && first)
        dialogs().error("No deformation grid: the mean shape needs three landmarks not on one line");
    if (vectorCheck->isChecked())
        for (int i = 1; i <= k; ++i)
            addline(g, x0[i], y0[i], x1[i], y1[i], 1, blackcolour, TStrokeDash::Solid, 3);
    autoscale(g, true, true);
    plot2.finish();
    first = false;
}

void TlandpcaForm::columnsplot3() {
    if (hasresult())
        landpcascree(plot3, result.pca, brstickCheck->isChecked());
}
