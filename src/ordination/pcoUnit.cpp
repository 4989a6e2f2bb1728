#include "ordination/pcoUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "frames/mixeddistUnit.h"
#include "frames/scoreplotpage.h"
#include "numlib/distanceindex.h"
#include "frames/scoreplot.h"
#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec pcospec{"pcoForm", "Principal coordinates analysis", "pco.html", Tanalysisdata::array};

Tresultgrid *pcogrid(const char *name) { return named(new Tresultgrid, name); }

std::string coordname(int k) { return "Coord " + std::to_string(k); }

// The plot's objects after the symbols: row labels, ellipses, hulls, group
// labels, spanning tree.
const Tscoreorder pcoorder = {Tscoreobject::rowlabels, Tscoreobject::ellipses, Tscoreobject::hulls,
                              Tscoreobject::grouplabels, Tscoreobject::mst};

} // namespace

TpcoForm::TpcoForm(QWidget *owner) : Tanalysisframe(owner, pcospec), plot1(this, "PaintBox1", 381, 346) {
    // Summary.
    corrCombo = named(new QComboBox, "corrCombo");
    for (const Tdistanceindex &m : distanceindexlist())
        corrCombo->addItem(qs(m.name));
    corrCombo->setCurrentIndex(0);
    exponentCombo = combo("exponentCombo", {"c=1", "c=2", "c=4", "c=6"});
    exponentCombo->setCurrentIndex(1);
    recomputeButton = button("recomputeButton", "Recompute");
    summaryGrid = ::pcogrid("summaryGrid");
    // A measure that is not Euclidean gives negative eigenvalues too, so the
    // percentages are not of the eigenvalues' plain sum: the note says of what.
    // It stays on one line: a wrapped label settles its height only after the
    // plot has been scaled, and the plot would then shrink under its symbols.
    // It stands under the table: beside the options it took the table's
    // width, and the Percent column was cut at the window's size.
    auto *percentNote =
        named(new QLabel(qs("Percent: 100 x eigenvalue / sum of |eigenvalue| over all axes")), "percentNote");
    auto *table = new QWidget;
    auto *tablecolumn = new QVBoxLayout(table);
    tablecolumn->setContentsMargins(0, 0, 0, 0);
    tablecolumn->addWidget(summaryGrid, 1);
    tablecolumn->addWidget(percentNote);
    QWidget *summary = summarypage({{"Similarity index", corrCombo},
                                    {"Transformation exponent", exponentCombo},
                                    {nullptr, recomputeButton}},
                                   table);

    // Scatter plot. "Eigenvalue scale" also changes the score table.
    QWidget *scatter = scoreplotpage(
        plot1,
        {scorexaxis(pc1Combo), scoreyaxis(pc2Combo),
         groupoverlays(ellipseCheck, convexCheck, mstCheck, labelsCheck, grouplabelsCheck),
         notredrawing(scorecheck(Tscorecheck::eigenscale, scaleCheck)), scoregraphsettings(graphsetButton)},
        [this] { columnsplot(); });

    // Scores.
    auto *scores = new QWidget;
    TMSFMXGrid1 = ::pcogrid("TMSFMXGrid1");
    (new QVBoxLayout(scores))->addWidget(TMSFMXGrid1);

    addpage("Summary", {summaryGrid}, summary);
    addpage("Scatter plot", {nullptr, nullptr, &plot1}, scatter);
    addpage("Scores", {TMSFMXGrid1}, scores);
    PageControl1 = TabControl1;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    addcomputecontrol(recomputeButton);
    // The eigen-decomposition of thousands of rows takes a minute and more:
    // its per cent shows, and it hears Stop.
    showpercentdone();
    offerstop();

    // The measure and the exponent take effect at the next Recompute; the
    // plot controls only redraw.
    connect(recomputeButton, &QPushButton::clicked, this, &TpcoForm::recomputeButtonClick);
    connect(scaleCheck, &QCheckBox::toggled, this, [this] {
        columnsplot();
        fillscores();
    });
}

TpcoForm::~TpcoForm() = default;

bool TpcoForm::checkselection() {
    if (arr->numrows < 2 || arr->numcolumns < 2) {
        dialogs().error("At least 2 rows and 2 columns required");
        return false;
    }
    return true;
}

void TpcoForm::selectiontaken() {
    M = arr->numrows;
    N = arr->numcolumns;
}

