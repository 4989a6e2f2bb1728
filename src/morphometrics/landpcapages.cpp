/*
 * Builds the pages of a landmark PCA window, runs its computation and fills its tables and plots.
 * runlandpca reads the options from the controls and computes inside runpcawindow, which parses
 * the bootstrap count and, for a long run, keeps the window busy while events are served.
 * landpcaoutcome sorts a run's status into showing, keeping or clearing. The table and plot
 * functions take a finished result, and the score table and scatter both scale through
 * landpcascorefactor, so they agree when given the same eigenscale.
 */
#include "morphometrics/landpcapages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include <string>
#include <vector>

#include "frames/analysisframe.h"
#include "frames/plotpage.h"
#include "frames/scoreplot.h"
#include "frames/scoreplotpage.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"
#include "platform/resultgridtext.h"
#include "sheet/extraction.h"

namespace {

std::string pcname(int k) { return "PC " + std::to_string(k); }

// The window is busy while its work lets events through: Close and the
// controls that start a computation disabled, the progress bar shown; and
// idle again on every way out, also when the computation throws.
class Tbusy {
  public:
    Tbusy(bool on, const std::function<void(bool)> &set) : on_(on), set_(set) {
        if (on_)
            set_(true);
    }
    // Also runs while an exception unwinds, so set_ must not throw here: that would end the
    // program.
    ~Tbusy() {
        if (on_)
            set_(false);
    }
    // A copy would call set_(false) a second time, possibly while the work still runs.
    Tbusy(const Tbusy &) = delete;
    Tbusy &operator=(const Tbusy &) = delete;

  private:
    bool on_;
    std::function<void(bool)> set_;
};

} // namespace

// False means the bootstrap count was refused before the window turned busy or work was called.
// True says only that work ran, not that its analysis succeeded.
bool runpcawindow(const Tpcawindowrun &run, const std::function<bool(int bootn)> &busy,
                  const std::function<const Tpcaresult &(int bootn, const Trunhooks &hooks)> &work) {
    int bootn = 0;
    if (!pcabootcount(run.bootEdit->text().toStdString(), bootn))
        return false;
    const bool mayrunlong = busy(bootn);
    Trunhooks hooks;
    // A short run gets no progress hook, so this function serves no events and the controls can
    // stay enabled.
    if (mayrunlong)
        hooks.progress = [bar = run.progress](int percent) {
            // A negative percent leaves the bar where it is but still serves events.
            if (percent >= 0)
                bar->setValue(percent);
            QCoreApplication::processEvents();
            return true;
        };
    int taken = 0;
    {
        const Tbusy guard(mayrunlong, run.setbusy);
        // Lets the busy state be painted before the work starts, as its first progress report may
        // come late.
        if (mayrunlong)
            QCoreApplication::processEvents();
        // Only the count is copied from the referenced result; the scope then ends, so the window
        // is idle before the field is touched.
        taken = work(bootn, hooks).bootn;
    }
    // A count the result does not confirm is put back to 0: with 1000 asked and 0 taken, the field
    // shows 0, and the next run reads that unless it is edited.
    if (taken != bootn)
        run.bootEdit->setText(QStringLiteral("0"));
    return true;
}

// Computes into a local result and moves it to out only once it stands, so an earlier result
// survives a refusal or failure and is not half replaced while events are served.
Tpcastatus runlandpca(const Tlandpcarun &run, const Tmyarray &data, int &err, Tlandpcaresult &out) {
    // The flag belongs to one run: a failure of the last one must not stop
    // this one.
    err = PCA_OK;
    Tlandpcaresult r;
    const bool ran = runpcawindow(
        {run.bootEdit, run.progress, run.setbusy}, [](int bootn) { return bootn > 0; },
        [&](int bootn, const Trunhooks &hooks) -> const Tpcaresult & {
            Tlandpcaoptions options;
            // The index is cast straight to the enum, so the entries of the combo boxes must keep
            // the enum's order. A box with nothing chosen reports -1, which max turns into the
            // first entry.
            options.groups = static_cast<Tpcagroupmode>(std::max(run.groupsCombo->currentIndex(), 0));
            options.missing = static_cast<Tpcamissing>(std::max(run.missingCombo->currentIndex(), 0));
            options.bootn = bootn;
            options.dim = run.dim;
            r = landpcacompute(data, options, hooks);
            return r.pca;
        });
    if (!ran)
        return Tpcastatus::stopped;
    err = r.pca.err;
    // A result that does not stand under an ok status is reported as stopped, so ok is returned
    // only with out filled.
    if (!r.ok)
        return r.pca.status == Tpcastatus::ok ? Tpcastatus::stopped : r.pca.status;
    out = std::move(r);
    return Tpcastatus::ok;
}

