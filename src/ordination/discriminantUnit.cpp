/*
 * Builds the window, runs the discriminant analysis as a task and turns its result into labels,
 * grids and a plot. A run passes from checkselection through computeresults to showresults, which
 * stores the outcome in result, m and n before any of the filling methods read them. The controls
 * then call columnsplot, filloadtable or fillconfustable again, so a changed axis, matrix or check
 * box redraws from the kept result without a new analysis. The flag computed holds back drawing
 * while that shared state is being replaced. Two groups give one axis and histograms, more groups
 * give a score plot.
 */
#include "ordination/discriminantUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <string>

#include "frames/missingnote.h"
#include "frames/scoreplotpage.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphtexts.h"
#include "graph/histograms.h"
#include "numlib/linefit.h"
#include "frames/scoreplot.h"
#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"
#include "sheet/meanfill.h"

namespace {

const Tanalysisspec discriminantspec{"discrimForm", "Discriminant analysis", "discriminant.html", Tanalysisdata::array};

Tresultgrid *discriminantgrid(const char *name) { return named(new Tresultgrid, name); }

QLabel *discriminantlabel(const char *name, const char *text = "") { return named(new QLabel(qs(text)), name); }

std::string discriminantaxisname(int k) { return "Axis " + std::to_string(k); }

// Symbols, the biplot, row labels, ellipses, hulls, group labels.
const Tscoreorder discrimorder = {Tscoreobject::extra, Tscoreobject::rowlabels, Tscoreobject::ellipses,
                                  Tscoreobject::hulls, Tscoreobject::grouplabels};

// A result grid with a header row and column of the given size, emptied.
void resetgrid(Tresultgrid &g, int cols, int rows, int fixedcols) {
    g.setcolcount(cols);
    g.setrowcount(rows);
    g.setfixedcols(fixedcols);
    g.setfixedrows(1);
    g.clearcells();
}

} // namespace

