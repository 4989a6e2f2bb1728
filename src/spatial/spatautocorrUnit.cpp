#include "spatial/spatautocorrUnit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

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

    connect(TMSFMXEdit1, &QLineEdit::textChanged, this, [this] {
        calcbins();
        columnsplot();
        fillgrid();
    });
    for (QRadioButton *r : {moranRadio, countsRadio})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                columnsplot();
        });
    connect(critCheck, &QCheckBox::toggled, this, [this] { columnsplot(); });
    connect(graphsetButton, &QPushButton::clicked, this, [this] { plot1.showsettings(); });
    resize(640, 480);
}

TspatautocorrForm::~TspatautocorrForm() = default;

bool TspatautocorrForm::checkselection() {
    if (arr->numcolumns != 3) {
        dialogs().error("Three columns must be selected");
        return false;
    }
    const int rows = arr->numrows;
    TarrayE x(rows + 1), y(rows + 1), z(rows + 1);
    for (int i = 1; i <= rows; ++i) {
        x[i] = arr->arr[i][1];
        y[i] = arr->arr[i][2];
        z[i] = arr->arr[i][3];
    }
    Tmoranpoints p = moranpoints(x, y, z);
    if (p.error != Tmoranerror::none) {
        dialogs().error(moranmessage(p.error));
        return false;
    }
    fresh_ = std::move(p);
    return true;
}

bool TspatautocorrForm::computeresults() {
    points = std::move(fresh_);
    computed = false;
    calcbins();
    columnsplot();
    fillgrid();
    return true;
}

void TspatautocorrForm::calcbins() {
    if (points.n < 4)
        return;
    int bins = 0;
    if (!trystrtoint(TMSFMXEdit1->text().trimmed().toStdString(), bins)) {
        if (computed)
            return;
        bins = 10; // the first run with a text that is no number: the default
    }
    keep(classes, moranclasses(points, std::max(bins, 1)));
    keep(computed, true);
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
