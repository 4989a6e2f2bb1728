/*
 * Runs the Clark-Evans test on two selected columns and shows it as a report, a table and a
 * histogram with its expected curve. The selection check stores the points, computeresults hands
 * them to a task with the chosen area and edge correction, and the result is kept in shown, from
 * which the pages are filled. A new area or edge correction repeats this from the stored points,
 * while a new bin count only redraws the graph from shown.
 */
#include "spatial/neighbourUnit.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

#include "graph/graphcharts.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/histograms.h"
#include "platform/dialogs.h"
#include "platform/reporttext.h"
#include "platform/resultgrid.h"
#include "platform/resultgridtext.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec neighbourspec{"neighbourForm", "Nearest neighbours analysis", "neighbour.html",
                                  Tanalysisdata::columns};

} // namespace

TneighbourForm::TneighbourForm(QWidget *owner)
    : Tanalysisframe(owner, neighbourspec), plot1(this, "PaintBox1", 360, 380) {
    neighbour_HTMLText = named(new Treporttext, "neighbour_HTMLText");
    TMSFMXGrid1 = named(new Tresultgrid, "TMSFMXGrid1");
    TMSFMXGrid1->setcolcount(2);

    auto *panel = new QWidget;
    auto *options = new QVBoxLayout(panel);
    areaCombo = combo("areaCombo", {"Convex hull", "Smallest rectangle"});
    edgeCombo = combo("edgeCombo", {"None", "Wrap-around", "Donnelly"});
    // Set before the signals are connected further down, so preselecting wrap-around starts no
    // computation.
    edgeCombo->setCurrentIndex(1);
    binsSpin = named(new QSpinBox, "binsSpin");
    binsSpin->setRange(1, 1000);
    binsSpin->setValue(1);
    graphsetButton = button("graphsetButton", "Graph settings");
    options->addWidget(labelled("Area estimation", areaCombo));
    options->addWidget(labelled("Edge correction", edgeCombo));
    options->addWidget(labelled("Bins:", binsSpin));
    options->addWidget(graphsetButton);
    options->addStretch();

    addpage("Plot", {nullptr, nullptr, &plot1}, graphpage(plot1, panel));
    addpage("Statistics", {nullptr, neighbour_HTMLText}, neighbour_HTMLText);
    addpage("Distances/directions", {TMSFMXGrid1}, TMSFMXGrid1);

    for (QComboBox *c : {areaCombo, edgeCombo}) {
        addcomputecontrol(c);
        connect(c, &QComboBox::currentIndexChanged, this, [this] { recompute(); });
    }
    // The bin count has no part in the test, so a change redraws the graph without a new search.
    connect(binsSpin, &QSpinBox::valueChanged, this, [this] { columnsplot(); });
    connect(graphsetButton, &QPushButton::clicked, this, [this] { plot1.showsettings(); });
    // The search of 10^6 points takes seconds: its share shows, and Stop
    // keeps what is on show.
    showpercentdone();
    offerstop();
    resize(640, 520);
}

TneighbourForm::~TneighbourForm() = default;

bool TneighbourForm::checkselection() {
    // A refusal writes nothing, so the points of the last accepted selection stay for later
    // changes of the options.
    const std::string refused = xypairs(*columns, vec1_, vec2_, N_);
    if (!refused.empty()) {
        dialogs().error(refused);
        return false;
    }
    return true;
}

bool TneighbourForm::computeresults() {
    // Before a selection has been accepted there is nothing to test, and that is no failure.
    if (N_ < 2)
        return true;
    const Tnnarea area = areaCombo->currentIndex() == 0 ? Tnnarea::hull : Tnnarea::rectangle;
    // The run has its own points and options, so a change in the window cannot alter it under way.
    // The edge correction is captured for the second function too: the report gets the one that
    // was computed, whatever the box says by then.
    starttask<Tnnresult>(
        [x = vec1_, y = vec2_, n = N_, area, e = edge()](const Trunhooks &hooks) {
            return nearestneighbours(x, y, n, area, e, hooks);
        },
        [this, e = edge()](Tnnresult &r) {
            // "Zero area" keeps what is shown, and the window still opens.
            if (r.zeroarea) {
                dialogs().error("Zero area");
                return;
            }
            keep(shown, std::move(r));
            keep(computed, true);
            neighbour_HTMLText->settext(nnreport(shown, e));
            fillgrid();
            {
                // Without the blocker a new bin count would draw the graph through valueChanged,
                // and again by the call below. That call is still needed, since an unchanged count
                // sends no signal.
                const QSignalBlocker quiet(binsSpin);
                binsSpin->setValue(std::clamp(histbins(shown.nndists), 1, 1000));
            }
            columnsplot();
        });
    return true;
}

Tnnedge TneighbourForm::edge() const {
    // Holds only while the box lists its entries in the order of Tnnedge: 0 none, 1 wraparound, 2
    // donnelly.
    return static_cast<Tnnedge>(edgeCombo->currentIndex());
}

void TneighbourForm::recompute() { rerun(); }

void TneighbourForm::fillgrid() {
    Tresultgrid &g = *TMSFMXGrid1;
    // A row per point: written as it is shown or copied, from the kept
    // results, which stay while the grid shows them.
    setcelltext(g, g.colcount(), shown.N + 1, [s = &shown](int col, int i) -> std::string {
        if (col > 1)
            return {};
        if (i == 0)
            return col == 0 ? "Direction" : "Distance";
        // Row 0 is the heading, so grid row i is point i of the 1-based arrays.
        return resulttext(col == 0 ? s->directions[i] : s->nndists[i], 6);
    });
    g.setfixedrows(1);
}

void TneighbourForm::columnsplot() {
    if (!computed)
        return;
    grcontext &g = plot1.start([](grcontext &c) {
        c.grid = false;
        c.axes = true;
        c.xlabeltext = "Distance";
        c.ylabeltext = "Frequency";
        c.title = "Observed and expected nearest neighbour distances";
    });
    double startbin = 0, endbin = 2147483647.0;
    const int bins = binsSpin->value();
    addhistogram(g, shown.nndists, 0, 1, 0, bins, startbin, endbin, false, false, false, false, false);
    // All distances 0 (every point shares its place): no histogram range and
    // no curve to scale.
    if (endbin > startbin && shown.delta > 0 && std::isfinite(endbin) && std::isfinite(shown.delta)) {
        TarrayE cx, cy;
        // The curve takes the histogram's own range and bins, so that both are in counts per bin:
        // 200 points over 0 to 10 in 20 bins scale the density by 200 * 10 / 20 = 100.
        nnexpectedcurve(shown.N, shown.delta, startbin, endbin, bins, cx, cy);
        addpolyline(g, cx, cy, 2, claBlack, TStrokeDash::Solid, false);
    }
    autoscale(g, true, true);
    plot1.finish();
}