// The signals are connected at the end, after the controls have their starting values, so that
// setting the 10 bins or checking the C button here does not yet reach a drawing or filling
// method.
TdiscrimForm::TdiscrimForm(QWidget *owner)
    : Tanalysisframe(owner, discriminantspec), plot1(this, "PaintBox1", 381, 346) {
    // Plot. With one axis the Y drop-down gives way to the histogram's bins.
    pc1Combo = named(new QComboBox, "pc1Combo");
    pc2Combo = named(new QComboBox, "pc2Combo");
    pc2Label = discriminantlabel("Label3", "Y axis:");
    binsLabel = discriminantlabel("binsLabel", "Bins:");
    binsSpin = named(new QSpinBox, "binsSpin");
    binsSpin->setRange(1, 10000);
    binsSpin->setValue(10);
    auto *axes = new QGridLayout;
    axes->addWidget(new QLabel(qs("X axis:")), 0, 0);
    axes->addWidget(pc1Combo, 0, 1);
    axes->addWidget(pc2Label, 1, 0);
    axes->addWidget(pc2Combo, 1, 1);
    axes->addWidget(binsLabel, 2, 0);
    axes->addWidget(binsSpin, 2, 1);
    Label6 = discriminantlabel("Label6", "1");
    Label7 = discriminantlabel("Label7", "2");
    Label8 = discriminantlabel("Label8", "3");
    Label9 = discriminantlabel("Label9", "4");
    e1Label = discriminantlabel("e1Label");
    e2Label = discriminantlabel("e2Label");
    e3Label = discriminantlabel("e3Label");
    e4Label = discriminantlabel("e4Label");
    p1Label = discriminantlabel("p1Label");
    p2Label = discriminantlabel("p2Label");
    p3Label = discriminantlabel("p3Label");
    p4Label = discriminantlabel("p4Label");
    auto *eig = new QGridLayout;
    eig->addWidget(new QLabel(qs("Axis")), 0, 0);
    eig->addWidget(new QLabel(qs("Eigval")), 0, 1);
    eig->addWidget(new QLabel(qs("Percent")), 0, 2);
    // Grid row 0 holds the headings, so the four axis rows go to rows 1 to 4 and the note on
    // filled cells to row 5, across all three columns. Axes past the fourth have no row here,
    // though the score and loading grids list them.
    QLabel *const eigrows[4][3] = {
        {Label6, e1Label, p1Label}, {Label7, e2Label, p2Label}, {Label8, e3Label, p3Label}, {Label9, e4Label, p4Label}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            eig->addWidget(eigrows[r][c], r + 1, c);
    missingNote = missingnote();
    eig->addWidget(missingNote, 5, 0, 1, 3);
    // The check box members named in this call get no value elsewhere in the constructor, so the
    // connections and fillaxislists can use them only because the page is made first.
    QWidget *scatter = scoreplotpage(
        plot1,
        {scoreown(axes), scorecheck(Tscorecheck::ellipses, ellipseCheck), scorecheck(Tscorecheck::hulls, convexCheck),
         scorecheck(Tscorecheck::rowlabels, labelsCheck), scorecheck(Tscorecheck::grouplabels, grouplabelsCheck),
         scorecheck(Tscorecheck::biplot, biplotCheck), scoreown(eig), scoregraphsettings(graphsetButton)},
        [this] { columnsplot(); });

    // Scores.
    auto *scores = new QWidget;
    TMSFMXGrid1 = ::discriminantgrid("TMSFMXGrid1");
    (new QVBoxLayout(scores))->addWidget(TMSFMXGrid1);

    // Loadings.
    auto *loadings = new QWidget;
    matCRadio = named(new QRadioButton(qs("C")), "matCRadio");
    matWCRadio = named(new QRadioButton(qs("WcovC")), "matWCRadio");
    matCRadio->setChecked(true);
    TMSFMXGrid2 = ::discriminantgrid("TMSFMXGrid2");
    {
        // The group box becomes the parent of both radio buttons through its layout, and Qt makes
        // radio buttons with the same parent exclusive, so checking one unchecks the other.
        auto *matrix = named(new QGroupBox(qs("Matrix")), "matrixGroup");
        auto *h = new QHBoxLayout(matrix);
        h->addWidget(matCRadio);
        h->addWidget(matWCRadio);
        h->addStretch();
        auto *v = new QVBoxLayout(loadings);
        v->addWidget(matrix);
        v->addWidget(TMSFMXGrid2, 1);
    }

    // Classifier.
    auto *classifier = new QWidget;
    TMSFMXGrid3 = ::discriminantgrid("TMSFMXGrid3");
    (new QVBoxLayout(classifier))->addWidget(TMSFMXGrid3);

    // Confusion matrix.
    auto *confuse = new QWidget;
    TMSFMXGrid4 = ::discriminantgrid("TMSFMXGrid4");
    jackCheck = check("jackCheck", "Jackknifed");
    percLabel = discriminantlabel("percLabel");
    {
        auto *v = new QVBoxLayout(confuse);
        auto *captions = new QHBoxLayout;
        captions->addWidget(new QLabel(qs("Rows: Given groups")));
        captions->addWidget(new QLabel(qs("Columns: Predicted grps")));
        captions->addStretch();
        v->addLayout(captions);
        v->addWidget(TMSFMXGrid4, 1);
        auto *bottom = new QHBoxLayout;
        bottom->addWidget(jackCheck);
        bottom->addWidget(new QLabel(qs("% correctly classified:")));
        bottom->addWidget(percLabel);
        bottom->addStretch();
        v->addLayout(bottom);
    }

    addpage("Plot", {nullptr, nullptr, &plot1}, scatter);
    addpage("Scores", {TMSFMXGrid1}, scores);
    addpage("Loadings", {TMSFMXGrid2}, loadings);
    addpage("Classifier", {TMSFMXGrid3}, classifier);
    addpage("Confusion matrix", {TMSFMXGrid4}, confuse);
    // The passes over the rows take seconds at 10^5 rows of many variables:
    // their share shows, and Stop keeps what is on show.
    showpercentdone();
    offerstop();
    resize(541, 409);

    for (QComboBox *c : {pc1Combo, pc2Combo})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { columnsplot(); });
    // Besides the user, preparebins also triggers this when it sets a new value. The plot call
    // then returns at once, because computed is still false at that point.
    connect(binsSpin, &QSpinBox::valueChanged, this, [this](int v) {
        numbins = v;
        columnsplot();
    });
    // Changing the matrix toggles both buttons, one off and one on. Acting on the checked one
    // alone fills the table once per change.
    for (QRadioButton *r : {matCRadio, matWCRadio})
        connect(r, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                filloadtable();
        });
    connect(jackCheck, &QCheckBox::toggled, this, [this] { fillconfustable(); });
}

