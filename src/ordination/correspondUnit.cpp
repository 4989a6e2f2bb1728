#include "ordination/correspondUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <string>

#include "frames/missingnote.h"
#include "frames/scoreplotpage.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "graph/grouphulls.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"
#include "sheet/meanfill.h"

namespace {

const Tanalysisspec correspondspec{"correspondForm", "Correspondence analysis", "correspondance.html",
                                   Tanalysisdata::array};

Tresultgrid *correspondgrid(const char *name) { return named(new Tresultgrid, name); }

std::string correspondaxisname(int k) { return "Axis " + std::to_string(k); }

} // namespace

// What the plot shows, read from the controls: the axes (from 1), the
// scaling and the checks.
struct Tcaplotoptions {
    int k1 = 1, k2 = 2;
    Tcascaling scaling = Tcascaling::rowprincipal;
    bool rows = true, columns = true, labels = true, convex = false, ellipse = false, grouplabels = false;
    bool operator==(const Tcaplotoptions &) const = default;
};

namespace {

// The settings the plot's context is made with.
void caplotsetup(grcontext &c) {
    // The axes along the frame: crossing at the origin they put their tick
    // labels into the cloud of scores, where the names of rows and columns
    // stand too; names that find no free place are left out.
    c.axes = true;
    c.centerAx = false;
    c.frame = true;
    c.dropunplacedlabels = true;
    // Six ticks asked across: the default eleven ran their labels
    // together at the window's first size.
    c.mintick = 6;
}

// The joint plot of rows and columns into a started context, scaled: on
// the user-interface thread, or on the task's for a draft.
void caplot(grcontext &g, const Tcaresult &r, const Tmyarray &a, const Tcaplotoptions &o) {
    const Tcascaling s = o.scaling;
    if (o.rows) {
        TarrayE x(r.M + 1), y(r.M + 1);
        for (int i = 1; i <= r.M; ++i) {
            x[i] = r.rowscore(i, o.k1, s);
            y[i] = r.rowscore(i, o.k2, s);
        }
        addsymbolpoints(g, x, y, 1, a.rowsymbols, a.rowcolors, false);
        addpointlabels(g, x, y, claBlack, a.rownames, o.labels, false);
        if (o.convex)
            addconvexhulls(g, x, y, a.group1nums, a.numgroups1, a.rowcolors, false);
        if (o.ellipse)
            addgroupellipses(g, x, y, a.group1nums, a.rowcolors, false);
        if (o.grouplabels)
            addgrouplabels(g, x, y, a.group1nums, a.group1names, false);
    }
    if (o.columns) {
        TarrayE x(r.N + 1), y(r.N + 1);
        for (int j = 1; j <= r.N; ++j) {
            x[j] = r.columnscore(j, o.k1, s);
            y[j] = r.columnscore(j, o.k2, s);
        }
        adddots(g, x, y, claBlue, false);
        addpointlabels(g, x, y, claBlue, a.colnames, o.labels, false);
    }
    autoscale(g, true, true);
    // A rounded axis may end on a score: room for its symbol at the frame.
    leaveroomforsymbols(g);
}

} // namespace

TcorrespondForm::TcorrespondForm(QWidget *owner)
    : Tanalysisframe(owner, correspondspec), plot1(this, "PaintBox1", 381, 346) {
    // Its decomposition hears Stop; what was shown stays.
    offerstop();
    auto *summary = new QWidget;
    summaryGrid = ::correspondgrid("summaryGrid");
    missingNote = missingnote();
    {
        auto *v = new QVBoxLayout(summary);
        v->addWidget(summaryGrid);
        v->addWidget(missingNote);
    }

    // "Biplot scaling" also changes the score tables.
    scaleCombo = combo("scaleCombo", {"Row principal", "Column principal"});
    QWidget *scatter = scoreplotpage(
        plot1,
        {scorexaxis(pc1Combo), scoreyaxis(pc2Combo), scoreown(scaleCombo, Tscoreplace::form, "Biplot scaling:"),
         biplotchecks(rowsCheck, columnsCheck, labelsCheck, grouplabelsCheck, convexCheck, ellipseCheck),
         scoregraphsettings(graphsetButton)},
        [this] { columnsplot(); });

    auto *rowscores = new QWidget;
    TMSFMXGrid1 = ::correspondgrid("TMSFMXGrid1");
    (new QVBoxLayout(rowscores))->addWidget(TMSFMXGrid1);
    auto *colscores = new QWidget;
    TMSFMXGrid2 = ::correspondgrid("TMSFMXGrid2");
    (new QVBoxLayout(colscores))->addWidget(TMSFMXGrid2);

    addpage("Summary", {summaryGrid}, summary);
    addpage("Scatter plot", {nullptr, nullptr, &plot1}, scatter);
    addpage("Row scores", {TMSFMXGrid1}, rowscores);
    addpage("Column scores", {TMSFMXGrid2}, colscores);
    TabControl1->setCurrentIndex(1);

    connect(scaleCombo, &QComboBox::currentIndexChanged, this, [this] {
        columnsplot();
        fillgrid();
    });
}

