/*
 * Compares two columns of counts by eleven indices and shows the permutation p of each beside
 * them. checkselection refuses unsuitable tables, computeresults runs divpermtest as a task, and
 * its hand-back keeps the result in shown, fills the grid and then reports an empty sample or a
 * fault. Toggling "Unbiased" repeats the run on the selection already held. The grid rows follow
 * the pr constants, which index both the cells and the p values.
 */
#include "diversity/divcompareUnit.h"

#include <QCheckBox>

#include <cmath>
#include <string>

#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"
#include "sheet/negativecounts.h"

TdivcompareForm::TdivcompareForm(QWidget *owner)
    : Tanalysisframe(owner, divtimewindow("TdivcompareForm"), Tanalysisdata::array) {
    // Its permutations can be stopped; what was shown stays.
    offerstop();
    divpermGrid = grid(0);
    unbiasCheck = check("unbiasCheck", "Unbiased");
    addbarcontrol(unbiasCheck);
    // Toggling it during a run would start a second one on the storage in use.
    addcomputecontrol(unbiasCheck);
    // One column for the titles, two for the samples and one for p; one heading row and eleven
    // indices.
    divpermGrid->setcolcount(4);
    divpermGrid->setrowcount(12);
    divpermGrid->setfixedrows(1);
    divpermGrid->setfixedcols(1);
    divpermGrid->setcolwidth(0, 110);
    connect(unbiasCheck, &QCheckBox::toggled, this, &TdivcompareForm::unbiasCheckChange);
    resize(520, 420);
}

TdivcompareForm::~TdivcompareForm() = default;

void TdivcompareForm::unbiasCheckChange() {
    // Before the first selection there is nothing to compute, so the toggle then just sets the
    // option for the next run.
    if (!processing && arr)
        compute();
}

bool TdivcompareForm::checkselection() {
    if (arr->numcolumns != 2) {
        dialogs().error("Two columns must be selected");
        return false;
    }
    // Negative cells are refused first, so that the total below is a sum of real counts and can be
    // held against the limit.
    if (!countsnonnegative(*arr))
        return false;
    // Too many individuals for the random tables: refused before any figure
    // is shown, so that no window of indices without p values stands behind
    // the message, and the user learns what N is and where to go instead.
    const double N = divpermtotal(arr->arr, arr->numrows);
    if (N > divpermmaxtotal) {
        dialogs().error("Error in permutation, N>30000: the two samples hold N = " + resulttext(N, 15) +
                        " individuals in all, and the random tables hold at most " +
                        resulttext(divpermmaxtotal, 15) + "; the Diversity t test compares samples of any size");
        return false;
    }
    return true;
}

bool TdivcompareForm::computeresults() {
    starttask<Tdivperm>(
        [data = arr->arr, rows = arr->numrows, unbiased = unbiasCheck->isChecked()](const Trunhooks &hooks) {
            return divpermtest(data, rows, unbiased, hooks);
        },
        [this, names = arr->colnames](Tdivperm &r) {
            // A stopped run has no complete p values, so the earlier result stays in the grid and
            // in shown.
            if (r.stopped)
                return;
            keep(shown, r);
            // The grid is filled before any message, so the indices that could be computed are
            // there behind it. r.empty is the 0-based number of the sample without individuals,
            // negative when both have some, hence the + 1 for the name.
            fillgrid(r);
            if (r.empty >= 0)
                dialogs().error("Sample " + nameat(names, r.empty + 1) + " has no individuals");
            else if (r.fault == 5)
                dialogs().error("Error in permutation, N>30000");
            else if (r.fault != 0)
                dialogs().error("Error " + std::to_string(r.fault) + " in permutation");
        });
    return true;
}

void TdivcompareForm::fillgrid(const Tdivperm &r) {
    Tresultgrid &g = *divpermGrid;
    // Repainting is held back until all cells are written, and must be switched on again at the
    // end.
    g.setUpdatesEnabled(false);
    g.clearcells();
    const char *titles[] = {"Taxa S", "Individuals", "Dominance", "Shannon H", "Evenness e^H/S", "Simpson indx",
                            "Menhinick", "Margalef", "Equitability J", "Fisher alpha", "Berger-Parker"};
    for (int i = 1; i <= ndivpermrows; ++i)
        g.setcells(0, i, titles[i - 1]);
    g.setcells(3, 0, "Perm p(eq)");
    for (int c = 1; c <= 2; ++c) {
        const Tdivsample &s = r.s[c - 1];
        g.setcells(c, 0, nameat(arr->colnames, c));
        g.setcells(c, prS, std::to_string(s.S));
        g.setcells(c, prN, std::isfinite(s.N) ? resulttext(s.N, 15) : "NA");
        // A sample without individuals shows its S and N alone; its other cells keep the blank
        // that clearcells gave them.
        if (s.N == 0)
            continue;
        // These must stand in the order of the pr constants from prD to prberger, because the loop
        // takes values[i - prD]. A new index needs its place here, in titles and in the row count.
        const double values[] = {s.D, s.H, s.E, s.simpr, s.menhinick, s.margalef, s.J, s.alpha, s.berger};
        for (int i = prD; i <= prberger; ++i) {
            // Written as !(N >= 2) and not as N < 2, so that a NaN total also leaves Margalef
            // empty.
            const double v = values[i - prD];
            // Margalef below two individuals and J below two taxa stay empty.
            const bool empty = (i == prmargalef && !(s.N >= 2)) || (i == prJ && s.S < 2);
            g.setcells(c, i, empty ? "" : resulttext(v, 4));
        }
    }
    // With an empty sample or a fault there are no valid p values, and the column keeps its
    // heading alone.
    if (r.empty < 0 && r.fault == 0) {
        // N gets no p because the random tables keep the sizes of the samples, so it is the same
        // in all of them. A p that is not finite leaves its cell blank.
        for (int i = 1; i <= ndivpermrows; ++i)
            if (i == prN)
                g.setcells(3, i, "not tested");
            else if (std::isfinite(r.p[i]))
                g.setcells(3, i, resulttext(r.p[i], 4));
    }
    g.setUpdatesEnabled(true);
}
