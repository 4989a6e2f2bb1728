/*
 * Runs the factor analysis of a selected table and shows its tables and plots. A first run goes
 * from checkselection, which settles whether column 1 is environmental, to computeresults, whose
 * task scales the samples, finds the eigenvalues, rotates the first axes and fits the transfer
 * function. The finished run is moved into the form's members, and showfactors then fills the
 * grids and draws the plots from them. A new factor count takes a shorter path through recompute,
 * which reuses the kept eigen-analysis. Cross-validation is not part of the task: it runs while
 * the reconstruction plot is drawn.
 */
#include "ordination/cabfacUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "frames/scoreplotpage.h"
#include "graph/graphcharts.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "frames/scoreplot.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec cabfacspec{"cabfacForm", "CABFAC factor analysis", "cabfac.html", Tanalysisdata::array};

constexpr TAlphaColor cabfactancolour = 0xFFD2B48Cu;

Tresultgrid *cabfacgrid(const char *name) { return named(new Tresultgrid, name); }

std::string facname(int j) { return "Fac " + std::to_string(j); }

// The scatter plot's objects after the points.
const Tscoreorder scatterorder = {Tscoreobject::rowlabels, Tscoreobject::hulls, Tscoreobject::ellipses,
                                  Tscoreobject::mst, Tscoreobject::grouplabels};
// The extra object comes first here: it is the diagonal that columnsplot3 passes to scoreplot.
// There is no spanning tree, as this plot has no control for one.
const Tscoreorder reconorder = {Tscoreobject::extra, Tscoreobject::rowlabels, Tscoreobject::hulls,
                                Tscoreobject::ellipses, Tscoreobject::grouplabels};

} // namespace