TcorrespondForm::~TcorrespondForm() = default;

// The check fills missing cells with their column's mean: counted first.
bool TcorrespondForm::checkselection() {
    filled_ = meanfilltext(countmeanfill(*arr));
    return cacheck(*arr);
}

bool TcorrespondForm::computeresults() {
    if (processing || !arr)
        return false;
    // The task reads the kept selection, which stays while the window
    // computes. It also draws the plot as the hand-back will show it (the
    // first two axes, the options as they are now), so that 10^5 points and
    // their names cost this thread nothing then.
    Tcaplotoptions o = plotoptions();
    o.k1 = 1;
    o.k2 = 2;
    std::shared_ptr<Tplotdraft> draft = plot1.draft(caplotsetup);
    starttask<Tcaresult>(
        [a = arr.get(), o, draft](const Trunhooks &hooks) {
            Tcaresult r = cacompute(a->arr, a->numrows, a->numcolumns, hooks);
            if (r.status == Tcastatus::ok && r.numaxes > 0 && hooks.goon(100)) {
                Tcaplotoptions shown = o;
                shown.k2 = std::min(2, r.numaxes);
                caplot(draft->start(), r, *a, shown);
                draft->finish();
            }
            return r;
        },
        [this, filled = filled_, draft, o](Tcaresult &r) {
            // Its refusal shown, alone: the earlier selection and results come
            // back, and a first run's window hides again.
            if (r.status != Tcastatus::ok) {
                refuseselection();
                return;
            }
            keep(result, std::move(r));
            keep(computed, true);
            setmissingnote(missingNote, filled);
            fillsummarytable();
            fillaxislists();
            // The task's drawing is the one columnsplot would make, where
            // the options and the page are still those it was drawn for.
            Tcaplotoptions drawn = o;
            drawn.k2 = std::min(2, result.numaxes);
            if (!(plotoptions() == drawn) || !plot1.adopt(*draft))
                columnsplot();
            fillgrid();
        });
    return true;
}

Tcascaling TcorrespondForm::scaling() const {
    return scaleCombo->currentIndex() == 1 ? Tcascaling::columnprincipal : Tcascaling::rowprincipal;
}

void TcorrespondForm::fillsummarytable() {
    const Tcaresult &r = result;
    Tresultgrid &g = *summaryGrid;
    eigentablehead(g, 4, r.it, {"Axis", "Eigenvalue", "% of total", "Cumulative"});
    for (int k = 1; k <= r.it - 1; ++k) {
        g.setcells(0, k, std::to_string(k));
        g.setcells(1, k, resulttext(r.eigen[k], 6));
        g.setcells(2, k, resulttext(r.percent[k], 5));
        g.setcells(3, k, resulttext(r.cumulative[k], 5));
    }
}

void TcorrespondForm::fillaxislists() { fillaxes({pc1Combo, pc2Combo}, result.numaxes, correspondaxisname); }

// While a new selection's task runs the kept selection is already the new
// one and the result still the earlier one: the handlers wait for the run.
void TcorrespondForm::fillgrid() {
    if (!computed || !arr || selectionpending())
        return;
    const Tcaresult &r = result;
    const Tcascaling s = scaling();
    // A row per row or column of the table, written as it is shown or
    // copied: the scores are read from the kept result, which stays while
    // the grids show it; the names are the grid's own.
    auto fill = [&](Tresultgrid &g, int n, const Tstrings &names, bool rows) {
        setcelltext(g, r.it, n + 1, [res = &r, s, names, rows](int col, int row) -> std::string {
            if (row == 0)
                return col == 0 ? std::string() : correspondaxisname(col);
            if (col == 0)
                return nameat(names, row);
            return resulttext(rows ? res->rowscore(row, col, s) : res->columnscore(row, col, s), 6);
        });
        g.setfixedcols(1);
        g.setfixedrows(1);
    };
    fill(*TMSFMXGrid1, r.M, arr->rownames, true);
    fill(*TMSFMXGrid2, r.N, arr->colnames, false);
}

Tcaplotoptions TcorrespondForm::plotoptions() const {
    Tcaplotoptions o;
    o.k1 = pc1Combo->currentIndex() + 1;
    o.k2 = pc2Combo->currentIndex() + 1;
    o.scaling = scaling();
    o.rows = rowsCheck->isChecked();
    o.columns = columnsCheck->isChecked();
    o.labels = labelsCheck->isChecked();
    o.convex = convexCheck->isChecked();
    o.ellipse = ellipseCheck->isChecked();
    o.grouplabels = grouplabelsCheck->isChecked();
    return o;
}

void TcorrespondForm::columnsplot() {
    if (!computed || !arr || selectionpending() || pc1Combo->count() == 0 || pc2Combo->count() == 0)
        return;
    grcontext &g = plot1.start(caplotsetup);
    caplot(g, result, *arr, plotoptions());
    plot1.finish();
}
