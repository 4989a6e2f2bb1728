/*
 * Runs a two-block partial least squares analysis on the selected columns and shows its tables and
 * plots. For a menu run, checkselection asks for the size of the first block and stores it in
 * newp1_, which computeresults then hands to start; recompute goes the same way with the size
 * already in use. start runs plscompute as a task on the kept selection, and its hand-back stores
 * the result, the block size and the computed flag before any table or plot is filled. The drawing
 * and table methods work from that kept result, so changing an axis, a block or an overlay needs
 * no new analysis.
 */
#include "ordination/plsUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <string>

#include "frames/missingnote.h"
#include "frames/scoreplotpage.h"
#include "graph/graphcharts.h"
#include "graph/graphscale.h"
#include "numlib/random.h"
#include "shared/pcacompute.h"
#include "frames/scoreplot.h"
#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"
#include "sheet/meanfill.h"

namespace {

const Tanalysisspec plsspec{"plsForm", "Two-block Partial Least Squares", "pls.html", Tanalysisdata::array};

constexpr TAlphaColor cyancolour = 0xFF00FFFFu;

Tresultgrid *plsgrid(const char *name) { return named(new Tresultgrid, name); }

// Points, spanning tree, row labels, ellipses, hulls.
const Tscoreorder plsorder = {Tscoreobject::mst, Tscoreobject::rowlabels, Tscoreobject::ellipses,
                              Tscoreobject::hulls};

} // namespace

// Builds the five pages and connects their controls. The matrix and permutation count are read
// when start runs, so changing them alters nothing on show until Recompute; the block and axis
// choices redraw at once from the kept result. The starting choices are set before the signals are
// connected, so building the window asks for no drawing.
TplsForm::TplsForm(QWidget *owner)
    : Tanalysisframe(owner, plsspec), plot1(this, "PaintBox1", 381, 346), plot2(this, "PaintBox2", 381, 346) {
    // Summary.
    matrixCombo = combo("matrixCombo", {"Variance-covariance", "Correlation"});
    matrixCombo->setCurrentIndex(0);
    permutEdit = edit("permutEdit", "99");
    recomputeButton = button("recomputeButton", "Recompute");
    sqcovarLabel = named(new QLabel, "sqcovarLabel");
    summaryGrid = ::plsgrid("summaryGrid");
    missingNote = missingnote();
    QWidget *summary = summarypage({{"Matrix", matrixCombo},
                                    {"Permutation N:", permutEdit},
                                    {nullptr, recomputeButton},
                                    {"Squared covar %:", sqcovarLabel},
                                    {nullptr, missingNote}},
                                   summaryGrid);

    // Scatter plot: an axis of either block on each side; no biplot of the
    // two blocks.
    xblockCombo = combo("xblockCombo", {"Block 1", "Block 2"});
    yblockCombo = combo("yblockCombo", {"Block 1", "Block 2"});
    xblockCombo->setCurrentIndex(0);
    // Block 1 against block 2, with both axis lists reset to the first axis by fillaxislists,
    // plots a matched pair of scores, whose covariance is the first singular value.
    yblockCombo->setCurrentIndex(1);
    QWidget *scatter = scoreplotpage(
        plot1,
        {scorexaxis(xaxisCombo, "xaxisCombo"), scoreown(xblockCombo, Tscoreplace::form),
         scoreyaxis(yaxisCombo, "yaxisCombo"), scoreown(yblockCombo, Tscoreplace::form),
         scorecheck(Tscorecheck::ellipses, ellipseCheck), scorecheck(Tscorecheck::hulls, convexCheck),
         scorecheck(Tscorecheck::mst, mstCheck), scorecheck(Tscorecheck::rowlabels, labelsCheck),
         scorecheck(Tscorecheck::biplot, biplotCheck), scoregraphsettings(graphsetButton)},
        [this] { columnsplot(); });
    biplotCheck->setEnabled(false);

    // Loadings plot.
    auto *loadplot = new QWidget;
    QGroupBox *blockBox = radiogroup(loadplot, "GroupBox1", "Block");
    block1Radio = radio(blockBox, "block1Radio", "1", true);
    block2Radio = radio(blockBox, "block2Radio", "2");
    axisCombo = named(new QComboBox, "axisCombo");
    graphsetButton2 = button("graphsetButton2", "Graph settings");
    {
        auto *options = new QVBoxLayout;
        options->addWidget(blockBox);
        options->addWidget(labelled("Axis:", axisCombo));
        options->addWidget(graphsetButton2);
        options->addStretch();
        auto *row = new QHBoxLayout(loadplot);
        row->addWidget(plot2.paintbox, 1);
        row->addLayout(options);
    }
    TMSFMXGrid1 = ::plsgrid("TMSFMXGrid1");
    TMSFMXGrid2 = ::plsgrid("TMSFMXGrid2");

    addpage("Summary", {summaryGrid}, summary);
    addpage("Scatter plot", {nullptr, nullptr, &plot1}, scatter);
    addpage("Scores", {TMSFMXGrid1}, TMSFMXGrid1);
    addpage("Loadings plot", {nullptr, nullptr, &plot2}, loadplot);
    addpage("Loadings", {TMSFMXGrid2}, TMSFMXGrid2);
    addcomputecontrol(recomputeButton);
    // The permutation test says how far it is, and Stop ends it.
    showpercentdone();
    offerstop();

    connect(recomputeButton, &QPushButton::clicked, this, [this] { recompute(); });
    for (QComboBox *c : {xblockCombo, yblockCombo})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { columnsplot(); });
    connect(axisCombo, &QComboBox::currentIndexChanged, this, [this] { columnsplot2(); });
    for (QRadioButton *r : {block1Radio, block2Radio})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on) // only the button that became checked redraws
                columnsplot2();
        });
    connect(graphsetButton2, &QPushButton::clicked, this, [this] { plot2.showsettings(); });
}

