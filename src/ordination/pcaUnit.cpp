/*
 * Runs a principal components analysis on the kept selection and shows it as three tables and
 * three plots on tabbed pages. Both the menu's road and Recompute go through startcomputation,
 * which reads the options and starts a task; showcomputation then receives the outcome, moves it
 * into the shared result and fills the views from it. The axis lists must be filled before the
 * plots, since the score and loadings plots take their components from them. Plot controls work on
 * the stored result without computing again. The score plot is put off while its page is hidden.
 */
#include "ordination/pcaUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "frames/scoreplotpage.h"
#include "graph/graphcharts.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "graph/graphtexts.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"
#include "platform/windowhelpers.h"

namespace {

constexpr TAlphaColor aquacolour = 0xFF00FFFFu;

const Tanalysisspec pcaspec{"pcaForm", "Principal components analysis", "pca.html", Tanalysisdata::array};

Tresultgrid *pcagrid(const char *name) { return named(new Tresultgrid, name); }

// k counts from 1, so 3 gives "PC 3". The axis lists and the headings of the score and loadings
// tables share this text and therefore agree.
std::string pcapcname(int k) { return "PC " + std::to_string(k); }

} // namespace

TpcaForm::TpcaForm(QWidget *owner)
    : Tanalysisframe(owner, pcaspec), plot1(this, "PaintBox1"), plot2(this, "PaintBox2"), plot3(this, "PaintBox3") {
    // Summary.
    matrixCombo = combo("matrixCombo", {"Variance-covariance", "Correlation"});
    // The position of an entry in this list, as in the matrix and missing values lists, is cast
    // straight to the option's enum in startcomputation. Reordering or inserting entries means
    // changing the enum in step.
    groupsCombo = combo("groupsCombo", {"Disregard", "Within-group", "Between-group"});
    missingCombo = combo("missingCombo", {"Mean value imputation", "Iterative imputation"});
    bootEdit = edit("bootEdit", "0");
    recomputeButton = button("recomputeButton", "Recompute");
    summaryGrid = ::pcagrid("summaryGrid");
    QWidget *summary = summarypage({{"Matrix", matrixCombo},
                                    {"Groups", groupsCombo},
                                    {"Missing values", missingCombo},
                                    {"Bootstrap N:", bootEdit},
                                    {nullptr, recomputeButton}},
                                   summaryGrid);

    // Scatter plot. "Eigenvalue scale" also changes the score table.
    QWidget *scatter = scoreplotpage(
        plot1,
        {scorexaxis(pc1Combo), scoreyaxis(pc2Combo),
         groupoverlays(ellipseCheck, convexCheck, mstCheck, labelsCheck, grouplabelsCheck),
         scorecheck(Tscorecheck::biplot, biplotCheck), notredrawing(scorecheck(Tscorecheck::eigenscale, scaleCheck)),
         scoregraphsettings(graphsetButton)},
        [this] { columnsplot1(); });

    // Scores.
    auto *scores = new QWidget;
    TMSFMXGrid1 = ::pcagrid("TMSFMXGrid1");
    (new QVBoxLayout(scores))->addWidget(TMSFMXGrid1);

    // Loadings plot.
    auto *loadplot = new QWidget;
    coeffRadio = named(new QRadioButton(qs("Coefficients")), "coeffRadio");
    corrRadio = named(new QRadioButton(qs("Correlations")), "corrRadio");
    // Checked before the toggled signals are connected further down, so setting the default draws
    // nothing.
    coeffRadio->setChecked(true);
    compoCombo = named(new QComboBox, "compoCombo");
    graphsetButton2 = button("graphsetButton2", "Graph settings");
    {
        auto *values = named(new QGroupBox(qs("Values")), "valuesGroup");
        auto *v = new QVBoxLayout(values);
        // Adding the two buttons to this layout makes the group box their common parent, which is
        // what makes Qt treat them as mutually exclusive.
        v->addWidget(coeffRadio);
        v->addWidget(corrRadio);
        auto *options = new QVBoxLayout;
        options->addWidget(values);
        auto *compo = new QFormLayout;
        compo->addRow(qs("Component"), compoCombo);
        options->addLayout(compo);
        options->addWidget(graphsetButton2);
        options->addStretch();
        auto *row = new QHBoxLayout(loadplot);
        row->addWidget(plot2.paintbox, 1);
        row->addLayout(options);
    }

    // Loadings.
    auto *loadings = new QWidget;
    TMSFMXGrid2 = ::pcagrid("TMSFMXGrid2");
    (new QVBoxLayout(loadings))->addWidget(TMSFMXGrid2);

    // Scree plot.
    auto *scree = new QWidget;
    brstickCheck = check("brstickCheck", "Broken stick");
    graphsetButton3 = button("graphsetButton3", "Graph settings");
    {
        auto *options = new QVBoxLayout;
        options->addWidget(brstickCheck);
        options->addWidget(graphsetButton3);
        options->addStretch();
        auto *row = new QHBoxLayout(scree);
        row->addWidget(plot3.paintbox, 1);
        row->addLayout(options);
    }

    addpage("Summary", {summaryGrid}, summary);
    // The page is kept because columnsplot1 compares it with the current page to decide between
    // drawing and waiting.
    scatterpage = addpage("Scatter plot", {nullptr, nullptr, &plot1}, scatter);
    addpage("Scores", {TMSFMXGrid1}, scores);
    addpage("Loadings plot", {nullptr, nullptr, &plot2}, loadplot);
    addpage("Loadings", {TMSFMXGrid2}, loadings);
    addpage("Scree plot", {nullptr, nullptr, &plot3}, scree);
    // A second pointer to the same tab widget, not a new one. It has to be set before the
    // connections below, which use it.
    PageControl1 = TabControl1;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TMSFMXProgressBar1 = AniIndicator1;
    addcomputecontrol(recomputeButton);
    // The bootstrap says how far it is, and Stop ends it.
    showpercentdone();
    offerstop();

    // Plot controls only redraw; the analysis changes at the next Recompute.
    connect(recomputeButton, &QPushButton::clicked, this, &TpcaForm::recomputeButtonClick);
    // Draws the score plot that was put off. This runs on a change to any page: if the new one is
    // not the scatter page, columnsplot1 just sets the pending flag again and returns.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (plot1pending)
            columnsplot1();
    });
    // This option has its own connection because the score table must be filled again too: its
    // cells hold the factors of the last fill. The table is filled even when the plot is put off.
    connect(scaleCheck, &QCheckBox::toggled, this, [this] {
        columnsplot1();
        fillscoretable();
    });
    // Switching emits toggled twice, once for the button going off and once for the one going on.
    // Acting only on the checked one draws the plot and fills the table once.
    for (QRadioButton *r : {coeffRadio, corrRadio})
        connect(r, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                columnsplot2(true);
        });
    // The loadings table shows every component side by side, so another choice here changes the
    // plot alone.
    connect(compoCombo, &QComboBox::currentIndexChanged, this, [this] { columnsplot2(false); });
    connect(brstickCheck, &QCheckBox::toggled, this, [this] { columnsplot3(); });
    connect(graphsetButton2, &QPushButton::clicked, this, [this] { plot2.showsettings(); });
    connect(graphsetButton3, &QPushButton::clicked, this, [this] { plot3.showsettings(); });
}

