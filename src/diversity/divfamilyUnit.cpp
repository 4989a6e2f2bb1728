/*
 * Computes the diversity profiles of the selected samples in a background task, then plots and
 * tabulates them, with bootstrap limits on request. computeresults starts the profile task, whose
 * hand-back stores the results, draws the graph and fills the grid. The limits are a second task,
 * started by columnsplot or taskended when the box is checked and haveboot is false. The flags
 * computed and haveboot say which of the stored arrays may be read, so they are set before the
 * drawing methods run.
 */
#include "diversity/divfamilyUnit.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "frames/missingnote.h"
#include "frames/plotpage.h"
#include "graph/graphcharts.h"
#include "graph/graphcolors.h"
#include "graph/graphscale.h"
#include "numlib/linefit.h"
#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"
#include "sheet/meanfill.h"
#include "sheet/negativecounts.h"

TdivfamilyForm::TdivfamilyForm(QWidget *owner)
    : Tanalysisframe(owner, divtimewindow("TdivfamilyForm"), Tanalysisdata::array) {
    // Its bootstrap can be stopped; what was shown stays.
    offerstop();
    TMSFMXGrid1 = grid(0);
    bootCheck = check("bootCheck", "95% confidence");
    graphpanel(0)->addWidget(bootCheck);
    missingNote = missingnote();
    body()->addWidget(missingNote);
    TMSFMXGrid1->setfixedrows(1);
    TMSFMXGrid1->setfixedcols(1);
    avec = TarrayE(divorders + 1);
    for (int l = 1; l <= divorders; ++l)
        avec[l] = divorder(l);
    // A toggle before the first profiles has nothing to draw. Later ones replot, and columnsplot
    // itself decides whether limits must be computed first.
    connect(bootCheck, &QCheckBox::toggled, this, [this] {
        if (computed)
            columnsplot();
    });
    resize(600, 460);
}

TdivfamilyForm::~TdivfamilyForm() = default;

bool TdivfamilyForm::checkselection() {
    if (arr->numrows < 2) {
        dialogs().error("At least two rows must be selected");
        return false;
    }
    return countsnonnegative(*arr);
}

bool TdivfamilyForm::computeresults() {
    // The missing cells are counted before the next line fills them in arr->arr itself. The
    // bootstrap later reads the same filled array, so curves and limits rest on the same data.
    setmissingnote(missingNote, meanfilltext(countmeanfill(*arr)));
    fillmissingmeans(arr->arr);
    // The task reads the kept selection, which stays while the window
    // computes.
    starttask<TarrayDD>(
        [a = arr.get()](const Trunhooks &) { return divprofiles(a->arr, a->numrows, a->numcolumns); },
        [this, rows = arr->numrows, cols = arr->numcolumns](TarrayDD &profiles) {
            // The stored values change before anything is drawn: clearing haveboot keeps limits of
            // an earlier selection, perhaps with another n, from being read beside the new
            // profiles, and columnsplot returns at once unless computed is true.
            keep(dxy, std::move(profiles));
            keep(m, rows);
            keep(n, cols);
            keep(haveboot, false);
            keep(computed, true);
            columnsplot();
            fillgrid();
            profilesshown_ = true;
        });
    return true;
}

// Reads and clears the flag in one step, so only the end of a profile task can start the bootstrap
// here. A bootstrap's own end leaves the flag false, so a stopped run is not restarted at once.
void TdivfamilyForm::taskended() {
    // The limits of new profiles, when asked for, once the window is idle.
    if (!std::exchange(profilesshown_, false))
        return;
    if (computed && bootCheck->isChecked() && !haveboot)
        bootdivfamily();
}

// The limits of the kept selection, once: drawn as the window's task, then
// shown in the table and, while "95% confidence" is checked, in the graph.
void TdivfamilyForm::bootdivfamily() {
    // A request made while a task runs is dropped, not queued; after new profiles taskended asks
    // again.
    if (processing)
        return;
    starttask<Tdivprofileboot>(
        [data = arr->arr, m = m, n = n](const Trunhooks &hooks) { return divprofileboot(data, m, n, hooks); },
        [this](Tdivprofileboot &r) {
            // After a stop haveboot stays false, so the graph keeps its curves without limits and
            // the next replot with the box checked starts a new run.
            if (r.stopped)
                return;
            keep(bootlo, std::move(r.bootlo));
            keep(boothi, std::move(r.boothi));
            // Set before the redraw, or columnsplot would find the limits absent and ask for them
            // again.
            keep(haveboot, true);
            fillgrid();
            columnsplot();
        });
}