TplsForm::~TplsForm() = default;

// Asks for the size of block 1 and checks it against the selection; a cancelled or empty answer
// ends the run without a message from here. With 7 columns an answer of 3 leaves 4 for block 2 and
// passes, while 6 leaves only 1 and plscheck refuses it.
bool TplsForm::checkselection() {
    std::string answer;
    if (!dialogs().inputquery("Partial Least Squares", "Variables in first block:", answer) || answer.empty())
        return false;
    int p1 = 0;
    if (!pcabootcount(answer, p1) || !plscheck(*arr, p1))
        return false;
    // Held apart from p1_, which belongs to the result on show: if the run is refused or stopped,
    // Recompute must still find the old split.
    newp1_ = p1;
    return true;
}

bool TplsForm::computeresults() {
    // Recompute keeps the block split; the menu's run takes the new one and
    // sets up the axis lists.
    return again_ ? start(p1_, false) : start(newp1_, true);
}

// Does nothing while a run is under way, without a selection, or before a first result, when p1_
// would still be 0 and no split would exist to repeat.
void TplsForm::recompute() {
    if (processing || !arr || !computed)
        return;
    again_ = true;
    // The destructor lowers the flag however rerun() is left, by an exception too; a flag left up
    // would make the next menu run ignore the newly entered block size.
    struct Tagain {
        bool &again;
        ~Tagain() { again = false; }
    } done{again_};
    rerun();
}

