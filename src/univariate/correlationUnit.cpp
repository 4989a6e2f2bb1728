/*
 * Shows a matrix of pairwise correlations between the selected columns as a table and as a plot.
 * Choosing a statistic computes again: computeresults reads the options and starts a task around
 * correlationmatrix, and showresults receives its result and replaces the matrices, size and names
 * kept in the form. filltable and columnsplot then lay out those kept matrices, and the format,
 * Bonferroni and plot options call them directly without computing. Both depend on mats, N and
 * names_ belonging to the same selection, so showresults stores these before it calls either.
 */
#include "univariate/correlationUnit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include "graph/graphscale.h"
#include "frames/missingnote.h"
#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"
#include "sheet/meanfill.h"
#include "univariate/correlationplot.h"

namespace {

const Tanalysisspec correlationspec{"correlationForm", "Correlation", "correlation.html", Tanalysisdata::array};

constexpr int correlationdigits = 5;

// Calls f when the radio button's change leaves it selected.
template <class F> void onselected(QRadioButton *r, QObject *context, F f) {
    // Moving the selection emits toggled twice, from the button switched off and from the one
    // switched on. Without the test on the new state, one click on a grouped button could start
    // two computations.
    QObject::connect(r, &QRadioButton::toggled, context, [f](bool on) {
        if (on)
            f();
    });
}

} // namespace

TcorrelationForm::TcorrelationForm(QWidget *owner)
    : Tanalysisframe(owner, correlationspec), plot(this, "PaintBox1", 388, 408) {
    // Table.
    auto *table = new QWidget;
    corrGrid = named(new Tresultgrid, "corrGrid");
    corrGrid->horizontalHeader()->setDefaultSectionSize(80);
    corrGrid->verticalHeader()->setDefaultSectionSize(20);
    corrGrid->setSelectionMode(QAbstractItemView::NoSelection);
    corrGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    {
        auto *statgroup = radiogroup(table, "statGroup", "Correlation statistic");
        pearsonRadio = radio(statgroup, "pearsonRadio", "Linear r (Pearson)", true);
        spearmanDRadio = radio(statgroup, "spearmanDRadio", "Spearman's D");
        spearmanRSRadio = radio(statgroup, "spearmanRSRadio", "Spearman's rs");
        kendallRadio = radio(statgroup, "kendallRadio", "Kendall's tau");
        polyserialRadio = radio(statgroup, "polyserialRadio", "Polyserial rho");
        partialRadio = radio(statgroup, "partialRadio", "Partial linear");
        phiRadio = radio(statgroup, "phiRadio", "Phi (compositional)");
        auto *formatgroup = radiogroup(table, "formatGroup", "Table format");
        stat_and_pRadio = radio(formatgroup, "stat_and_pRadio", "Statistic \\ p(uncorr)", true);
        statisticRadio = radio(formatgroup, "statisticRadio", "Statistic");
        pRadio = radio(formatgroup, "pRadio", "p(uncorr)");
        permutRadio = radio(formatgroup, "permutRadio", "Permutation p");
        bonfCheck = check("bonfCheck", "Bonferroni correction");
        auto *options = new QVBoxLayout;
        options->addWidget(statgroup);
        options->addWidget(formatgroup);
        options->addWidget(bonfCheck);
        missingNote = missingnote();
        missingNote->setMaximumWidth(200);
        options->addWidget(missingNote);
        options->addStretch();
        auto *row = new QHBoxLayout(table);
        row->addWidget(corrGrid, 1);
        row->addLayout(options);
    }

    // Plot.
    auto *plotpage = new QWidget;
    {
        auto *siggroup = radiogroup(plotpage, "sigGroup", "Significance");
        pnoneRadio = radio(siggroup, "pnoneRadio", "None", true);
        pcrossRadio = radio(siggroup, "pcrossRadio", "p>0.05 crossed");
        pblankRadio = radio(siggroup, "pblankRadio", "p>0.05 blank");
        ppinkRadio = radio(siggroup, "ppinkRadio", "p<0.05 boxed");
        diagonalCheck = check("diagonalCheck", "Main diagonal", true);
        lowerCheck = check("lowerCheck", "Lower triangle", true);
        ellipseCheck = check("ellipseCheck", "Ellipses");
        graphsetButton = button("graphsetButton", "Graph settings");
        auto *options = new QVBoxLayout;
        options->addWidget(siggroup);
        // The list type is spelled out because the members point to different widget classes, from
        // which a plain braced list could not deduce one element type.
        for (QWidget *w : std::initializer_list<QWidget *>{diagonalCheck, lowerCheck, ellipseCheck, graphsetButton})
            options->addWidget(w);
        options->addStretch();
        auto *row = new QHBoxLayout(plotpage);
        row->addWidget(plot.paintbox, 1);
        row->addLayout(options);
    }
    addpage("Table", {corrGrid}, table);
    addpage("Plot", {nullptr, nullptr, &plot}, plotpage);
    body()->addWidget(TabControl1, 1);

    // A statistic, and the permutation p where the shown matrices lack it,
    // compute again: disabled while a computation runs. The other options
    // lay out the shown matrices.
    for (QRadioButton *r : {pearsonRadio, spearmanDRadio, spearmanRSRadio, kendallRadio, polyserialRadio,
                            partialRadio, phiRadio, permutRadio})
        addcomputecontrol(r);
    // The connections are made after all the buttons exist, so selections set while building them
    // start no computation. permutRadio is left out here because it computes only on a condition.
    for (QRadioButton *r :
         {pearsonRadio, spearmanDRadio, spearmanRSRadio, kendallRadio, polyserialRadio, partialRadio, phiRadio})
        onselected(r, this, [this] { rerun(); });
    for (QRadioButton *r : {stat_and_pRadio, statisticRadio, pRadio})
        onselected(r, this, [this] { filltable(); });
    // Permutation p values already in mats are only laid out, which saves repeating the shuffles
    // for every pair.
    onselected(permutRadio, this, [this] {
        if (mats.haveperm)
            filltable();
        else
            rerun();
    });
    // The correction changes the p values of both pages, so both are laid out again; the table
    // format above concerns the grid alone.
    connect(bonfCheck, &QCheckBox::toggled, this, [this] {
        filltable();
        columnsplot();
    });
    for (QRadioButton *r : {pnoneRadio, pcrossRadio, pblankRadio, ppinkRadio})
        onselected(r, this, [this] { columnsplot(); });
    for (QCheckBox *c : {diagonalCheck, lowerCheck, ellipseCheck})
        connect(c, &QCheckBox::toggled, this, [this] { columnsplot(); });
    connect(graphsetButton, &QPushButton::clicked, this, [this] { plot.showsettings(); });
    showpercentdone();
    offerstop();
    resize(640, 480);
}

