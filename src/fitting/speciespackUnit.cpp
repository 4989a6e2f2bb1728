#include "fitting/speciespackUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "fitting/levenberg.h"
#include "graph/graphcharts.h"
#include "graph/graphcolors.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"
#include "sheet/negativecounts.h"

namespace {

const Tanalysisspec speciespackspec{"speciespackForm", "Species packing (Gaussian)", "speciespack.html",
                                    Tanalysisdata::array};

constexpr int curvepoints = 200;

} // namespace

TspeciespackForm::TspeciespackForm(QWidget *owner)
    : Tanalysisframe(owner, speciespackspec), plot(this, "PaintBox1", 381, 346) {
    auto *plotPage = new QWidget;
    taxaCombo = combo("taxaCombo", {"All"});
    flipCheck = check("flipCheck", "Flip axes");
    graphsetButton = button("graphsetButton", "Graph settings");
    {
        auto *panel = named(new QWidget, "Panel2");
        panel->setFixedWidth(150);
        auto *options = new QVBoxLayout(panel);
        options->addWidget(labelled("Show taxa", taxaCombo));
        options->addWidget(flipCheck);
        options->addWidget(graphsetButton);
        options->addStretch();
        auto *row = new QHBoxLayout(plotPage);
        row->addWidget(plot.paintbox, 1);
        row->addWidget(panel);
    }
    TMSFMXGrid1 = named(new Tresultgrid, "TMSFMXGrid1");
    addpage("Plot", {nullptr, nullptr, &plot}, plotPage);
    addpage("Numbers", {TMSFMXGrid1}, TMSFMXGrid1);

    connect(taxaCombo, &QComboBox::currentIndexChanged, this, [this] { columnsplot(); });
    connect(flipCheck, &QCheckBox::toggled, this, [this] { columnsplot(); });
    connect(graphsetButton, &QPushButton::clicked, this, [this] { plot.showsettings(); });
    // The fits of many taxa along a long gradient take seconds: their share
    // shows, and Stop keeps what is on show.
    showpercentdone();
    offerstop();
    resize(600, 440);
}

TspeciespackForm::~TspeciespackForm() = default;

bool TspeciespackForm::checkselection() {
    if (arr->numcolumns - 1 < 1) {
        dialogs().error("At least two columns required");
        return false;
    }
    // The curves span the gradient's range: a single gradient value (one
    // row) leaves nothing to draw or fit.
    double lo = MISSING, hi = -MISSING;
    for (int i = 1; i <= arr->numrows; ++i)
        if (isknown(arr->arr[i][1])) {
            lo = std::min(lo, arr->arr[i][1]);
            hi = std::max(hi, arr->arr[i][1]);
        }
    if (!(lo < hi)) {
        dialogs().error("At least two different gradient values required");
        return false;
    }
    // The first column is the gradient, the others abundances.
    return countsnonnegative(*arr, 2);
}

// The taxa list of the kept selection: "All", then the taxa's names.
void TspeciespackForm::selectiontaken() {
    M = arr->numrows;
    N = arr->numcolumns - 1;
    const QSignalBlocker quiet(taxaCombo);
    taxaCombo->clear();
    taxaCombo->addItem("All");
    for (int t = 1; t <= N; ++t)
        taxaCombo->addItem(QString::fromStdString(nameat(arr->colnames, t + 1)));
    taxaCombo->setCurrentIndex(0);
}

bool TspeciespackForm::computeresults() {
    // The task reads the kept selection, which stays while the window
    // computes.
    starttask<Tspeciespackresult>([a = arr.get(), m = M, n = N](const Trunhooks &hooks) { return speciespackcompute(a->arr, m, n, hooks); },
                            [this](Tspeciespackresult &r) {
                                keep(result, std::move(r));
                                keep(computed, true);
                                // A new selection names its own gradient (the
                                // context keeps the title it was made with,
                                // and any the user types, across re-plots).
                                if (plot.grc)
                                    plot.grc->xlabeltext = nameat(arr->colnames, 1);
                                columnsplot();
                                filltable();
                            });
    return true;
}