// The analysis with the Summary tab's matrix and permutation count as the
// window's task; the tables and plots at its hand-back.
bool TplsForm::start(int p1, bool menu) {
    if (!arr)
        return false;
    // The options are filled from the widgets here and copied into the task, so the computation
    // reads no widget and later edits cannot change a run already started.
    Tplsoptions o;
    o.p1 = p1;
    o.correlation = matrixCombo->currentIndex() == 1;
    if (!pcabootcount(permutEdit->text().toStdString(), o.permutations))
        return false;
    // The task reads the kept selection, which stays while the window
    // computes.
    starttask<Tplsresult>(
        [a = arr.get(), o](const Trunhooks &task) {
            Trunhooks hooks = task;
            // The product is truncated to a zero-based index: 0.73 with k = 5 gives 3. The shuffle
            // in plscompute adds 1 to what it draws, so a one-based index here would miss the
            // first row and could point past the last.
            hooks.randomindex = [](int32_t k) { return static_cast<int32_t>(uniformrandom() * k); };
            return plscompute(*a, o, hooks);
        },
        [this, p1, menu](Tplsresult &r) {
            // A refused, failed or cancelled result may be only partly filled, for instance with
            // centred data but no loadings, so nothing of it may be kept.
            if (r.status != Tplsstatus::ok) {
                refuseselection(); // its message shown; the window keeps what it showed
                return;
            }
            // These three are stored before the filling calls below, which read the members and
            // not r; the plots also return at once while computed is false.
            keep(result, std::move(r));
            keep(p1_, p1);
            keep(computed, true);
            setmissingnote(missingNote, meanfilltext(countmeanfill(*arr)));
            fillsummary();
            columnsplot();
            columnsplot2();
            fillscores();
            filloadings();
            if (menu)
                fillaxislists();
        });
    return true;
}

// Offers at most six axes in the plot lists, while the tables show them all: blocks of 8 and 10
// columns give 8 axes in the tables and 6 in the lists.
void TplsForm::fillaxislists() {
    const int k = std::min(result.pmin, 6);
    {
        // Clearing and refilling change the current index, and each change would ask for a redraw
        // with the lists half filled. The blockers end with this scope, and the two calls after it
        // draw once with the lists complete.
        const QSignalBlocker b1(xaxisCombo), b2(yaxisCombo), b3(axisCombo);
        for (QComboBox *c : {xaxisCombo, yaxisCombo, axisCombo})
            c->clear();
        for (int a = 1; a <= k; ++a) {
            xaxisCombo->addItem(QString::fromStdString("Axis " + std::to_string(a)));
            yaxisCombo->addItem(QString::fromStdString("Axis " + std::to_string(a)));
            axisCombo->addItem(QString::number(a));
        }
        for (QComboBox *c : {xaxisCombo, yaxisCombo, axisCombo})
            c->setCurrentIndex(0);
    }
    columnsplot();
    columnsplot2();
}

// Writes one row per axis below the heading row. The fourth column exists only after a permutation
// test, because r.p is not allocated without one.
void TplsForm::fillsummary() {
    const Tplsresult &r = result;
    Tresultgrid &g = *summaryGrid;
    eigentablehead(g, r.tested ? 4 : 3, r.pmin + 1, {"Axis", "Sing.val.", "% covar"});
    if (r.tested)
        g.setcells(3, 0, "Perm.p");
    for (int a = 1; a <= r.pmin; ++a) {
        g.setcells(0, a, std::to_string(a));
        // The singular value can be infinite or not a number after scaling back to the data's
        // units; the percentage beside it was formed on the scaled blocks and does not suffer from
        // that.
        g.setcells(1, a, resulttext(r.D[a], 5));
        g.setcells(2, a, resulttext(r.percent[a], 5));
        if (r.tested)
            g.setcells(3, a, resulttext(r.p[a], 5));
    }
    sqcovarLabel->setText(QString::fromStdString(resulttext(r.sqcovar, 5)));
}

void TplsForm::fillscores() {
    const Tplsresult &r = result;
    // A row per object: written as it is shown or copied, from the kept
    // results, which stay while the grid shows them. The names are copied:
    // a new selection replaces the kept one while the grid still shows
    // these results.
    std::vector<std::string> names(static_cast<std::size_t>(r.M));
    for (int i = 1; i <= r.M; ++i)
        names[static_cast<std::size_t>(i - 1)] = nameat(arr->rownames, i);
    Tresultgrid &g = *TMSFMXGrid1;
    // The function refers to the result member itself and works out a score each time a cell's
    // text is asked for, so no table of scores is stored.
    setcelltext(g, 2 * r.pmin + 1, r.M + 1, [s = &result, names = std::move(names)](int col, int i) -> std::string {
        if (col == 0)
            return i == 0 ? std::string() : names[static_cast<std::size_t>(i - 1)];
        // Column 0 holds the names, then come the axes of block 1 and those of block 2. With pmin
        // = 3 there are 7 columns, and column 5 is axis 5 - 3 = 2 of block 2.
        const int block = col <= s->pmin ? 1 : 2, a = block == 1 ? col : col - s->pmin;
        if (i == 0)
            return (block == 1 ? "B1:Axis " : "B2:Axis ") + std::to_string(a);
        return resulttext(s->score(block, i, a), 5);
    });
    g.setfixedcols(1);
    g.setfixedrows(1);
}