TdiscrimForm::~TdiscrimForm() = default;

bool TdiscrimForm::checkselection() {
    if (arr->numrows < 4 || arr->numcolumns < 2) {
        dialogs().error("Must have at least 4 rows and 2 columns");
        return false;
    }
    // Passing this test does not make the pooled matrix invertible, since its rank is at most rows
    // minus groups. With 10 grouped rows, 9 columns and 3 groups the rank is at most 7, so the
    // selection is accepted here and showresults must still handle a failed classification.
    if (arr->numcolumns >= arr->numrows) {
        dialogs().error("Need more cases than variables");
        return false;
    }
    // At least two groups also means at least one axis, which fillaxislists and the always visible
    // first eigenvalue row rely on.
    if (arr->numgroups1 < 2) {
        dialogs().error("Must have at least two groups");
        return false;
    }
    return true;
}

// Returning true means only that the task was handed over. The outcome arrives later in the second
// function, which passes it to showresults.
bool TdiscrimForm::computeresults() {
    // The kept selection stays as extracted; the analysis works on a copy
    // with the missing cells filled by their column means. The task reads
    // the kept selection, which stays while the window computes.
    starttask<Tcvaresult>(
        [a = arr.get()](const Trunhooks &hooks) {
            // cva centres its matrix in place, which is a second reason for the copy. The kept
            // selection must also still have its missing cells when showresults counts them for
            // the note.
            TarrayDD B = a->arr;
            fillmissingmeans(B);
            return cva(B, a->numrows, a->numcolumns, a->group1nums, a->numgroups1, true, hooks);
        },
        [this](Tcvaresult &fresh) { showresults(fresh); });
    return true;
}

// The order of steps matters: the axis lists are rebuilt from the selection, then the result is
// stored, then the eigenvalues and bins are taken from it, and only then are the plot and grids
// filled.
void TdiscrimForm::showresults(Tcvaresult &fresh) {
    // A failed decomposition (its message shown) leaves no ordination: the
    // window keeps the earlier one, so nothing changes before this point.
    if (fresh.errtype == CVA_EIGENFAILED) {
        refuseselection();
        return;
    }
    setmissingnote(missingNote, meanfilltext(countmeanfill(*arr)));
    keep(m, arr->numrows);
    keep(n, arr->numcolumns);
    // Rebuilding the bins can fire the spin box's signal, which calls columnsplot. With the flag
    // down that call does nothing, so no plot mixes old bins with new scores.
    keep(computed, false);
    const int G = arr->numgroups1;
    // G groups give at most G - 1 axes, so axis k needs k + 1 groups. Fewer columns can lower the
    // number further: 5 groups on 2 columns make all four rows visible here, and showeigenvalues
    // then hides rows 3 and 4. It therefore has to run after these lines.
    Label7->setVisible(G >= 3);
    e2Label->setVisible(G >= 3);
    p2Label->setVisible(G >= 3);
    Label8->setVisible(G >= 4);
    e3Label->setVisible(G >= 4);
    p3Label->setVisible(G >= 4);
    Label9->setVisible(G >= 5);
    e4Label->setVisible(G >= 5);
    p4Label->setVisible(G >= 5);
    fillaxislists();
    keep(result, std::move(fresh));
    showeigenvalues();
    if (G == 2)
        preparebins();

    keep(computed, true);
    columnsplot();
    fillscoretable();
    filloadtable();
    // When only the leave-one-out failed, the resubstitution groups can still be shown, so the
    // classifier table is filled with an empty last column. The confusion matrix is left alone
    // unless both classifications succeeded.
    if (result.errtype != CVA_CLASSIFYFAILED)
        fillclasstable();
    if (result.errtype == CVA_OK)
        fillconfustable();
}