void TdivfamilyForm::columnsplot() {
    if (!computed)
        return;
    if (bootCheck->isChecked() && !haveboot) {
        bootdivfamily();
        // The profiles show meanwhile; the limits join them at the hand-back.
    }
    Tplotpage &page = plot(0);
    grcontext &g = page.start([this](grcontext &c) {
        c.axes = true;
        c.xlabeltext = "alpha";
        c.ylabeltext = "Diversity";
        c.legend = true;
        c.mintick = 10;
        c.plotcallback = [this] { columnsplot(); };
    });
    std::vector<TAlphaColor> colours(static_cast<std::size_t>(n), 0xFF000000u);
    // Thin curves on white: a pale colour of the scheme (viridis ends in
    // yellow) would hide the second of two samples.
    makelinecolors(colours, n, g);
    setscale(g);
    std::vector<std::string> legend;
    // The legend colours count from 1 and colours from 0, hence the extra element and the j - 1.
    g.legendcolors = DynArray<TAlphaColor>(n + 1);
    for (int j = 1; j <= n; ++j) {
        legend.push_back(nameat(arr->colnames, j));
        g.legendcolors[j] = colours[static_cast<std::size_t>(j - 1)];
    }
    g.legendstringlist = legend;
    // Takes sample j out of an order-by-sample matrix as one curve, turning non-finite values into
    // MISSING, the mark for an absent value.
    auto column = [](const TarrayDD &a, int j) {
        TarrayE v(divorders + 1);
        for (int l = 1; l <= divorders; ++l)
            v[l] = std::isfinite(a[l][j]) ? a[l][j] : MISSING;
        return v;
    };
    // Unchecking the box hides the limits but keeps them, so checking it again redraws without a
    // new bootstrap.
    const bool limits = bootCheck->isChecked() && haveboot;
    for (int j = 1; j <= n; ++j) {
        // Testing the first order is enough, because divprofiles gives a sample without
        // individuals NaN throughout. Its name still stands in the legend.
        if (!std::isfinite(dxy[1][j]))
            continue; // no individuals, no curve
        const TAlphaColor c = colours[static_cast<std::size_t>(j - 1)];
        addpolyline(g, avec, column(dxy, j), 2, c, TStrokeDash::Solid, false);
        if (limits) {
            addpolyline(g, avec, column(bootlo, j), 2, c, TStrokeDash::Dash, false);
            addpolyline(g, avec, column(boothi, j), 2, c, TStrokeDash::Dash, false);
        }
    }
    autoscale(g, false, true);
    setscale(g);
    page.finish();
}

void TdivfamilyForm::fillgrid() {
    Tresultgrid &g = *TMSFMXGrid1;
    g.setUpdatesEnabled(false);
    // The table shows the limits whenever they exist, whether or not the box is checked; only the
    // graph follows the box.
    const int per = haveboot ? 3 : 1;
    g.setcolcount(per * n + 1);
    g.setrowcount(divorders + 1);
    g.setcells(0, 0, "alpha");
    for (int l = 1; l <= divorders; ++l)
        g.setcells(0, l, resulttext(avec[l], 5));
    for (int j = 1; j <= n; ++j) {
        // Column 0 holds alpha, so with limits sample 2 starts at 3 * 1 + 1 = 4 and its limits
        // take columns 5 and 6; without limits it stands in column 2.
        const int x = per * (j - 1) + 1;
        g.setcells(x, 0, nameat(arr->colnames, j));
        for (int l = 1; l <= divorders; ++l)
            g.setcells(x, l, resulttext(dxy[l][j], 5));
        if (!haveboot)
            continue;
        g.setcells(x + 1, 0, "Boot lo");
        g.setcells(x + 2, 0, "Boot hi");
        for (int l = 1; l <= divorders; ++l) {
            g.setcells(x + 1, l, resulttext(bootlo[l][j], 5));
            g.setcells(x + 2, l, resulttext(boothi[l][j], 5));
        }
    }
    g.setUpdatesEnabled(true);
}
