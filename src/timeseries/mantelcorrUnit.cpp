#include "timeseries/mantelcorrUnit.h"

#include <QComboBox>
#include <QVBoxLayout>

#include <cstdint>
#include <optional>
#include <string>

#include "frames/correlogrampage.h"
#include "frames/plotpage.h"
#include "graph/graphcharts.h"
#include "graph/graphcolors.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "numlib/distances.h"
#include "platform/dialogs.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"
#include "sheet/sheet.h"

TmantelcorrForm::TmantelcorrForm(QWidget *owner)
    : Tanalysisframe(owner, divtimewindow("TmantelcorrForm"), Tanalysisdata::array) {
    corrCombo = named(new QComboBox, "corrCombo");
    for (int i = 0; i < mantelitems; ++i)
        corrCombo->addItem(QString::fromUtf8(mantelitemname(i)));
    corrCombo->setMaxVisibleItems(24);
    graphpanel(0)->addWidget(labelled("Similarity index", corrCombo));
    plotCombo = correlogramstyle(this, graphpanel(0), [this] { redrawcorr(); });
    TMSFMXGrid1 = grid(0);
    TMSFMXGrid2 = grid(1);
    for (Tresultgrid *g : {TMSFMXGrid1, TMSFMXGrid2})
        g->setcolcount(2);
    // The measure computes again, held while the window computes; the
    // scalogram shows per cent done and stops on Stop.
    addcomputecontrol(corrCombo);
    connect(corrCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (arr)
            rerun();
    });
    showpercentdone();
    offerstop();
    resize(640, 480);
}

TmantelcorrForm::~TmantelcorrForm() = default;

bool TmantelcorrForm::checkselection() {
    if (arr->numrows < 2 || arr->numcolumns < 2) {
        dialogs().error("At least 2 rows and 2 columns required");
        return false;
    }
    // The matrices grow with the square of the rows: refused before any is
    // made, rather than the program running out of memory part way.
    if (const std::int64_t bytes = mantelcorrbytes(arr->numrows); bytes > sheetmemorybudget) {
        dialogs().error(memoryrefusal(bytes));
        return false;
    }
    return true;
}

// The outputs change only when the measure succeeds; a measure that fails
// has said why, and the run is refused.
bool TmantelcorrForm::computeresults() {
    // The task reads the kept selection, which stays while the window
    // computes.
    starttask<std::optional<Tshown>>(
        [a = arr.get(), item = corrCombo->currentIndex()](const Trunhooks &hooks) -> std::optional<Tshown> {
            const int M = a->numrows;
            Tmeasurematrix cmat;
            int32_t errflag = 0;
            const Tpairrownames pairnames(a->rownames); // an undefined pair by the rows' names
            mantelsimilarity(item, a->arr, M, a->numcolumns, cmat, errflag, hooks);
            if (errflag != 0)
                return std::nullopt;
            Tshown s;
            s.M = M;
            s.r = mantelcorrelogram(cmat, M);
            s.specy = correlogramspectrum(s.r);
            s.arch = scalogram(cmat, M, hooks);
            return s;
        },
        [this](std::optional<Tshown> &s) {
            if (!s) {
                refuseselection();
                return;
            }
            keep(shown, std::move(*s));
            keep(computed, true);
            redrawcorr();
            filltable();
            redrawspec();
            specfilltable();
            redrawarch();
        });
    return true;
}

void TmantelcorrForm::redrawcorr() {
    if (!computed)
        return;
    Tplotpage &page = plot(0);
    const TarrayE r = onebased(shown.r);
    grcontext &g = startcorrelogram(page, {"Mean similarity", &r, 0, claBlue, claBlue}, *plotCombo);
    autoscale(g, false, true);
    page.finish();
}

void TmantelcorrForm::filltable() {
    filllagtable(*TMSFMXGrid1, {"Lag", "Similarity"}, 0, {&shown.r});
}

void TmantelcorrForm::redrawspec() {
    Tplotpage &page = plot(1);
    grcontext &g = page.start([](grcontext &c) {
        c.axes = true;
        c.xlabels = false;
        c.xlabeltext = "Frequency";
        c.ylabeltext = "Power";
    });
    addlineseries(g, onebased(shown.specy), 0, claBlue, TStrokeDash::Solid, false);
    autoscale(g, false, true);
    page.finish();
}

// The titles and the frequency indices 0..L - 2.
void TmantelcorrForm::specfilltable() {
    filllagtable(*TMSFMXGrid2, {"Frequency", "Power"}, 0, {&shown.specy});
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