void TdiscrimForm::fillaxislists() {
    // Worked out from the selection, because result still belongs to the previous run when this is
    // called. Four groups on 2 columns give min(3, 2) = 2 axes. As at least 2 columns are
    // required, a single axis occurs exactly when there are two groups.
    const int r = std::min(arr->numgroups1 - 1, arr->numcolumns);
    const bool single = r == 1;
    {
        // Clearing and refilling the lists would otherwise emit index changes, each asking for a
        // plot from half-filled lists.
        const QSignalBlocker b1(pc1Combo), b2(pc2Combo);
        pc1Combo->clear();
        pc2Combo->clear();
        for (int k = 1; k <= std::min(r, 4); ++k) {
            pc1Combo->addItem(QString::fromStdString(discriminantaxisname(k)));
            if (!single)
                pc2Combo->addItem(QString::fromStdString(discriminantaxisname(k)));
        }
        pc1Combo->setCurrentIndex(0);
        // Without a single axis there are at least two, so index 1, the second axis, exists. With
        // one axis the Y list is empty and -1 means no choice, which scatterplot also checks for.
        pc2Combo->setCurrentIndex(single ? -1 : 1);
    }
    pc2Label->setVisible(!single);
    pc2Combo->setVisible(!single);
    for (QCheckBox *c : {biplotCheck, ellipseCheck, convexCheck, labelsCheck})
        c->setVisible(!single);
    binsLabel->setVisible(single);
    binsSpin->setVisible(single);
}

void TdiscrimForm::showeigenvalues() {
    QLabel *e[4] = {e1Label, e2Label, e3Label, e4Label};
    QLabel *p[4] = {p1Label, p2Label, p3Label, p4Label};
    QLabel *caption[4] = {Label6, Label7, Label8, Label9};
    for (int k = 1; k <= 4; ++k) {
        const bool shown = k <= result.r;
        e[k - 1]->setText(shown ? QString::fromStdString(resulttext(result.eigenvalues[k], 5)) : QString());
        p[k - 1]->setText(shown ? QString::fromStdString(resulttext(result.percent[k], 4)) : QString());
        // This only hides rows and never shows them again; showresults does that at the next run.
        // The first row is left out because there is at least one axis.
        if (k >= 2 && !shown)
            for (QLabel *l : {caption[k - 1], e[k - 1], p[k - 1]})
                l->setVisible(false);
    }
}

// The bins of the two-group histograms: the default count for the scores of
// the grouped rows, at least 10, over their range, fixed until the next run.
void TdiscrimForm::preparebins() {
    // Length 1 means an empty list, since element 0 is unused. Each score found lengthens the
    // array by one and goes into its last element, so after two scores the length is 3 and
    // elements 1 and 2 are filled.
    TarrayE scores(1);
    for (int i = 1; i <= m; ++i)
        if (arr->group1nums[i] != MISSINGGROUP) {
            scores.setlength(scores.length() + 1);
            scores[scores.length() - 1] = result.CVscores[i][1];
        }
    numbins = std::max(histbins(scores), 10);
    // The search for the range starts from the first real score and not from 0, which would
    // stretch the bins when all scores lie on one side of it. Without any scores both ends are 0.
    startbin = endbin = scores.length() > 1 ? scores[1] : 0.0;
    for (int i = 1; i < scores.length(); ++i) {
        startbin = std::min(startbin, scores[i]);
        endbin = std::max(endbin, scores[i]);
    }
    // The spin box signals only when its value changes, so numbins is set directly above and does
    // not depend on the signal.
    binsSpin->setValue(numbins);
}

void TdiscrimForm::columnsplot() {
    // The controls can call this at any time, also before the first run or after a new selection,
    // so every condition is checked here and not by the callers.
    if (!computed || !hasresult() || !arr || selectionpending())
        return;
    grcontext &g = plot1.start([](grcontext &c) { c.axes = true; });
    if (result.ng == 2)
        histogramplot(g);
    else
        scatterplot(g);
    plot1.finish();
}