TpcaForm::~TpcaForm() = default;

bool TpcaForm::checkselection() { return pcacheck(*orgarr); }

// Offers only the choices that matter for this selection: a missing values method when something
// is missing, a group mode from two groups up. A disabled list keeps its current entry, and
// startcomputation still reads it.
void TpcaForm::selectiontaken() {
    nmiss = pcacountmissing(*orgarr);
    missingCombo->setEnabled(nmiss > 0);
    groupsCombo->setEnabled(orgarr->numgroups1 >= 2);
}

// The return value says nothing about the outcome, as startcomputation returns true even when it
// refuses the bootstrap count. Success or failure of the analysis arrives in showcomputation.
bool TpcaForm::computeresults() {
    err = PCA_OK;
    return startcomputation(true);
}

// Does nothing while a computation is running or before a selection has been taken, since the task
// works on orgarr.
void TpcaForm::recompute() {
    if (processing || !orgarr)
        return;
    runwhole([this] { startcomputation(false); });
}

// menu tells the two callers apart: true for a newly taken selection, false for Recompute. It
// travels with the task into showcomputation, where it decides what a failure does to the views.
bool TpcaForm::startcomputation(bool menu) {
    // A refusal of the options (a count that is no number) on the menu's
    // road shows the window without results, which belonged to the earlier
    // selection; on Recompute the tables and plots stay as they are.
    int bootn = 0;
    if (!pcabootcount(bootEdit->text().toStdString(), bootn)) {
        if (menu)
            clearresults();
        return true;
    }
    Tpcaoptions options;
    // currentIndex is -1 when nothing is chosen; max turns that into 0, the first entry, so the
    // cast never sees a negative number.
    options.matrix = static_cast<Tpcamatrix>(std::max(matrixCombo->currentIndex(), 0));
    options.groups = static_cast<Tpcagroupmode>(std::max(groupsCombo->currentIndex(), 0));
    options.missing = static_cast<Tpcamissing>(std::max(missingCombo->currentIndex(), 0));
    options.bootn = bootn;
    // The task reads the kept selection, which stays while the window
    // computes.
    starttask<Tpcaresult>(
        [a = orgarr.get(), options](const Trunhooks &hooks) { return pcacompute(*a, options, hooks); },
        [this, bootn, menu](Tpcaresult &r) { showcomputation(r, bootn, menu); });
    return true;
}