// The column count comes from the result, not from the bootstrap field, which may have been edited
// since the run.
void landpcasummary(Tresultgrid &g, const Tpcaresult &r) {
    eigentablehead(g, r.summarycolumns, r.numcomp + 1, {"PC", "Eigenvalue", "% variance"});
    for (int c = 1; c <= r.numcomp; ++c) {
        g.setcells(0, c, std::to_string(c));
        g.setcells(1, c, resulttext(r.d[c], 6));
        g.setcells(2, c, resulttext(r.percent[c], 5));
    }
    // Limits only from a bootstrap of this very run that came to its end.
    if (r.summarycolumns == 5 && r.boot.done) {
        g.setcells(3, 0, "Eig 2.5%");
        g.setcells(4, 0, "Eig 97.5%");
        for (int c = 1; c <= r.numcomp; ++c) {
            g.setcells(3, c, resulttext(r.boot.booteiglo[c], 5));
            g.setcells(4, c, resulttext(r.boot.booteighi[c], 5));
        }
    }
}

void landpcascores(Tresultgrid &g, const Tpcaresult &r, const Tmyarray &rows, bool eigenscale) {
    // Element 0 is a filler, so that the factor of component c sits at grid column c.
    std::vector<double> factors(static_cast<std::size_t>(r.numcomp + 1), 1.0);
    for (int c = 1; c <= r.numcomp; ++c)
        factors[static_cast<std::size_t>(c)] = landpcascorefactor(r, c, eigenscale);
    // The callback keeps the addresses of r and rows, so both must stay alive and in place as long
    // as the grid may call it. The factors are moved in, so a changed eigenscale needs a new call.
    setcelltext(g, r.numcomp + 1, r.M + 1,
                [r = &r, rows = &rows, factors = std::move(factors)](int col, int row) -> std::string {
                    if (row == 0)
                        return col == 0 ? std::string() : pcname(col);
                    if (col == 0)
                        return nameat(rows->rownames, row);
                    return resulttext(r->scores[row][col] * factors[static_cast<std::size_t>(col)], 5);
                });
    g.setfixedcols(1);
    g.setfixedrows(1);
}

void landpcaloadings(Tresultgrid &g, const Tpcaresult &r, const Tmyarray &rows) {
    g.setcolcount(r.numcomp + 1);
    g.setrowcount(r.N + 1);
    g.setfixedcols(1);
    g.setfixedrows(1);
    // The corner cell is not written below, so old text there would stay.
    g.clearcells();
    for (int c = 1; c <= r.numcomp; ++c) {
        g.setcells(c, 0, pcname(c));
        // setcells takes the column first, while V is indexed by variable first.
        for (int j = 1; j <= r.N; ++j)
            g.setcells(c, j, resulttext(r.V[j][c], 5));
    }
    for (int j = 1; j <= r.N; ++j)
        g.setcells(0, j, nameat(rows.colnames, j));
}

void landpcascatter(Tplotpage &plot1, const Tmyarray &rows, const Tpcaresult &r, int a, int b, bool eigenscale,
                    const Tscoreoverlays &overlays, bool biplot) {
    grcontext &g = plot1.start(centredaxes);
    // Each axis takes the factor of its own component, so with eigenscale both are in units of
    // their own standard deviation.
    pcascoreplot(g, rows, r, a, b, landpcascorefactor(r, a, eigenscale), landpcascorefactor(r, b, eigenscale),
                 overlays, biplot);
    plot1.finish();
}