// Both groups' scores on the one axis, as two series on the run's bins.
void TdiscrimForm::histogramplot(grcontext &g) {
    g.xlabeltext = "Discriminant";
    g.ylabeltext = "Frequency";
    g.centerAx = false;
    g.marginticks = false;
    g.frame = true;
    for (int s = 1; s <= 2; ++s) {
        TarrayE v(1);
        for (int i = 1; i <= m; ++i)
            if (arr->group1nums[i] == s) {
                v.setlength(v.length() + 1);
                v[v.length() - 1] = result.CVscores[i][1];
            }
        // Each group gets fresh copies of the range, so whatever the call does with its arguments,
        // the second group starts from the same bins as the first.
        double start = startbin, end = endbin;
        addhistogram(g, v, s - 1, 2, 0, numbins, start, end, false, false, false, false, false);
    }
    autoscale(g, true, true);
}

void TdiscrimForm::scatterplot(grcontext &g) {
    if (pc1Combo->currentIndex() < 0 || pc2Combo->currentIndex() < 0)
        return;
    // List positions count from 0 and axes from 1, so the first entry is column 1 of the scores.
    // Nothing prevents choosing the same axis twice; the points then lie on a diagonal.
    const int a = pc1Combo->currentIndex() + 1, b = pc2Combo->currentIndex() + 1;
    g.centerAx = true;
    g.marginticks = true; // the scale where the points do not hide it
    g.frame = false;
    TarrayE x(m + 1), y(m + 1);
    for (int i = 1; i <= m; ++i) {
        x[i] = result.CVscores[i][a];
        y[i] = result.CVscores[i][b];
    }
    const Tscoreoverlays overlays{.rowlabels = labelsCheck->isChecked(), .ellipses = ellipseCheck->isChecked(),
                                  .hulls = convexCheck->isChecked(), .grouplabels = grouplabelsCheck->isChecked()};

    // The "WcovC" loadings, scaled so that the longest coordinate on the
    // two axes measures 0.7 of the vertical range; none when every loading
    // there is 0 (all directions dropped).
    auto biplot = [&](grcontext &c) {
        if (!biplotCheck->isChecked())
            return;
        // Element 1 can be read without a test because checkselection requires at least 4 rows.
        double L = 0, lo = y[1], hi = y[1];
        for (int j = 1; j <= n; ++j)
            L = std::max({L, std::fabs(result.CVvis[j][a]), std::fabs(result.CVvis[j][b])});
        for (int i = 2; i <= m; ++i) {
            lo = std::min(lo, y[i]);
            hi = std::max(hi, y[i]);
        }
        if (L == 0)
            return;
        // L is not zero here, thanks to the return above. With scores from -4 to 6 on the Y axis
        // and a largest loading of 5, f = 0.7 * 10 / 5 = 1.4, and that loading is drawn 7 units
        // long.
        const double f = 0.7 * (hi - lo) / L;
        for (int j = 1; j <= n; ++j) {
            const double ex = f * result.CVvis[j][a], ey = f * result.CVvis[j][b];
            addline(c, 0, 0, ex, ey, 1, claBlue, TStrokeDash::Solid, -1);
            addtext(c, ex, ey, 1, claBlue, nameat(arr->colnames, j), true);
        }
    };
    // The biplot function refers to local variables of this method, so it may be used only during
    // this call and must not be stored.
    scoreplot(g, *arr, x, y, discriminantaxisname(a), discriminantaxisname(b), overlays, biplot, discrimorder);
}

void TdiscrimForm::fillscoretable() {
    // A row per object: written as it is shown or copied, from the kept
    // results, which stay while the grid shows them. The names are copied:
    // a new selection replaces the kept one while the grid still shows
    // these results.
    std::vector<std::string> names(static_cast<std::size_t>(m));
    for (int i = 1; i <= m; ++i)
        names[static_cast<std::size_t>(i - 1)] = nameat(arr->rownames, i);
    Tresultgrid &g = *TMSFMXGrid1;
    // The function takes column k and row i, with names in column 0 and headings in row 0. It
    // reads the scores through a pointer to the member result, so it sees a later run's values as
    // soon as they are stored; showresults must then refill the grid to bring its size and names
    // into line.
    setcelltext(g, result.r + 1, m + 1, [s = &result, names = std::move(names)](int k, int i) -> std::string {
        if (k == 0)
            return i == 0 ? std::string() : names[static_cast<std::size_t>(i - 1)];
        if (i == 0)
            return discriminantaxisname(k);
        return resulttext(s->CVscores[i][k], 5);
    });
    g.setfixedcols(1);
    g.setfixedrows(1);
}