// Stacks the loadings of both blocks in the order of the selected columns, so that row j belongs
// to column name j. With p1 = 3, the second variable of block 2 lands in row 5.
void TplsForm::filloadings() {
    const Tplsresult &r = result;
    Tresultgrid &g = *TMSFMXGrid2;
    g.setcolcount(r.pmin + 1);
    g.setrowcount(r.p1 + r.p2 + 1);
    g.setfixedcols(1);
    g.setfixedrows(1);
    g.clearcells();
    for (int a = 1; a <= r.pmin; ++a) {
        g.setcells(a, 0, "Axis " + std::to_string(a));
        for (int i = 1; i <= r.p1; ++i)
            g.setcells(a, i, resulttext(r.F1[i][a], 4));
        for (int j = 1; j <= r.p2; ++j)
            g.setcells(a, r.p1 + j, resulttext(r.F2[j][a], 4));
    }
    for (int j = 1; j <= r.p1 + r.p2; ++j)
        g.setcells(0, j, nameat(arr->colnames, j));
}

// Draws the chosen block scores against each other. It returns while a selection is pending, since
// row names and row count must come from the same data as the result, and while an axis list is
// empty, since its index of -1 would become axis 0, an element that is never filled.
void TplsForm::columnsplot() {
    if (!computed || !arr || selectionpending() || xaxisCombo->count() == 0 || yaxisCombo->count() == 0)
        return;
    const Tplsresult &r = result;
    grcontext &g = plot1.start([](grcontext &c) { c.axes = true; });
    const int xa = xaxisCombo->currentIndex() + 1, ya = yaxisCombo->currentIndex() + 1;
    const int xb = xblockCombo->currentIndex() + 1, yb = yblockCombo->currentIndex() + 1;
    TarrayE x(r.M + 1), y(r.M + 1);
    for (int i = 1; i <= r.M; ++i) {
        x[i] = r.score(xb, i, xa);
        y[i] = r.score(yb, i, ya);
    }
    const Tscoreoverlays overlays{.rowlabels = labelsCheck->isChecked(), .ellipses = ellipseCheck->isChecked(),
                                  .hulls = convexCheck->isChecked(), .mst = mstCheck->isChecked()};
    scoreplot(g, *arr, x, y, "", "", overlays, {}, plsorder);
    plot1.finish();
}

void TplsForm::columnsplot2() {
    if (!computed || !arr || selectionpending() || axisCombo->count() == 0)
        return;
    // Counted after the checks above, so a call that draws nothing does not count as a redraw.
    ++redraws2;
    const Tplsresult &r = result;
    grcontext &g = plot2.start([](grcontext &c) {
        c.axes = true;
        c.centerAx = true;
    });
    const int a = axisCombo->currentIndex() + 1;
    const bool one = block1Radio->isChecked();
    const int n = one ? r.p1 : r.p2;
    TarrayE bars(n + 1);
    std::vector<std::string> names;
    // Bars are one-based and names zero-based, so bar i goes with names[i - 1]. Names for block 2
    // are shifted past block 1: with p1 = 3, its bar 2 takes the name of column 5.
    for (int i = 1; i <= n; ++i) {
        bars[i] = one ? r.F1[i][a] : r.F2[i][a];
        names.push_back(nameat(arr->colnames, one ? i : r.p1 + i));
    }
    g.xlabels = true;
    g.xlabelstringlist = names;
    g.M = n;
    addbars(g, bars, 1.0, 1, 1, TarrayCol(n + 1, cyancolour), false);
    autoscale(g, true, true);
    plot2.finish();
}
