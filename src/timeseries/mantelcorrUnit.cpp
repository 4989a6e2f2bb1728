#include "timeseries/mantelcorrUnit.h"

#include <QComboBox>
#include <QVBoxLayout>

#include "frames/plotpage.h"
#include "graph/graphcharts.h"
#include "graph/graphcolors.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"

namespace {

constexpr TAlphaColor bluecolour = 0xFF0000FFu;

} // namespace

TmantelcorrForm::TmantelcorrForm(QWidget *owner)
    : Tanalysisframe(owner, divtimewindow("TmantelcorrForm"), Tanalysisdata::array) {
    corrCombo = named(new QComboBox, "corrCombo");
    for (int i = 0; i < mantelitems; ++i)
        corrCombo->addItem(QString::fromUtf8(mantelitemname(i)));
    corrCombo->setMaxVisibleItems(24);
    plotCombo = combo("plotCombo", {"Line", "Bars", "Points"});
    graphpanel(0)->addWidget(labelled("Similarity index", corrCombo));
    graphpanel(0)->addWidget(labelled("Plot style", plotCombo));
    TMSFMXGrid1 = grid(0);
    TMSFMXGrid2 = grid(1);
    for (Tresultgrid *g : {TMSFMXGrid1, TMSFMXGrid2})
        g->setcolcount(2);
    connect(corrCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (arr)
            compute();
    });
    connect(plotCombo, &QComboBox::currentIndexChanged, this, [this] { redrawcorr(); });
    resize(640, 480);
}

TmantelcorrForm::~TmantelcorrForm() = default;

bool TmantelcorrForm::checkselection() {
    if (arr->numrows < 2 || arr->numcolumns < 2) {
        dialogs().error("At least 2 rows and 2 columns required");
        return false;
    }
    return true;
}

// The outputs change only when the measure succeeds.
bool TmantelcorrForm::compute() {
    const int M = arr->numrows;
    TarrayDD cmat;
    int32_t errflag = 0;
    mantelsimilarity(corrCombo->currentIndex(), arr->arr, M, arr->numcolumns, cmat, errflag);
    if (errflag != 0)
        return false;
    Tshown s;
    s.M = M;
    s.r = mantelcorrelogram(cmat, M);
    s.specy = correlogramspectrum(s.r);
    s.arch = scalogram(cmat, M);
    shown = std::move(s);
    computed = true;
    redrawcorr();
    filltable();
    redrawspec();
    specfilltable();
    redrawarch();
    return true;
}

void TmantelcorrForm::redrawcorr() {
    if (!computed)
        return;
    Tplotpage &page = plot(0);
    grcontext &g = page.start([](grcontext &c) {
        c.axes = true;
        c.xlabels = false;
        c.xlabeltext = "Lag";
        c.ylabeltext = "Mean similarity";
    });
    const TarrayE r = onebased(shown.r);
    switch (plotCombo->currentIndex()) {
    case 1: {
        TarrayCol colours(r.length());
        for (int i = 1; i < r.length(); ++i)
            colours[i] = bluecolour;
        addbars(g, r, 0, 1, 1, colours, false);
        break;
    }
    case 2:
        adddotseries(g, r, 0, bluecolour, false);
        break;
    default:
        addlineseries(g, r, 0, bluecolour, TStrokeDash::Solid, false);
    }
    autoscale(g, false, true);
    page.finish();
}

void TmantelcorrForm::filltable() {
    Tresultgrid &t = *TMSFMXGrid1;
    const auto L = static_cast<int>(shown.r.size());
    t.clearcells();
    t.setrowcount(L + 1);
    t.setcells(0, 0, "Lag");
    t.setcells(1, 0, "Similarity");
    for (int k = 0; k < L; ++k) {
        t.setcells(0, k + 1, std::to_string(k));
        t.setcells(1, k + 1, resulttext(shown.r[static_cast<std::size_t>(k)], 5));
    }
}

void TmantelcorrForm::redrawspec() {
    Tplotpage &page = plot(1);
    grcontext &g = page.start([](grcontext &c) {
        c.axes = true;
        c.xlabels = false;
        c.xlabeltext = "Frequency";
        c.ylabeltext = "Power";
    });
    addlineseries(g, onebased(shown.specy), 0, bluecolour, TStrokeDash::Solid, false);
    autoscale(g, false, true);
    page.finish();
}

// L rows: the titles and the frequency indices 0..L - 2.
void TmantelcorrForm::specfilltable() {
    Tresultgrid &t = *TMSFMXGrid2;
    const auto n = static_cast<int>(shown.specy.size());
    t.clearcells();
    t.setrowcount(n + 1);
    t.setcells(0, 0, "Frequency");
    t.setcells(1, 0, "Power");
    for (int k = 0; k < n; ++k) {
        t.setcells(0, k + 1, std::to_string(k));
        t.setcells(1, k + 1, resulttext(shown.specy[static_cast<std::size_t>(k)], 5));
    }
}

// Separation d drawn d rows from the top, position m m columns from the
// left: the arch opens downwards; cells without a pair stay white.
void TmantelcorrForm::redrawarch() {
    const int M = shown.M;
    Tplotpage &page = plot(2);
    grcontext &g = page.start(
        [](grcontext &c) {
            c.axes = true;
            c.xlabels = false;
            c.xlabeltext = "Position";
            c.ylabeltext = "Distance";
            c.negativey = true;
        },
        false);
    addmatrix(g, shown.arch.w, 0, -M, M, 0, 0, 0, false);
    g.colorscale = true;
    g.colorscalemin = shown.arch.lo;
    g.colorscalemax = shown.arch.hi;
    g.xscalestart = 0;
    g.xscaleend = M;
    g.yscalestart = -M;
    g.yscaleend = 0;
    setscale(g);
    page.finish();
}
