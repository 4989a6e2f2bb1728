#include "spatial/spatautocorrUnit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

#include "graph/graphcharts.h"
#include "graph/graphlines.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"

namespace {

const Tanalysisspec spatautocorrspec{"spatautocorrForm", "Spatial autocorrelation", "spatautocorr.html",
                                     Tanalysisdata::array};

} // namespace

TspatautocorrForm::TspatautocorrForm(QWidget *owner)
    : Tanalysisframe(owner, spatautocorrspec), plot1(this, "PaintBox1", 381, 345) {
    TMSFMXGrid1 = named(new Tresultgrid, "TMSFMXGrid1");
    TMSFMXGrid1->setcolcount(4);

    auto *panel = new QWidget;
    auto *options = new QVBoxLayout(panel);
    critCheck = check("critCheck", "p<0.05 critical level");
    TMSFMXEdit1 = edit("TMSFMXEdit1", "10");
    QGroupBox *plotBox = radiogroup(panel, "plotGroup", "Plot");
    moranRadio = radio(plotBox, "moranRadio", "Moran's I", true);
    countsRadio = radio(plotBox, "countsRadio", "Distance counts");
    graphsetButton = button("graphsetButton", "Graph settings");
    options->addWidget(critCheck);
    options->addWidget(labelled("Bins:", TMSFMXEdit1));
    options->addWidget(plotBox);
    options->addWidget(graphsetButton);
    options->addStretch();

    addpage("Plot", {nullptr, nullptr, &plot1}, graphpage(plot1, panel));
    addpage("Numbers", {TMSFMXGrid1}, TMSFMXGrid1);

    // A count typed while the window computes is taken when it is idle
    // again: the box stays at hand while its classes are computed.
    connect(TMSFMXEdit1, &QLineEdit::textChanged, this, [this] {
        if (processing)
            binschanged_ = true;
        else
            rerun();
    });
    for (QRadioButton *r : {moranRadio, countsRadio})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                columnsplot();
        });
    connect(critCheck, &QCheckBox::toggled, this, [this] { columnsplot(); });
    connect(graphsetButton, &QPushButton::clicked, this, [this] { plot1.showsettings(); });
    // Its pass over the pairs can be stopped; what was shown stays.
    offerstop();
    resize(640, 480);
}

TspatautocorrForm::~TspatautocorrForm() = default;

bool TspatautocorrForm::checkselection() {
    if (arr->numcolumns != 3) {
        dialogs().error("Three columns must be selected");
        return false;
    }
    auto fresh = std::make_shared<Tcolumns3>();
    const int rows = arr->numrows;
    fresh->x.setlength(rows + 1);
    fresh->y.setlength(rows + 1);
    fresh->z.setlength(rows + 1);
    for (int i = 1; i <= rows; ++i) {
        fresh->x[i] = arr->arr[i][1];
        fresh->y[i] = arr->arr[i][2];
        fresh->z[i] = arr->arr[i][3];
    }
    fresh_ = std::move(fresh);
    return true;
}

// A new selection: its points and classes; a new "Bins:" count: the kept
// points' classes. Either as the window's task.
bool TspatautocorrForm::computeresults() {
    int bins = 0;
    const bool typed = trystrtoint(TMSFMXEdit1->text().trimmed().toStdString(), bins);
    if (!fresh_) {
        // Any other text keeps the classes shown.
        if (points.n < 4 || !typed)
            return true;
        // The task reads the kept points, which stay while the window computes.
        starttask<Tmoranclasses>(
            [p = &points, bins](const Trunhooks &hooks) { return moranclasses(*p, std::max(bins, 1), hooks); },
            [this](Tmoranclasses &c) {
                if (c.stopped)
                    return;
                keep(classes, std::move(c));
                keep(computed, true);
                columnsplot();
                fillgrid();
            });
        return true;
    }
    if (!typed)
        bins = 10; // a new selection with a text that is no number: the default
    std::shared_ptr<const Tcolumns3> c = std::move(fresh_);
    starttask<Tmoranrun>(
        [c, bins](const Trunhooks &hooks) {
            Tmoranrun r;
            r.points = moranpoints(c->x, c->y, c->z, hooks);
            if (r.points.error == Tmoranerror::none && !r.points.stopped)
                r.classes = moranclasses(r.points, std::max(bins, 1), hooks);
            return r;
        },
        [this](Tmoranrun &r) {
            if (r.points.stopped || r.classes.stopped)
                return;
            if (r.points.error != Tmoranerror::none) {
                dialogs().error(moranmessage(r.points.error));
                refuseselection();
                return;
            }
            keep(points, std::move(r.points));
            keep(classes, std::move(r.classes));
            keep(computed, true);
            columnsplot();
            fillgrid();
        });
    return true;
}

void TspatautocorrForm::taskended() {
    if (std::exchange(binschanged_, false))
        rerun();
}

void TspatautocorrForm::columnsplot() {
    if (!computed)
        return;
    const bool moran = moranRadio->isChecked();
    grcontext &g = plot1.start([](grcontext &c) {
        c.axes = true;
        c.xlabeltext = "Distance";
    });
    g.ylabeltext = moran ? "Moran I" : "Number of point pairs";
    g.xlabels = false;
    const int m = classes.numbins;
    if (moran) {
        adddots(g, classes.d, classes.I, claBlack, false);
        if (critCheck->isChecked())
        {
            // A negative variance leaves no critical value: not drawn.
            TarrayE crit = classes.crit;
            for (int o = 1; o <= m; ++o)
                if (!std::isfinite(crit[o]))
                    crit[o] = MISSING;
            addpolyline(g, classes.d, crit, 1, claRed, TStrokeDash::Dash, false);
        }
    } else {
        TarrayE counts(m + 1);
        for (int o = 1; o <= m; ++o)
            counts[o] = classes.N[o];
        adddots(g, classes.d, counts, claBlue, false);
    }
    autoscale(g, true, true);
    g.xscalestart = 0;
    if (!moran)
        g.yscalestart = 0;
    setscale(g);
    plot1.finish();
}

void TspatautocorrForm::fillgrid() {
    if (!computed)
        return;
    Tresultgrid &g = *TMSFMXGrid1;
    const int m = classes.numbins;
    g.setrowcount(m + 1);
    g.setfixedrows(1);
    g.setcells(0, 0, "Lag class");
    g.setcells(1, 0, "Average dist.");
    g.setcells(2, 0, "Moran I");
    g.setcells(3, 0, "p<0.05 critical");
    for (int o = 1; o <= m; ++o) {
        g.setcells(0, o, std::to_string(o));
        const bool empty = classes.N[o] == 0;
        g.setcells(1, o, empty ? "0" : resulttext(classes.d[o], 5));
        g.setcells(2, o, empty ? "0" : resulttext(classes.I[o], 5));
        g.setcells(3, o, empty ? "0" : resulttext(classes.crit[o], 5));
    }
}