// With 3 rows a Pearson correlation keeps n - 2 = 1 degree of freedom; with 2 rows it would have
// none for its p value.
bool TcorrelationForm::checkselection() {
    if (!(arr->numrows > 2 && arr->numcolumns > 1)) {
        dialogs().error("At least 3 rows and 2 columns required");
        return false;
    }
    return true;
}

// The widgets are read here, before the task starts, and the task gets its own copy of the
// options. The return value true means that the task was started; whether the statistic could be
// computed arrives later in r.ok.
bool TcorrelationForm::computeresults() {
    Tcorroptions opt;
    opt.statistic = statistic();
    opt.permute = permutRadio->isChecked();
    // The task reads the kept selection, which stays while the window
    // computes.
    starttask<Tcorrrun>(
        [a = arr.get(), opt](const Trunhooks &hooks) {
            Tcorrrun r;
            const int n = a->numcolumns;
            // The task fills matrices of its own, so a refused or stopped computation leaves no
            // half-filled values in mats. With two columns the partial statistic is plain Pearson,
            // which fills no cells, hence the n >= 3 condition for the note below.
            r.ok = correlationmatrix(a->arr, a->numrows, n, opt, hooks, r.mats);
            // Only the partial correlations fill missing cells (with column
            // means); the others leave out the pairs with a missing value.
            if (r.ok && opt.statistic == Tcorrstatistic::partial && n >= 3)
                r.missing = meanfilltext(countmeanfill(*a));
            return r;
        },
        [this, fresh = arr.get() != labelled_](Tcorrrun &r) { showresults(r, fresh); });
    return true;
}