void TpcaForm::showcomputation(Tpcaresult &r, int bootn, bool menu) {
    // The flag belongs to this computation only, so Recompute works again
    // after a failure.
    err = r.err;
    // A run that used another bootstrap count than the one asked for sets the box to 0. This
    // stands before the status test, so it holds for refused runs as well.
    if (r.bootn != bootn)
        bootEdit->setText(qs("0"));
    if (r.status != Tpcastatus::ok) {
        if (!menu)
            return; // tables and plots stay as they are
        // A failed decomposition is refused: the earlier selection comes
        // back with what was on show. A refusal of a column shows the
        // window without results, which belonged to the earlier selection.
        if (r.status == Tpcastatus::failed)
            refuseselection();
        else
            clearresults();
        return;
    }
    // r has been moved from after this line; everything below reads the member result instead.
    keep(result, std::move(r));
    fillsummarytable();
    fillaxislists();
    columnsplot1();
    columnsplot2(true);
    columnsplot3();
    fillscoretable();
}

// The pending flag is dropped with the result, so a later page change does not try to draw a plot
// that no longer has data.
void TpcaForm::clearresults() {
    result = Tpcaresult();
    plot1pending = false;
    emptyresults({summaryGrid, TMSFMXGrid1, TMSFMXGrid2}, {pc1Combo, pc2Combo, compoCombo}, {&plot1, &plot2, &plot3});
}

void TpcaForm::fillsummarytable() {
    const Tpcaresult &r = result;
    Tresultgrid &g = *summaryGrid;
    g.clearcells();
    eigentablehead(g, r.summarycolumns, r.numcomp + 1, {"PC", "Eigenvalue", "% variance"});
    for (int i = 1; i <= r.numcomp; ++i) {
        g.setcells(0, i, std::to_string(i));
        g.setcells(1, i, resulttext(r.d[i], 6));
        g.setcells(2, i, floattostrg(r.percent[i], 5, 2));
    }
    // Intervals only from a bootstrap of this very computation: limits of an
    // earlier one would sit beside eigenvalues they do not belong to.
    if (r.summarycolumns == 5 && r.boot.done) {
        g.setcells(3, 0, "Eig 2.5%");
        g.setcells(4, 0, "Eig 97.5%");
        for (int i = 1; i <= r.numcomp; ++i) {
            g.setcells(3, i, floattostrg(r.boot.booteiglo[i], 5, 2));
            g.setcells(4, i, floattostrg(r.boot.booteighi[i], 5, 2));
        }
    }
}

void TpcaForm::fillaxislists() { fillaxes({pc1Combo, pc2Combo, compoCombo}, result.numaxes, pcapcname); }

// The factor that turns a score on component k into its displayed value: 1 without the eigenvalue
// scale, else the reciprocal of root[k]. With root 4 the factor is 0.25 and a score of 8 shows as
// 2. A root of 0 gives the factor 0, so that component shows zeros instead of dividing by zero.
double TpcaForm::scalefactor(int k) const {
    if (!scaleCheck->isChecked())
        return 1.0;
    const double root = result.root[k];
    return root == 0.0 ? 0.0 : 1.0 / root;
}

void TpcaForm::fillscoretable() {
    if (!hasresult() || !orgarr)
        return;
    // A score table has a row per row of the selection: its texts are made
    // when shown or copied, from the result and the factors of this fill.
    const Tpcaresult &r = result;
    // One element more than there are components, so that a grid column number indexes its factor
    // directly; element 0 belongs to the name column and is not used.
    std::vector<double> factors(static_cast<std::size_t>(r.numcomp + 1), 1.0);
    for (int k = 1; k <= r.numcomp; ++k)
        factors[static_cast<std::size_t>(k)] = scalefactor(k);
    Tresultgrid &g = *TMSFMXGrid1;
    // The cell function holds pointers to result and the selection but its own copy of the
    // factors. Both objects must outlive its use, and a new result or a change of scale needs
    // another fill, or old factors would meet new scores.
    setcelltext(g, r.numcomp + 1, r.M + 1,
                [r = &result, rows = orgarr.get(), factors = std::move(factors)](int col, int row) -> std::string {
                    if (row == 0)
                        return col == 0 ? std::string() : pcapcname(col);
                    if (col == 0)
                        return nameat(rows->rownames, row);
                    return floattostrg(r->scores[row][col] * factors[static_cast<std::size_t>(col)], 5, 2);
                });
    g.setfixedcols(1);
    g.setfixedrows(1);
}

