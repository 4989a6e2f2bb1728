#include "morphometrics/efacacUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include "frames/scoreplotpage.h"
#include "morphometrics/efadrawing.h"
#include "morphometrics/landpcapages.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec spec{"efacacForm", "EFA Common Allometric Component", "efacac.html", Tanalysisdata::array};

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

} // namespace

TefacacForm::TefacacForm(QWidget *owner)
    : Tanalysisframe(owner, spec), plot1(this, "PaintBox1", 394, 345), plot2(this, "PaintBox2", 394, 345),
      plot3(this, "PaintBox3", 394, 345) {

    // Summary: options read at the next Compute, none of them computes. The
    // analysis has no bootstrap; its count is shown as in the outline PCA,
    // disabled.
    efaoutlineoptions(modesSpin, rotCheck);
    bootEdit = edit("bootEdit", "0");
    bootEdit->setEnabled(false);
    recomputeButton = button("recomputeButton", "Compute");
    summaryGrid = named(new Tresultgrid, "summaryGrid");
    QWidget *summary = summarypage(
        {{"Modes:", modesSpin}, {nullptr, rotCheck}, {"Bootstrap N:", bootEdit}, {nullptr, recomputeButton}},
        summaryGrid);
    for (QLabel *l : summary->findChildren<QLabel *>())
        if (l->buddy() == bootEdit)
            l->setEnabled(false);

    // Scatter plot: the score table keeps the scale of its computation, so
    // "Eigenvalue scale" redraws the plot alone. "Biplot" has nothing to
    // draw here and stays disabled.
    QWidget *scatter = cacscatterpage(scattercontrols(), plot1, [this] { columnsplot1(); },
                                      {notredrawing(scorecheck(Tscorecheck::biplot, biplotCheck))});
    biplotCheck->setEnabled(false);

    QWidget *deformpanel = efadeformpanel(shapeCombo, scoreSpin, eigenvalCheck, graphsetButton2, "graphsetButton2",
                                          [this] { columnsplot2(); });
    QWidget *scores = landpcagridpage(TMSFMXGrid1, "TMSFMXGrid1");
    QWidget *loadings = landpcagridpage(TMSFMXGrid2, "TMSFMXGrid2");
    QWidget *screepanel = landpcascreepanel(brstickCheck, graphsetButton3, "graphsetButton3");

    addpage("Summary", {summaryGrid}, summary);
    addpage("Scatter plot", {nullptr, nullptr, &plot1}, scatter);
    addpage("Scores", {TMSFMXGrid1}, scores);
    addpage("Deformations", {nullptr, nullptr, &plot2}, graphpage(plot2, deformpanel));
    addpage("Loadings", {TMSFMXGrid2}, loadings);
    addpage("Scree plot", {nullptr, nullptr, &plot3}, graphpage(plot3, screepanel));
    PageControl1 = TabControl1;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The run shows that it works, not how far it is.
    AniIndicator1->setRange(0, 0);
    addcomputecontrol(recomputeButton);

    // Drawing options redraw at once; the analysis changes at the next
    // Compute.
    connect(recomputeButton, &QPushButton::clicked, this, &TefacacForm::recomputeButtonClick);
    connect(brstickCheck, &QCheckBox::toggled, this, [this] { columnsplot3(); });
    // Without a result there is no graph to set.
    connect(graphsetButton, &QPushButton::clicked, this, [this] {
        if (hasresult())
            plot1.showsettings();
    });
    connect(graphsetButton2, &QPushButton::clicked, this, [this] {
        if (hasresult())
            plot2.showsettings();
    });
    connect(graphsetButton3, &QPushButton::clicked, this, [this] {
        if (hasresult())
            plot3.showsettings();
    });
    resize(554, 409);
}

TefacacForm::~TefacacForm() = default;

Tcacscattercontrols TefacacForm::scattercontrols() {
    return {pc1Combo,    pc2Combo,         ellipseCheck, convexCheck,   mstCheck,
            labelsCheck, grouplabelsCheck, scaleCheck,   graphsetButton};
}

bool TefacacForm::checkselection() { return efacheckcolumns(*orgarr); }

// Taking a selection computes nothing: the results on show stay with the
// rows they were computed from until the next Compute.
bool TefacacForm::compute() { return true; }

void TefacacForm::recompute() {
    if (computing || processing || !orgarr)
        return;
    const Tflag busyflag(computing);
    const int kmax = modesSpin->value();
    const bool invariant = rotCheck->isChecked();
    Tefacacresult r;
    // Extracting many outlines takes long as well as the decomposition: the
    // window is busy for the whole run.
    runbusy([this](bool on) { setbusy(on); },
            [&](const Trunhooks &hooks) { r = efacaccompute(*orgarr, kmax, invariant, hooks); });
    err = r.ok ? 0 : 1;
    if (!r.ok)
        return; // the results on show stay, with the run they came from
    result = std::move(r);
    resultrows = efacoefarray(*orgarr, result.outlines);
    caceigentable(*summaryGrid, result.cac);
    cacaxes({pc1Combo, pc2Combo, shapeCombo}, result.cac);
    columnsplot1();
    columnsplot2();
    columnsplot3();
    fillscoretable();
    filloadtable();
}

// The table keeps "Eigenvalue scale" as it stood at the computation.
void TefacacForm::fillscoretable() {
    if (hasresult())
        cacscores(*TMSFMXGrid1, result.cac, resultrows, scaleCheck->isChecked());
}

void TefacacForm::filloadtable() {
    if (hasresult())
        cacloadings(*TMSFMXGrid2, result.cac, efacoefname);
}

void TefacacForm::columnsplot1() {
    if (hasresult())
        cacscatterplot(plot1, scattercontrols(), resultrows, result.cac);
}

void TefacacForm::columnsplot2() {
    if (shapeCombo->count() == 0 || !hasresult())
        return;
    drawefaoutline(
        plot2, cacshape(result.cac, shapeCombo->currentIndex() + 1, scoreSpin->value(), eigenvalCheck->isChecked()),
        result.outlines);
}

void TefacacForm::columnsplot3() {
    if (!hasresult())
        return;
    grcontext &g = plot3.start(cacscreeaxes);
    cacscree(g, result.cac, brstickCheck->isChecked());
    plot3.finish();
}