bool TpcoForm::computeresults() {
    Tpcooptions options;
    options.measure = std::max(corrCombo->currentIndex(), 0);
    options.exponentindex = std::max(exponentCombo->currentIndex(), 0);
    // "Mixed" asks here, the window busy: the task cannot show its dialog.
    // The task reads the kept selection, which stays while the window
    // computes.
    auto chooser = asking([&] { return std::make_shared<Tmixedanswerchooser>(this, options.measure, arr->datatypes); });
    starttask<Tpcoresult>(
        [a = arr.get(), options, chooser](const Trunhooks &hooks) mutable {
            options.chooser = chooser.get();
            return pcocompute(*a, options, hooks);
        },
        [this, recomputing = recomputing_](Tpcoresult &r) {
            // A refused run's message (shown by the computation) stands alone:
            // a first run's window closes, and an open window keeps its
            // results with their selection. A refused Recompute leaves no
            // figure of the earlier measure or exponent beside the new
            // choice: the window shows none.
            if (r.status != Tpcostatus::ok) {
                if (recomputing)
                    clearresults();
                refuseselection();
                return;
            }
            keep(result, std::move(r));
            fillsummarytable();
            fillaxislists();
            columnsplot();
            fillscores();
        });
    return true;
}

void TpcoForm::recompute() {
    if (!arr)
        return;
    recomputing_ = true;
    struct Tdone {
        bool &flag;
        ~Tdone() { flag = false; }
    } done{recomputing_};
    rerun();
}

void TpcoForm::clearresults() {
    result = Tpcoresult(); // no result: the scores and the plot draw nothing
    for (Tresultgrid *g : {summaryGrid, TMSFMXGrid1}) {
        g->clearcells();
        g->setrowcount(0);
    }
    pc1Combo->clear();
    pc2Combo->clear();
    plot1.blank();
}

void TpcoForm::fillsummarytable() {
    const Tpcoresult &r = result;
    Tresultgrid &g = *summaryGrid;
    g.clearcells();
    eigentablehead(g, 3, r.numlisted + 1, {"Axis", "Eigenvalue", "Percent"});
    for (int i = 1; i <= r.numlisted; ++i) {
        g.setcells(0, i, std::to_string(i));
        g.setcells(1, i, resulttext(r.d[i], 5));
        g.setcells(2, i, resulttext(r.percent[i], 5));
    }
}

void TpcoForm::fillaxislists() {
    fillaxes({pc1Combo, pc2Combo}, result.numaxes, coordname);
}

void TpcoForm::fillscores() {
    if (!hasresult() || !arr)
        return;
    const Tpcoresult &r = result;
    const bool scaled = scaleCheck->isChecked();
    const int ncoord = pc2Combo->count();
    // A row per object, written as it is shown or copied from the kept
    // result, which stays while the grid shows it.
    Tresultgrid &g = *TMSFMXGrid1;
    setcelltext(g, ncoord + 1, r.M + 1,
                [res = &r, scaled, names = arr->rownames](int col, int row) -> std::string {
                    if (row == 0)
                        return col == 0 ? std::string() : coordname(col);
                    if (col == 0)
                        return nameat(names, row);
                    return resulttext(res->v[row][col] * (!scaled ? 1.0 : res->root[col]), 5);
                });
    g.setfixedcols(1);
    g.setfixedrows(1);
}

void TpcoForm::columnsplot() {
    if (pc1Combo->count() == 0 || pc2Combo->count() == 0 || !hasresult() || !arr)
        return;
    const Tpcoresult &r = result;
    grcontext &g = plot1.start(centredaxes);
    const int a = pc1Combo->currentIndex() + 1, b = pc2Combo->currentIndex() + 1;
    // Axis items exist only for positive eigenvalues, whose roots are held.
    const double fa = scaleCheck->isChecked() ? r.root[a] : 1.0;
    const double fb = scaleCheck->isChecked() ? r.root[b] : 1.0;
    TarrayE x(r.M + 1), y(r.M + 1);
    for (int i = 1; i <= r.M; ++i) {
        x[i] = fa * r.v[i][a];
        y[i] = fb * r.v[i][b];
    }
    const Tscoreoverlays overlays{.rowlabels = labelsCheck->isChecked(), .ellipses = ellipseCheck->isChecked(),
                                  .hulls = convexCheck->isChecked(), .mst = mstCheck->isChecked(),
                                  .grouplabels = grouplabelsCheck->isChecked()};
    scoreplot(g, *arr, x, y, "Coordinate " + std::to_string(a), "Coordinate " + std::to_string(b), overlays, {},
              pcoorder);
    plot1.finish();
}