void TpcaForm::filloadtable() {
    if (!hasresult() || !orgarr)
        return;
    const Tpcaresult &r = result;
    const bool corr = corrRadio->isChecked();
    Tresultgrid &g = *TMSFMXGrid2;
    // One column and one row more than the data for the headings: 3 components and 5 variables
    // make 4 columns and 6 rows.
    g.setcolcount(r.numcomp + 1);
    g.setrowcount(r.N + 1);
    g.setfixedcols(1);
    g.setfixedrows(1);
    g.clearcells();
    for (int k = 1; k <= r.numcomp; ++k) {
        g.setcells(k, 0, pcapcname(k));
        // The grid takes column before row, so component k comes first there, while the loading
        // arrays are indexed by variable j first.
        for (int j = 1; j <= r.N; ++j)
            g.setcells(k, j, floattostrg(corr ? r.loadcorr[j][k] : r.V[j][k], 5, 2));
    }
    for (int j = 1; j <= r.N; ++j)
        g.setcells(0, j, nameat(orgarr->colnames, j));
}

void TpcaForm::columnsplot1() {
    // An empty list has index -1, which the + 1 below would turn into component 0, although
    // components count from 1.
    if (pc1Combo->count() == 0 || pc2Combo->count() == 0 || !hasresult() || !orgarr)
        return;
    // The score plot holds a symbol and a label per row: for a big selection
    // it costs more than the whole analysis, so it is drawn when its page is
    // on show, from the options of that moment.
    if (PageControl1->currentWidget() != scatterpage) {
        plot1pending = true;
        return;
    }
    plot1pending = false;
    const Tpcaresult &r = result;
    grcontext &g = plot1.start(centredaxes);
    const int a = pc1Combo->currentIndex() + 1, b = pc2Combo->currentIndex() + 1;
    const double fa = scalefactor(a), fb = scalefactor(b);
    const Tscoreoverlays overlays{.rowlabels = labelsCheck->isChecked(), .ellipses = ellipseCheck->isChecked(),
                                  .hulls = convexCheck->isChecked(), .mst = mstCheck->isChecked(),
                                  .grouplabels = grouplabelsCheck->isChecked()};
    pcascoreplot(g, *orgarr, r, a, b, fa, fb, overlays, biplotCheck->isChecked());
    plot1.finish();
}

// refill says whether the loadings table must follow: true after a new result or a switch between
// coefficients and correlations, false when only the plotted component changes.
void TpcaForm::columnsplot2(bool refill) {
    if (compoCombo->count() == 0 || !hasresult() || !orgarr)
        return;
    const Tpcaresult &r = result;
    const int N = r.N;
    grcontext &g = plot2.start([](grcontext &c) { c.centerAx = true; });
    const int c = compoCombo->currentIndex() + 1;
    const bool corr = corrRadio->isChecked();
    TarrayE y(N + 1);
    for (int j = 1; j <= N; ++j)
        y[j] = corr ? r.loadcorr[j][c] : r.V[j][c];
    g.xlabels = true;
    g.xlabelstringlist = std::vector<std::string>(orgarr->colnames.begin(), orgarr->colnames.end());
    g.M = N;
    addbars(g, y, 1, 1, 1, TarrayCol(N + 1, aquacolour), false);
    // The bootstrap limits are drawn only over coefficients, and only when this result holds a
    // finished bootstrap; with correlations on show the bars stand without intervals.
    if (r.boot.done && !corr)
        for (int k = 1; k <= N; ++k)
            addvertbarline(g, r.boot.bootloadlo[k][c], r.boot.bootloadhi[k][c], k, 1, claBlack, TStrokeDash::Solid);
    autoscale(g, true, true);
    // The intervals stand at x = 1..N, so an axis from 0 to N + 1 leaves one unit free at each
    // end: with 4 variables it runs from 0 to 5. Set after autoscale, so that these limits are the
    // ones setscale works with.
    g.xscalestart = 0;
    g.xscaleend = N + 1;
    setscale(g);
    g.ylabeltext = corr ? "Correlation" : "Loading";
    plot2.finish();
    if (refill)
        filloadtable();
}

// Unlike the other two plots this one needs neither a component list nor the selection, as it
// draws from the result alone.
void TpcaForm::columnsplot3() {
    if (!hasresult())
        return;
    const Tpcaresult &r = result;
    grcontext &g = plot3.start([](grcontext &c) {
        c.axes = true;
        c.xlabeltext = "Component";
        c.ylabeltext = "Eigenvalue %";
    });
    pcascreeplot(g, r, brstickCheck->isChecked());
    plot3.finish();
}