// fresh tells whether the selection differed from labelled_, the one the table is labelled for,
// when the task was started. It has to be passed in, since labelled_ is replaced here.
void TcorrelationForm::showresults(Tcorrrun &r, bool fresh) {
    // A refused statistic leaves what was shown, unless the selection is
    // new: the window then shows its labelled table, and nothing of the
    // earlier selection's results.
    if (!r.ok && !fresh)
        return;
    const int n = arr->numcolumns;
    Tresultgrid &g = *corrGrid;
    // Row 0 and column 0 hold the names, so data columns 1..n keep their own numbers as grid
    // indices.
    g.setcolcount(n + 1);
    g.setrowcount(n + 1);
    g.setfixedcols(1);
    g.setfixedrows(1);
    g.clearcells();
    for (int c = 1; c <= n; ++c) {
        // colnames counts from 0, the grid and the matrices from 1.
        const std::string &name = arr->colnames[static_cast<std::size_t>(c - 1)];
        g.setcells(c, 0, name);
        g.setcells(0, c, name);
        g.setcells(c, c, "");
    }
    keep(labelled_, static_cast<const Tmyarray *>(arr.get()));
    keep(M, arr->numrows);
    keep(N, n);
    keep(names_, arr->colnames);
    setmissingnote(missingNote, r.missing);
    // Clearing computed makes columnsplot return early, so a later change of a plot option cannot
    // draw the previous selection's matrix under the new names.
    if (!r.ok) {
        keep(mats, Tcorrmatrices{});
        keep(computed, false);
        plot.blank();
        return;
    }
    keep(mats, std::move(r.mats));
    keep(computed, true);
    filltable();
    columnsplot();
}

Tcorrstatistic TcorrelationForm::statistic() const {
    if (spearmanDRadio->isChecked())
        return Tcorrstatistic::spearmanD;
    if (spearmanRSRadio->isChecked())
        return Tcorrstatistic::spearmanrs;
    if (kendallRadio->isChecked())
        return Tcorrstatistic::kendall;
    if (polyserialRadio->isChecked())
        return Tcorrstatistic::polyserial;
    if (partialRadio->isChecked())
        return Tcorrstatistic::partial;
    if (phiRadio->isChecked())
        return Tcorrstatistic::phi;
    return Tcorrstatistic::pearson;
}

void TcorrelationForm::filltable() {
    // The matrices are indexed from 1, so N columns need a length of N + 1.
    if (mats.rvals.length() < N + 1)
        return;
    Tresultgrid &g = *corrGrid;
    g.setUpdatesEnabled(false);
    // The Bonferroni factor is the number of distinct pairs: 5 columns give 5 * 4 / 2 = 10, so p =
    // 0.02 becomes 0.2, and p = 0.3 is capped at 1.
    const double pairs = N * (N - 1) / 2.0;
    auto num = [](double v) { return resulttext(v, correlationdigits); };
    for (int i = 2; i <= N; ++i)
        for (int j = 1; j < i; ++j) {
            const double r = mats.rvals[i][j];
            // p and pp are copies. mats keeps the uncorrected values, so clearing the check box
            // restores them and repeated layouts never multiply twice.
            double p = mats.pvals[i][j], pp = mats.ppvals[i][j];
            if (bonfCheck->isChecked()) {
                // MISSING is tested before multiplying, because a scaled marker would no longer
                // compare equal to it and would pass for a number.
                if (p != MISSING)
                    p = std::min(1.0, p * pairs);
                if (pp != MISSING)
                    pp = std::min(1.0, pp * pairs);
            }
            std::string lower, upper;
            if (r == MISSING) {
                lower = upper = "NA";
            } else if (stat_and_pRadio->isChecked()) {
                lower = num(r);
                upper = num(p);
            } else if (statisticRadio->isChecked()) {
                lower = upper = num(r);
            } else if (pRadio->isChecked()) {
                lower = upper = num(p);
            } else {
                // A pair can have a statistic but no permutation p, for instance with phi, which
                // is not permuted.
                lower = upper = pp == MISSING ? "NA" : num(pp);
            }
            // setcells takes the column first. For i = 3, j = 1 the lower text goes to column 1,
            // row 3, and the upper text to column 3, row 1.
            g.setcells(j, i, lower);
            g.setcells(i, j, upper);
        }
    g.setUpdatesEnabled(true);
}

void TcorrelationForm::columnsplot() {
    if (!computed || mats.rvals.length() < N + 1)
        return;
    Tcorrplotoptions o;
    o.significance = pcrossRadio->isChecked()   ? Tcorrsignificance::crossed
                     : pblankRadio->isChecked() ? Tcorrsignificance::blank
                     : ppinkRadio->isChecked()  ? Tcorrsignificance::boxed
                                                : Tcorrsignificance::none;
    o.diagonal = diagonalCheck->isChecked();
    o.lower = lowerCheck->isChecked();
    o.ellipses = ellipseCheck->isChecked();
    // The plot receives the uncorrected p values together with this flag, so they must not be
    // corrected beforehand.
    o.bonferroni = bonfCheck->isChecked();
    grcontext &g = plot.start([](grcontext &c) { c.axes = true; }, false);
    correlationplot(g, mats.rvals, mats.pvals, N, names_, o);
    setscale(g);
    plot.finish();
}
