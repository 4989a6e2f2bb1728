#include "morphometrics/efapcaUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

#include "frames/scoreplot.h"
#include "frames/scoreplotpage.h"
#include "morphometrics/efadrawing.h"
#include "morphometrics/landpcapages.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec spec{"efapcaForm", "EFA PCA", "efapca.html", Tanalysisdata::array};

std::string pcname(int k) { return "PC " + std::to_string(k); }

} // namespace

TefapcaForm::TefapcaForm(QWidget *owner)
    : Tanalysisframe(owner, spec), plot1(this, "PaintBox1", 381, 346), plot2(this, "PaintBox2", 381, 346),
      plot3(this, "PaintBox3", 381, 346) {

    // Summary: options read at the next Compute, none of them computes.
    efaoutlineoptions(modesSpin, rotCheck);
    groupsCombo = combo("groupsCombo", {"Disregard", "Within-group", "Between-group"});
    bootEdit = edit("bootEdit", "0");
    recomputeButton = button("recomputeButton", "Compute");
    summaryGrid = named(new Tresultgrid, "summaryGrid");
    QWidget *summary = summarypage({{"Modes:", modesSpin},
                                    {nullptr, rotCheck},
                                    {"Groups", groupsCombo},
                                    {"Bootstrap N:", bootEdit},
                                    {nullptr, recomputeButton}},
                                   summaryGrid);

    // Scatter plot: the score table keeps the scale of its computation, so
    // "Eigenvalue scale" redraws the plot alone.
    QWidget *scatter = scoreplotpage(
        plot1,
        {scorexaxis(pc1Combo), scoreyaxis(pc2Combo), scorecheck(Tscorecheck::ellipses, ellipseCheck),
         scorecheck(Tscorecheck::hulls, convexCheck), scorecheck(Tscorecheck::mst, mstCheck),
         scorecheck(Tscorecheck::rowlabels, labelsCheck), scorecheck(Tscorecheck::eigenscale, scaleCheck),
         scoreown(graphsetButton = button("graphsetButton", "Graph settings"))},
        [this] { columnsplot1(); });

    QWidget *deformpanel = efadeformpanel(shapeCombo, scoreSpin, eigenvalCheck, graphsetbutton2, "graphsetbutton2",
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
    addcomputecontrol(recomputeButton);

    // Drawing options redraw at once; the analysis changes at the next
    // Compute.
    connect(recomputeButton, &QPushButton::clicked, this, &TefapcaForm::recomputeButtonClick);
    connect(brstickCheck, &QCheckBox::toggled, this, [this] { columnsplot3(); });
    // Without a result there is no graph to set.
    connect(graphsetButton, &QPushButton::clicked, this, [this] {
        if (hasresult())
            plot1.showsettings();
    });
    connect(graphsetbutton2, &QPushButton::clicked, this, [this] {
        if (hasresult())
            plot2.showsettings();
    });
    connect(graphsetButton3, &QPushButton::clicked, this, [this] {
        if (hasresult())
            plot3.showsettings();
    });
    resize(555, 409);
}

TefapcaForm::~TefapcaForm() = default;

bool TefapcaForm::checkselection() { return efapcacheck(*orgarr); }

void TefapcaForm::selectiontaken() { groupsCombo->setEnabled(orgarr->numgroups1 >= 2); }

// Taking a selection computes nothing: the results on show stay with the
// rows they were computed from until the next Compute.
bool TefapcaForm::compute() { return true; }

void TefapcaForm::recompute() {
    if (processing || !orgarr)
        return;
    err = PCA_OK;
    Tefapcaresult r;
    // Extracting many outlines takes long as well as the bootstrap: the
    // window is busy for the whole run.
    const bool ran = runpcawindow(
        {bootEdit, AniIndicator1, [this](bool on) { setbusy(on); }}, [](int) { return true; },
        [&](int bootn, const Trunhooks &hooks) -> const Tpcaresult & {
            Tefapcaoptions options;
            options.kmax = modesSpin->value();
            options.invariant = rotCheck->isChecked();
            options.groups = static_cast<Tpcagroupmode>(std::max(groupsCombo->currentIndex(), 0));
            options.bootn = bootn;
            r = efapcacompute(*orgarr, options, hooks);
            return r.pca;
        });
    if (!ran)
        return;
    if (!r.ok) {
        err = PCA_FAILED;
        return; // the results on show stay, with the run they came from
    }
    err = r.pca.err;
    result = std::move(r);
    resultrows = efacoefarray(*orgarr, result.outlines);
    fillsummarytable();
    fillaxes({pc1Combo, pc2Combo}, result.numlisted, pcname);
    fillaxes({shapeCombo}, result.numdeform, pcname);
    columnsplot1();
    columnsplot2();
    columnsplot3();
    fillscoretable();
    filloadtable();
}

void TefapcaForm::fillsummarytable() { landpcasummary(*summaryGrid, result.pca); }

// The table keeps "Eigenvalue scale" as it stood at the computation.
void TefapcaForm::fillscoretable() {
    if (hasresult())
        landpcascores(*TMSFMXGrid1, result.pca, resultrows, scaleCheck->isChecked());
}

void TefapcaForm::filloadtable() {
    if (hasresult())
        landpcaloadings(*TMSFMXGrid2, result.pca, resultrows);
}

void TefapcaForm::columnsplot1() {
    if (pc1Combo->count() == 0 || pc2Combo->count() == 0 || !hasresult())
        return;
    Tscoreoverlays overlays;
    overlays.rowlabels = labelsCheck->isChecked();
    overlays.hulls = convexCheck->isChecked();
    overlays.ellipses = ellipseCheck->isChecked();
    overlays.mst = mstCheck->isChecked();
    landpcascatter(plot1, resultrows, result.pca, pc1Combo->currentIndex() + 1, pc2Combo->currentIndex() + 1,
                   scaleCheck->isChecked(), overlays, false);
}

void TefapcaForm::columnsplot2() {
    if (shapeCombo->count() == 0 || !hasresult())
        return;
    drawefaoutline(plot2,
                   efapcashape(result, shapeCombo->currentIndex() + 1, scoreSpin->value(), eigenvalCheck->isChecked()),
                   result.outlines);
}

void TefapcaForm::columnsplot3() {
    if (hasresult())
        landpcascree(plot3, result.pca, brstickCheck->isChecked());
}