void TdiscrimForm::filloadtable() {
    if (!hasresult() || !arr || selectionpending())
        return;
    // Both matrices have variables in rows and axes in columns, and the grid shows them that way.
    // Since setcells takes the column first, the indices appear swapped below.
    const TarrayDD &L = matWCRadio->isChecked() ? result.CVvis : result.CV;
    Tresultgrid &g = *TMSFMXGrid2;
    resetgrid(g, result.r + 1, n + 1, 1);
    for (int k = 1; k <= result.r; ++k) {
        g.setcells(k, 0, discriminantaxisname(k));
        for (int j = 1; j <= n; ++j)
            g.setcells(k, j, resulttext(L[j][k], 5));
    }
    for (int j = 1; j <= n; ++j)
        g.setcells(0, j, nameat(arr->colnames, j));
}

void TdiscrimForm::fillclasstable() {
    // A row per object, written as it is shown or copied: the grid's text
    // function holds the names, groups and classifications itself, since
    // the grid keeps this table when a later run's classification fails
    // while the kept results and selection are replaced.
    std::vector<std::string> rownames(static_cast<std::size_t>(m));
    std::vector<int> given(static_cast<std::size_t>(m));
    for (int i = 1; i <= m; ++i) {
        rownames[static_cast<std::size_t>(i - 1)] = nameat(arr->rownames, i);
        given[static_cast<std::size_t>(i - 1)] = arr->group1nums[i];
    }
    Tresultgrid &g = *TMSFMXGrid3;
    setcelltext(g, 4, m + 1,
                [classified = result.classified, jackknifed = result.jackknifed, ok = result.errtype == CVA_OK,
                 groups = arr->group1names, rownames = std::move(rownames),
                 given = std::move(given)](int col, int i) -> std::string {
                    if (i == 0) {
                        const char *const heads[] = {"Point", "Given group", "Classification", "Jackknifed"};
                        return heads[col];
                    }
                    // A row without a group shows "?" as given, yet still has a classification,
                    // because resubstitution covers it. Its jackknifed cell stays empty: no
                    // leave-one-out group was made, and the test keeps MISSINGGROUP from being
                    // used as an index into the names.
                    const int group = given[static_cast<std::size_t>(i - 1)];
                    switch (col) {
                    case 0: return rownames[static_cast<std::size_t>(i - 1)];
                    case 1: return group == MISSINGGROUP ? std::string("?") : nameat(groups, group);
                    case 2: return nameat(groups, classified[i]);
                    default:
                        return ok && group != MISSINGGROUP ? nameat(groups, jackknifed[i]) : std::string();
                    }
                });
    g.setfixedcols(0);
    g.setfixedrows(1);
}

// Counted only from complete classifications: after a failed run the grid
// keeps what it shows.
void TdiscrimForm::fillconfustable() {
    if (!hasresult() || !arr || selectionpending() || result.errtype != CVA_OK)
        return;
    const int G = result.ng;
    const Tconfusion c =
        confusionmatrix(arr->group1nums, jackCheck->isChecked() ? result.jackknifed : result.classified, m, G);
    const Tstrings &names = arr->group1names;
    Tresultgrid &g = *TMSFMXGrid4;
    // One heading, G groups and one total each way, so three groups need a 5 x 5 grid.
    resetgrid(g, G + 2, G + 2, 1);
    for (int k = 1; k <= G; ++k) {
        g.setcells(k, 0, nameat(names, k));
        g.setcells(0, k, nameat(names, k));
    }
    g.setcells(G + 1, 0, "Total");
    g.setcells(0, G + 1, "Total");
    // counts has the given group first and the predicted one second, while setcells takes the
    // column first. Passing l before k puts the given groups in rows, as the captions say; index G
    // + 1 is the totals.
    for (int k = 1; k <= G + 1; ++k)
        for (int l = 1; l <= G + 1; ++l)
            g.setcells(l, k, std::to_string(c.counts[k][l]));
    percLabel->setText(QString::fromStdString(resulttext(c.percent, 4)));
}