void landpcascree(Tplotpage &plot3, const Tpcaresult &r, bool brokenstick) {
    grcontext &g = plot3.start([](grcontext &c) {
        c.axes = true;
        c.xlabeltext = "Component";
        c.ylabeltext = "Eigenvalue %";
    });
    pcascreeplot(g, r, brokenstick);
    plot3.finish();
}

// The layout makes the page the grid's parent; the page itself has none until the caller places
// it.
QWidget *landpcagridpage(Tresultgrid *&grid, const char *name) {
    auto *page = new QWidget;
    grid = named(new Tresultgrid, name);
    (new QVBoxLayout(page))->addWidget(grid);
    return page;
}

QWidget *landpcascreepanel(QCheckBox *&brstick, QPushButton *&graphsetbutton, const char *graphsetname) {
    brstick = check("brstickCheck", "Broken stick");
    graphsetbutton = button(graphsetname, "Graph settings");
    auto *panel = new QWidget;
    QVBoxLayout *options = controlpanel({brstick, graphsetbutton});
    options->addStretch();
    panel->setLayout(options);
    return panel;
}

// With eigenscaleredraws false the "Eigenvalue scale" box is not tied to draw, and the caller must
// react to it, as when the score table changes too.
Tlandpcapages landpcapages(const Tlandpcacontrols &c, Tplotpage &plot1, bool eigenscaleredraws,
                           const std::function<void()> &draw) {
    Tlandpcapages p;
    c.groupsCombo = combo("groupsCombo", {"Disregard", "Within-group", "Between-group"});
    c.missingCombo = combo("missingCombo", {"Mean value imputation", "Iterative imputation", "Pairwise deletion"});
    c.bootEdit = edit("bootEdit", "0");
    c.recomputeButton = button("recomputeButton", "Recompute");
    c.summaryGrid = named(new Tresultgrid, "summaryGrid");
    p.summary = summarypage({{"Groups", c.groupsCombo},
                             {"Missing values", c.missingCombo},
                             {"Bootstrap N:", c.bootEdit},
                             {nullptr, c.recomputeButton}},
                            c.summaryGrid);

    const Tscoreoption eigenscale = scorecheck(Tscorecheck::eigenscale, c.scaleCheck);
    p.scatter = scoreplotpage(plot1,
                              {scorexaxis(c.pc1Combo), scoreyaxis(c.pc2Combo),
                               groupoverlays(c.ellipseCheck, c.convexCheck, c.mstCheck, c.labelsCheck,
                                             c.grouplabelsCheck),
                               scorecheck(Tscorecheck::biplot, c.biplotCheck),
                               eigenscaleredraws ? eigenscale : notredrawing(eigenscale),
                               scoregraphsettings(c.graphsetButton)},
                              draw);

    p.scores = landpcagridpage(c.scoreGrid, "scoreGrid");
    p.loadings = landpcagridpage(c.loadGrid, "loadGrid");
    p.screepanel = landpcascreepanel(c.brstickCheck, c.graphsetButton3, "graphsetButton3");
    return p;
}

int landpcaenable(const Tlandpcacontrols &c, const Tmyarray &data) {
    const int nmiss = pcacountmissing(data);
    // Disabling keeps the chosen index, so runlandpca still reads it from a disabled box.
    c.missingCombo->setEnabled(nmiss > 0);
    c.groupsCombo->setEnabled(data.numgroups1 >= 2);
    return nmiss;
}

// A stopped run with an earlier result returns false and leaves it alone; without one it clears
// and returns true. A failed run returns false either way, without clearing.
bool landpcaoutcome(Tpcastatus status, bool earlier, const std::function<void()> &clear) {
    if (status == Tpcastatus::ok)
        return true;
    if (status == Tpcastatus::failed || earlier)
        return false;
    clear();
    return true;
}