// Builds the controls, then the pages, and connects the signals last, so the starting values set
// here do not run the handlers.
TcabfacForm::TcabfacForm(QWidget *owner)
    : Tanalysisframe(owner, cabfacspec), plot1(this, "PaintBox1", 381, 346), plot2(this, "PaintBox2", 381, 346),
      plot3(this, "PaintBox3", 381, 346) {
    helpButton->hide();

    auto *summary = new QWidget;
    summaryGrid = ::cabfacgrid("summaryGrid");
    factorsSpin = named(new QSpinBox, "factorsSpin");
    // A starting value: computeresults lowers the minimum to 1 when a single axis is retained.
    factorsSpin->setMinimum(2);
    saveButton = button("saveButton", "Save transfer function");
    {
        auto *options = new QVBoxLayout;
        options->addWidget(labelled("Varimax factors:", factorsSpin));
        options->addWidget(saveButton);
        options->addStretch();
        auto *row = new QHBoxLayout(summary);
        row->addWidget(summaryGrid, 1);
        row->addLayout(options);
    }

    QWidget *scatter = scoreplotpage(
        plot1,
        {placed(scorexaxis(pc1Combo), Tscoreplace::labelled), placed(scoreyaxis(pc2Combo), Tscoreplace::labelled),
         groupoverlays(ellipseCheck, convexCheck, mstCheck, labelsCheck, grouplabelsCheck),
         scoregraphsettings(graphsetButton)},
        [this] { columnsplot1(); });
    factorsGrid = ::cabfacgrid("factorsGrid");

    auto *scoreplot2 = new QWidget;
    compoCombo = named(new QComboBox, "compoCombo");
    graphsetButton2 = button("graphsetButton2", "Graph settings");
    {
        auto *options = new QVBoxLayout;
        options->addWidget(labelled("Component", compoCombo));
        options->addWidget(graphsetButton2);
        options->addStretch();
        auto *row = new QHBoxLayout(scoreplot2);
        row->addWidget(plot2.paintbox, 1);
        row->addLayout(options);
    }
    scoresGrid = ::cabfacgrid("scoresGrid");

    // Kept as a member, like reconPage, because computeresults looks up both tabs by their widget
    // to enable or disable them.
    reconplotPage = new QWidget;
    crossvalCombo = combo("crossvalCombo", {"None", "Leave one out", "10-fold", "5-fold", "2-fold"});
    crossvalCombo->setCurrentIndex(0);
    reconellipseCheck = check("reconellipseCheck", "95% ellipses");
    reconvexCheck = check("reconvexCheck", "Convex hulls");
    reconlabelsCheck = check("reconlabelsCheck", "Row labels");
    recongroupCheck = check("recongroupCheck", "Group labels");
    r2Label = named(new QLabel, "r2Label");
    rmsepLabel = named(new QLabel, "rmsepLabel");
    graphsetButton3 = button("graphsetButton3", "Graph settings");
    {
        auto *options = new QVBoxLayout;
        options->addWidget(labelled("Cross validation:", crossvalCombo));
        for (QWidget *w : std::initializer_list<QWidget *>{reconellipseCheck, reconvexCheck, reconlabelsCheck,
                                                           recongroupCheck})
            options->addWidget(w);
        options->addWidget(labelled("R2:", r2Label));
        options->addWidget(labelled("RMSE:", rmsepLabel));
        options->addWidget(graphsetButton3);
        options->addStretch();
        auto *row = new QHBoxLayout(reconplotPage);
        row->addWidget(plot3.paintbox, 1);
        row->addLayout(options);
    }
    reconGrid = ::cabfacgrid("reconGrid");
    // The grid is itself the page's widget, so this second pointer is what finds the tab of the
    // table.
    reconPage = reconGrid;

    addpage("Summary", {summaryGrid}, summary);
    addpage("Scatter plot", {nullptr, nullptr, &plot1}, scatter);
    addpage("Factors", {factorsGrid}, factorsGrid);
    addpage("Score plot", {nullptr, nullptr, &plot2}, scoreplot2);
    addpage("Scores", {scoresGrid}, scoresGrid);
    addpage("Reconstruction plot", {nullptr, nullptr, &plot3}, reconplotPage);
    addpage("Reconstruction", {reconGrid}, reconGrid);

    // The cross products of 10^5 samples take seconds: their share shows,
    // and Stop keeps what is on show.
    showpercentdone();
    offerstop();
    // A new factor count computes again.
    addcomputecontrol(factorsSpin);
    // The count is stored even before there are results. The cross-validation and the saved file
    // read factorsn too, so it must follow the spin box.
    connect(factorsSpin, &QSpinBox::valueChanged, this, [this](int v) {
        factorsn = v;
        if (computed)
            recompute();
    });
    connect(compoCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (computed)
            columnsplot2();
    });
    connect(crossvalCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (computed)
            columnsplot3();
    });
    // No test of computed is needed here, since columnsplot3 returns by itself when there are no
    // results.
    for (QCheckBox *c : {reconellipseCheck, reconvexCheck, reconlabelsCheck, recongroupCheck})
        connect(c, &QCheckBox::toggled, this, [this] { columnsplot3(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { saveButtonClick(); });
    connect(graphsetButton2, &QPushButton::clicked, this, [this] { plot2.showsettings(); });
    connect(graphsetButton3, &QPushButton::clicked, this, [this] { plot3.showsettings(); });
}

TcabfacForm::~TcabfacForm() = default;

// Asks about the first column and refuses a selection that cannot be analysed; Cancel refuses it
// as well. With an environmental column at least one variable must remain, hence two columns.
bool TcabfacForm::checkselection() {
    const Tanswer a = dialogs().confirm("Does first column contain environmental data?", false);
    if (a == Tanswer::cancel)
        return false;
    const bool withenv = a == Tanswer::yes;
    if (withenv && arr->numcolumns < 2) {
        dialogs().error("At least 2 columns required");
        return false;
    }
    // The missing-value test starts at column 1 and so covers the environmental column, but the
    // all-zero test starts at the first variable. A row 5, 0, 0 is thus refused when 5 is the
    // environmental value, and accepted when all three are variables.
    if (!cabfaccheck(arr->arr, arr->numrows, 1, withenv ? 2 : 1, arr->numcolumns, arr->rownames))
        return false;
    // Held apart from hasenv, which still describes the results on show and is replaced only when
    // the new run succeeds.
    newhasenv_ = withenv;
    return true;
}

// What a run hands back: the eigen-analysis, the varimax factors of the
// count asked for and, with an environmental variable, the transfer
// function fitted to them.
struct Tcabfacrun {
    bool ok = false; // the eigen-analysis succeeded (else its message was shown)
    Tcabfaceigen eig;
    // Allocated for each new analysis but filled only when there is an environmental column.
    // Element i belongs to sample i of the eigen-analysis.
    TarrayE env;
    int most = 0; // the factor counts offered: up to this
    Tcabfacfactors fac;
    // Coefficients and fitted values; both are empty when no fit was made or the fit failed.
    TarrayE b, fitted;
    bool fitvalid = false;
};

namespace {

// The factors of k axes and the transfer function of r's analysis.
void cabfacfactorsandfit(Tcabfacrun &r, int k, bool withenv) {
    // The factors must come first, because the fit uses the rotated loadings F. k must lie in
    // 1..eigensretain.
    cabfacfactors(r.eig, k, r.fac);
    // Without an environmental variable the fit is skipped and fitvalid is false. When a fit
    // fails, cabfacfit has already shown the message, so callers need only look at the flag.
    r.fitvalid = withenv && cabfacfit(r.fac.F, r.eig.M, k, r.env, r.b, r.fitted);
}

} // namespace

// Starts one of two tasks and returns true once it is started; the results arrive in the second
// function given to starttask. False means there is no selection to compute.
bool TcabfacForm::computeresults() {
    if (!arr)
        return false;
    // again_ is set by recompute alone, for the length of its rerun call. A nonzero eig.M shows
    // that there is an analysis to reuse.
    if (again_ && eig.M != 0) {
        // Another factor count: the kept eigen-analysis, copied for the task.
        auto copy = std::make_shared<Tcabfacrun>();
        copy->ok = true;
        copy->eig = eig;
        copy->env = env;
        std::shared_ptr<const Tcabfacrun> kept = std::move(copy);
        // The factor count and hasenv are captured by value, so a later change of the spin box
        // does not alter a task already started.
        starttask<Tcabfacrun>(
            [kept, k = factorsn, withenv = hasenv](const Trunhooks &) {
                // The shared run is const, so the task needs its own copy to write the factors and
                // the fit into.
                Tcabfacrun r = *kept;
                cabfacfactorsandfit(r, k, withenv);
                return r;
            },
            [this](Tcabfacrun &r) { showfactors(r); });
        return true;
    }
    const bool withenv = newhasenv_;
    // The task reads the kept selection, which stays while the window
    // computes.
    starttask<Tcabfacrun>(
        [a = arr.get(), withenv](const Trunhooks &hooks) {
            Tcabfacrun r;
            Tcabfaceigen &e = r.eig;
            e.M = a->numrows;
            e.N = a->numcolumns - (withenv ? 1 : 0);
            // Shift from variable number to table column. With 21 columns and an environmental
            // one, N is 20 and variable 20 is read from column 21.
            const int off = withenv ? 1 : 0;
            e.abund = TarrayDD(e.M + 1, e.N + 1);
            r.env = TarrayE(e.M + 1);
            for (int i = 1; i <= e.M; ++i) {
                if (withenv)
                    r.env[i] = a->arr[i][1];
                for (int p = 1; p <= e.N; ++p)
                    e.abund[i][p] = a->arr[i][p + off];
            }
            // Must precede the eigen-analysis, which takes abund as already scaled to unit length.
            cabfacunitscale(e.abund, e.M, e.N);
            r.ok = cabfaceigenanalysis(e, hooks);
            // Leaves the factors empty. The function that receives the run tells the two cases
            // apart by ok.
            if (!r.ok || e.eigensretain < 1)
                return r;
            // The factor count proposed never exceeds the retained axes.
            r.most = std::min({10, e.N, e.eigensretain});
            // The same count, min(4, most), is put into the spin box when the run is received; the
            // two must agree, or the factors shown would not match factorsn. With 3 retained axes
            // both are 3.
            cabfacfactorsandfit(r, std::min(4, r.most), withenv);
            return r;
        },
        [this, withenv](Tcabfacrun &r) {
            // Only the case without factors needs a message here: cabfaceigenanalysis reports its
            // own failure and stays silent when it was stopped.
            if (r.ok && r.eig.eigensretain < 1)
                dialogs().error(CABFAC_MSG_NOFACTORS);
            if (!r.ok || r.eig.eigensretain < 1) {
                refuseselection();
                return;
            }
            // These members must be replaced before showfactors runs, because the tables and plots
            // it fills read hasenv, env, M, N and eig from the form and not from the run.
            keep(hasenv, withenv);
            keep(env, std::move(r.env));
            keep(M, r.eig.M);
            keep(N, r.eig.N);
            // The run's eigen-analysis is moved from here on; showfactors takes just the factors
            // and the fit from r.
            keep(eig, std::move(r.eig));
            saveButton->setEnabled(hasenv);
            TabControl1->setTabEnabled(TabControl1->indexOf(reconplotPage), hasenv);
            TabControl1->setTabEnabled(TabControl1->indexOf(reconPage), hasenv);
            // Set without running the old analysis on the new selection.
            {
                const QSignalBlocker block(factorsSpin);
                // With 7 factors on offer the range is 2..7 and the value 4; with one it is 1..1
                // and the box is disabled.
                factorsSpin->setMinimum(r.most < 2 ? r.most : 2);
                factorsSpin->setMaximum(r.most);
                factorsSpin->setValue(std::min(4, r.most));
                factorsSpin->setEnabled(r.most > 1);
            }
            // The blocked signal did not reach the handler that stores the count, so it is read
            // back here.
            factorsn = factorsSpin->value();
            showfactors(r);
        });
    return true;
}

// Computes again for a changed factor count without a new eigen-analysis. Does nothing while a
// computation is under way or before a first analysis is kept.
void TcabfacForm::recompute() {
    if (processing || !arr || eig.M == 0)
        return;
    again_ = true;
    // Clears again_ however rerun is left, an exception included. If it stayed set, the next new
    // selection would be answered with the old eigen-analysis.
    struct Tagain {
        bool &again;
        ~Tagain() { again = false; }
    } done{again_};
    rerun();
}

void TcabfacForm::taskended() {
    // A single factor leaves no count to choose, whatever the computing
    // state enabled.
    factorsSpin->setEnabled(factorsSpin->maximum() > 1);
}

// Takes over the factors and the fit of a run and refreshes every page. Both paths of
// computeresults end here, so eig, env, M, N and hasenv must already be those of this run.
void TcabfacForm::showfactors(Tcabfacrun &r) {
    const int k = r.fac.k;
    fillsummary();
    // The factors listed end at the first negligible eigenvalue.
    int listed = 0;
    // The bound is tested first, so lambda is not read beyond element k.
    while (listed < k && eig.lambda[listed + 1] >= cabfacmineigen)
        ++listed;
    // The lists hold the factors of this run, so a chosen index plus 1 is a valid column of F and
    // A.
    fillaxes({pc1Combo, pc2Combo, compoCombo}, listed, facname);
    keep(fac, std::move(r.fac));
    keep(b, std::move(r.b));
    keep(Yhatct, std::move(r.fitted));
    keep(fitvalid, r.fitvalid);
    // Narrows the state set for a new selection: an environmental column alone is not enough,
    // since a failed fit has no coefficients to save.
    if (hasenv)
        saveButton->setEnabled(fitvalid);
    // Must be set before the plots are drawn, as each of them returns at once while it is false.
    keep(computed, true);
    columnsplot1();
    columnsplot2();
    if (hasenv)
        columnsplot3();
    fillfactors();
    fillscores();
    if (hasenv)
        fillenv();
}

// Name of variable p, skipping the environmental column. varname(0) gives that column's own name
// when there is one and an empty string otherwise; the reconstruction plot and table rely on this
// for their heading.
std::string TcabfacForm::varname(int p) const {
    const int c = p + (hasenv ? 1 : 0);
    return c >= 1 && static_cast<std::size_t>(c) <= arr->colnames.size() ? arr->colnames[static_cast<std::size_t>(c - 1)]
                                                                          : std::string();
}

// Lists every retained eigenvalue, not just the axes that were rotated, so the table is the same
// for any factor count.
void TcabfacForm::fillsummary() {
    Tresultgrid &g = *summaryGrid;
    g.setcolcount(3);
    g.setrowcount(eig.eigensretain + 1);
    g.setfixedrows(1);
    g.setfixedcols(0);
    g.clearcells();
    g.setcells(0, 0, "PC");
    g.setcells(1, 0, "Eigenvalue");
    g.setcells(2, 0, "% variance");
    for (int i = 1; i <= eig.eigensretain; ++i) {
        g.setcells(0, i, std::to_string(i));
        g.setcells(1, i, floattostrg(eig.lambda[i], 5));
        // The share is of the total over all eigenvalues, so the column can sum to less than 100.
        // An eigenvalue of 45 in a total of 60 shows as 75.00.
        g.setcells(2, i, floattostrfixed(100.0 * eig.lambda[i] / eig.eigtotal, 2));
    }
}

void TcabfacForm::fillfactors() {
    Tresultgrid &g = *factorsGrid;
    // A row per sample: written as it is shown or copied, from the kept
    // results, which stay while the grid shows them. The names are copied:
    // a new selection replaces the kept one while the grid still shows
    // these results.
    setcelltext(g, fac.k + 1, M + 1, [f = &fac, names = arr->rownames](int j, int i) -> std::string {
        if (i == 0)
            return j == 0 ? std::string() : "Factor " + std::to_string(j);
        if (j == 0)
            return static_cast<std::size_t>(i) <= names.size() ? names[static_cast<std::size_t>(i - 1)] : "";
        return floattostrg(f->F[i][j], 5);
    });
    g.setfixedrows(1);
    g.setfixedcols(1);
}

// One row per variable and one column per factor. Unlike the two tables with a row per sample, the
// cells are written at once.
void TcabfacForm::fillscores() {
    Tresultgrid &g = *scoresGrid;
    g.setcolcount(fac.k + 1);
    g.setrowcount(N + 1);
    g.setfixedrows(1);
    g.setfixedcols(1);
    g.clearcells();
    for (int j = 1; j <= fac.k; ++j) {
        g.setcells(j, 0, "Factor " + std::to_string(j));
        for (int p = 1; p <= N; ++p)
            g.setcells(j, p, floattostrg(fac.A[p][j], 5));
    }
    for (int p = 1; p <= N; ++p)
        g.setcells(0, p, varname(p));
}

void TcabfacForm::fillenv() {
    // A row per sample, written as it is shown or copied: the grid's text
    // function holds the values and names itself, since a new run keeps its
    // environmental column before its factors (and this table) are made.
    Tresultgrid &g = *reconGrid;
    // Without a valid fit the table is cut to an empty heading row, so no values of an earlier fit
    // remain.
    if (!fitvalid) {
        g.setcolcount(4);
        g.setrowcount(1);
        g.clearcells();
        g.setfixedrows(1);
        g.setfixedcols(1);
        return;
    }
    setcelltext(g, 4, M + 1,
                [e = env, y = Yhatct, names = arr->rownames, head = varname(0)](int col, int i) -> std::string {
                    if (i == 0) {
                        const std::string heads[] = {"", head, "Reconstructed", "Residual"};
                        return heads[col];
                    }
                    switch (col) {
                    case 0:
                        return static_cast<std::size_t>(i) <= names.size() ? names[static_cast<std::size_t>(i - 1)] : "";
                    case 1: return floattostrg(e[i], 5);
                    case 2: return floattostrg(y[i], 5);
                    // Reconstructed minus observed: 12.5 against an observed 12 gives 0.5, so a
                    // positive residual is an overestimate.
                    default: return floattostrg(y[i] - e[i], 5);
                    }
                });
    g.setfixedrows(1);
    g.setfixedcols(1);
}

// Plots the samples' rotated loadings on two chosen factors. It draws nothing while a new
// selection is pending, since arr and the kept results may then not belong together.
void TcabfacForm::columnsplot1() {
    if (!computed || !arr || selectionpending() || pc1Combo->count() == 0)
        return;
    grcontext &g = plot1.start(centredaxes);
    // The lists count from 0 and the factors from 1.
    const int x = pc1Combo->currentIndex() + 1, y = pc2Combo->currentIndex() + 1;
    TarrayE xs(M + 1), ys(M + 1);
    for (int i = 1; i <= M; ++i) {
        xs[i] = fac.F[i][x];
        ys[i] = fac.F[i][y];
    }
    const Tscoreoverlays o{.rowlabels = labelsCheck->isChecked(), .ellipses = ellipseCheck->isChecked(),
                           .hulls = convexCheck->isChecked(), .mst = mstCheck->isChecked(),
                           .grouplabels = grouplabelsCheck->isChecked()};
    scoreplot(g, *arr, xs, ys, "Factor " + std::to_string(x), "Factor " + std::to_string(y), o, {}, scatterorder);
    plot1.finish();
}

// Bar chart of one factor's scores, a bar per variable, labelled with the variables' names.
void TcabfacForm::columnsplot2() {
    if (!computed || !arr || selectionpending() || compoCombo->count() == 0)
        return;
    grcontext &g = plot2.start([](grcontext &c) {
        c.axes = true;
        c.centerAx = true;
        c.ylabeltext = "Score";
    });
    const int c = compoCombo->currentIndex() + 1;
    TarrayE bars(N + 1);
    std::vector<std::string> names;
    for (int p = 1; p <= N; ++p) {
        bars[p] = fac.A[p][c];
        names.push_back(varname(p));
    }
    g.xlabels = true;
    g.xlabelstringlist = names;
    g.M = N;
    addbars(g, bars, 1.0, 1, 1, TarrayCol(N + 1, cabfactancolour), false);
    autoscale(g, true, true);
    // Replaces the x limits found by autoscale, so it must follow that call and precede setscale.
    // With 20 variables the axis runs from 0 to 21, which leaves room beside the first and last
    // bars.
    g.xscalestart = 0;
    g.xscaleend = N + 1;
    setscale(g);
    plot2.finish();
}

// Plots reconstructed against observed values and shows their r2 and RMSE, from the fit itself or
// from cross-validation. Every redraw with a cross-validation choice refits all the folds, and for
// 10, 5 or 2 folds it draws a new random division, so the figures can differ between redraws of
// the same data.
void TcabfacForm::columnsplot3() {
    if (!computed || !arr || selectionpending() || !hasenv)
        return;
    const std::string xtitle = varname(0);
    grcontext &g = plot3.start([&xtitle](grcontext &c) {
        c.xlabeltext = xtitle;
        c.ylabeltext = "Reconstructed";
    });
    // Nothing of an earlier fit stays beside a cleared plot.
    r2Label->clear();
    rmsepLabel->clear();
    if (!fitvalid)
        return; // the plot stays cleared
    TarrayE y;
    const int choice = crossvalCombo->currentIndex();
    if (choice <= 0) {
        // The values fitted to the calibration samples themselves, so the statistics describe the
        // fit and not prediction of samples left out.
        y = Yhatct;
    } else {
        // Leave one out is the case of as many folds as samples: 30 samples give K = 30.
        const int K = choice == 1 ? M : choice == 2 ? 10 : choice == 3 ? 5 : 2;
        // The samples are read from the table again because eig.abund holds them scaled to unit
        // length, while the cross-validation expects them unscaled and scales its own copies.
        TarrayDD raw(M + 1, N + 1);
        const int off = hasenv ? 1 : 0;
        for (int i = 1; i <= M; ++i)
            for (int p = 1; p <= N; ++p)
                raw[i][p] = arr->arr[i][p + off];
        // On failure the message has already been shown; the plot and both labels stay cleared.
        if (cabfaccrossvalidate(raw, env, M, N, factorsn, K, y) != Tcabfaccvstatus::ok)
            return;
    }
    double r2 = 0.0, rmse = 0.0;
    if (!cabfacrecstats(env, y, M, r2, rmse))
        return;
    r2Label->setText(QString::fromStdString(floattostrg(r2, 5)));
    // cabfacrecstats gives NaN when the RMSE cannot be held in a double; the plot and r2 are still
    // shown then.
    rmsepLabel->setText(QString::fromStdString(std::isfinite(rmse) ? floattostrg(rmse, 4) : "NA"));
    // The range of the observed values, for the ends of the diagonal.
    double lo = env[1], hi = env[1];
    for (int i = 2; i <= M; ++i) {
        lo = std::min(lo, env[i]);
        hi = std::max(hi, env[i]);
    }
    const Tscoreoverlays o{.rowlabels = reconlabelsCheck->isChecked(), .ellipses = reconellipseCheck->isChecked(),
                           .hulls = reconvexCheck->isChecked(), .grouplabels = recongroupCheck->isChecked()};
    // The red line runs from (lo, lo) to (hi, hi). A sample on it is reconstructed exactly, and
    // its vertical distance from the line is its residual.
    scoreplot(
        g, *arr, env, y, xtitle, "Reconstructed", o,
        [lo, hi](grcontext &c) { addline(c, lo, lo, hi, hi, 1, claRed, TStrokeDash::Solid, -1); }, reconorder);
    plot3.finish();
}

// Writes the fitted transfer function to a file the user chooses. Needs a valid fit; a cancelled
// file dialog ends it without a message.
void TcabfacForm::saveButtonClick() {
    if (!computed || !hasenv || !fitvalid)
        return;
    Tfilerequest request;
    const std::optional<Tfilechoice> choice = filedialogs().savefilename(request);
    if (!choice)
        return;
    Tcabfacmodel m;
    m.N = N;
    m.M = M;
    // All retained axes are saved, not just the k in use, because the reconstruction of new
    // samples recomputes the varimax rotation from these eigenvectors and the calibration samples.
    m.r = eig.eigensretain;
    m.k = factorsn;
    // Just the first r columns of the N by N eigenvector matrix go into the file.
    m.Fpca = TarrayDD(N + 1, m.r + 1);
    for (int p = 1; p <= N; ++p)
        for (int j = 1; j <= m.r; ++j)
            m.Fpca[p][j] = eig.Fpca[p][j];
    m.abund = eig.abund;
    // Holds 1 + (k^2 + 3k)/2 coefficients, 15 for 4 factors, so b and factorsn must come from the
    // same run.
    m.b = b;
    std::string error;
    if (!savewholefile(choice->path, cabfacfiletext(m), error))
        dialogs().error(error);
}