void TspeciespackForm::columnsplot() {
    // A new selection waiting for its curves has no curves of its own to draw.
    if (!computed || selectionpending())
        return;
    const std::string gradient = nameat(arr->colnames, 1);
    grcontext &g = plot.start(
        [this, &gradient](grcontext &c) {
            c.axes = true;
            c.xlabeltext = gradient;
            c.ylabeltext = "Abundance";
            c.plotcallback = [this] { columnsplot(); };
        },
        false);
    const bool flip = flipCheck->isChecked();
    g.flipaxes = flip;
    std::vector<TAlphaColor> colours(static_cast<std::size_t>(N), claBlack);
    makelinecolors(colours, N, g);
    setscale(g);

    // The curves span the gradient range of all rows.
    TarrayE x(curvepoints + 1, MISSING), y(curvepoints + 1, MISSING);
    const bool hasrange = result.minx <= result.maxx;
    if (hasrange)
        for (int i = 1; i <= curvepoints; ++i)
            x[i] = result.minx + (i - 1) / double(curvepoints - 1) * (result.maxx - result.minx);
    auto curve = [&](int t) {
        for (int i = 1; i <= curvepoints; ++i)
            y[i] = hasrange ? speciespackcurve(result, t, x[i]) : MISSING;
    };

    const int shown = taxaCombo->currentIndex();
    if (shown <= 0) {
        // A title left by a single-taxon view goes.
        g.title.clear();
        g.legend = true;
        g.legendstringlist.emplace();
        g.legendcolors.setlength(N + 1);
        for (int t = 1; t <= N; ++t) {
            const TAlphaColor colour = colours[static_cast<std::size_t>(t - 1)];
            g.legendstringlist->push_back(nameat(arr->colnames, t + 1));
            g.legendcolors[t] = colour;
            curve(t);
            addpolyline(g, x, y, 1, colour, TStrokeDash::Solid, flip);
        }
    } else {
        const int t = shown;
        g.title = nameat(arr->colnames, t + 1);
        g.legend = false;
        curve(t);
        addpolyline(g, x, y, 1, claRed, TStrokeDash::Solid, flip);
        TarrayE ab(M + 1, MISSING);
        for (int i = 1; i <= M; ++i)
            ab[i] = arr->arr[i][t + 1];
        addsymbolpoints(g, result.tvec, ab, 1, arr->rowsymbols, arr->rowcolors, flip);
    }
    autoscale(g, flip, !flip);
    plot.finish();
}

void TspeciespackForm::filltable() {
    Tresultgrid &g = *TMSFMXGrid1;
    g.setUpdatesEnabled(false);
    g.clearcells();
    // A row for the taxa whose minimisation did not converge, when there are any.
    bool unconverged = false;
    for (int t = 1; t <= N; ++t)
        unconverged = unconverged || result.notconverged[static_cast<std::size_t>(t)] > 0;
    g.setrowcount(unconverged ? 5 : 4);
    g.setcolcount(N + 1);
    g.setfixedcols(1);
    g.setfixedrows(1);
    for (int c = 0; c <= N; ++c)
        g.setcolwidth(c, 100);
    g.setcells(0, 0, "");
    g.setcells(0, 1, "Optimum");
    g.setcells(0, 2, "Tolerance");
    g.setcells(0, 3, "Maximum");
    for (int t = 1; t <= N; ++t) {
        g.setcells(t, 0, nameat(arr->colnames, t + 1));
        g.setcells(t, 1, resulttext(result.bvec[t], 5));
        g.setcells(t, 2, resulttext(result.cvec[t], 5));
        g.setcells(t, 3, resulttext(result.avec[t], 5));
        if (const int spent = result.notconverged[static_cast<std::size_t>(t)]; spent > 0) {
            g.setcells(t, 4, lmnotconvergedtext(spent));
            g.setcolwidth(t, 300);
        }
    }
    if (unconverged)
        g.setcells(0, 4, "Fit");
    g.setUpdatesEnabled(true);
}
