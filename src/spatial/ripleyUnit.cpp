#include "spatial/ripleyUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "graph/graphcharts.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/resultgrid.h"
#include "platform/widgets.h"
#include "spatial/pointselection.h"

namespace {

const Tanalysisspec spec{"ripleyForm", "Ripley's K", "ripley.html", Tanalysisdata::columns};

constexpr TAlphaColor blackcolour = 0xFF000000u;
constexpr TAlphaColor redcolour = 0xFFFF0000u;
constexpr int ripleybins = 100;

} // namespace

TripleyForm::TripleyForm(QWidget *owner) : Tanalysisframe(owner, spec), plot1(this, "PaintBox1", 360, 380) {
    auto *panel = new QWidget;
    auto *options = new QVBoxLayout(panel);
    plotCombo = combo("plotCombo", {"Graph", "Points"});
    curveCombo = combo("curveCombo", {"K(d)", "L(d)", "L(d) - d"});
    curveCombo->setCurrentIndex(2);
    confCheck = check("confCheck", "95% confidence", true);
    areaEdit = edit("areaEdit", "");
    computeButton = button("computeButton", "Compute");
    // The simulations report how far they are.
    showpercentdone();
    graphsetButton = button("graphsetButton", "Graph settings");
    options->addWidget(labelled("Plot style", plotCombo));
    options->addWidget(labelled("Plot function", curveCombo));
    options->addWidget(confCheck);
    options->addWidget(labelled("Area:", areaEdit));
    options->addWidget(computeButton);
    options->addWidget(graphsetButton);
    options->addStretch();
    addpage("Plot", {nullptr, nullptr, &plot1}, graphpage(plot1, panel));
    TMSFMXGrid1 = named(new Tresultgrid, "TMSFMXGrid1");
    addpage("Numbers", {TMSFMXGrid1}, TMSFMXGrid1);
    addcomputecontrol(computeButton);

    for (QComboBox *c : {plotCombo, curveCombo})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { columnsplot(); });
    connect(confCheck, &QCheckBox::toggled, this, [this] { columnsplot(); });
    connect(computeButton, &QPushButton::clicked, this, [this] { compute(); });
    connect(graphsetButton, &QPushButton::clicked, this, [this] { plot1.showsettings(); });
    resize(640, 520);
}

TripleyForm::~TripleyForm() = default;

bool TripleyForm::checkselection() {
    std::vector<double> x, y;
    pointpattern::Trectangle w;
    if (!takepattern(*columns, x, y, w))
        return false;
    x_ = std::move(x);
    y_ = std::move(y);
    w_ = w;
    A = w.area();
    areaEdit->setText(qs(floattostrg(A, 6).c_str()));
    return true;
}

bool TripleyForm::compute() {
    if (processing || x_.empty())
        return true;
    // A typed area that is no positive number keeps the one before: K would
    // be negative or zero and L the root of it.
    double typed = 0;
    if (trystrtofloat(areaEdit->text().trimmed().toStdString(), typed) && typed > 0 && std::isfinite(typed))
        A = typed;
    starttask<pointpattern::Tripleyresult>(
        [x = x_, y = y_, w = w_, A = A](const Trunhooks &hooks) {
            return pointpattern::ripleyrun(x, y, w, A, ripleybins, hooks);
        },
        [this](pointpattern::Tripleyresult &r) {
            if (r.stopped)
                return;
            shown = std::move(r);
            computed = true;
            columnsplot();
            filltable();
        });
    return true;
}

void TripleyForm::columnsplot() {
    if (!computed)
        return;
    const int curve = curveCombo->currentIndex();
    static const char *const titles[] = {"K(d)", "L(d)", "L(d)-d"};
    grcontext &g = plot1.start([](grcontext &c) {
        c.axes = true;
        c.xlabels = false;
        c.xlabeltext = "Distance";
    });
    g.ylabeltext = titles[curve];
    const TarrayE d = onebased(shown.d);
    auto function = [&](const std::vector<double> &K) {
        TarrayE f(static_cast<int>(K.size()) + 1);
        for (std::size_t k = 0; k < K.size(); ++k) {
            const double v = K[k];
            f[static_cast<int>(k) + 1] =
                curve == 0 ? v : curve == 1 ? pointpattern::ripleyl(v) : pointpattern::ripleyl(v) - shown.d[k];
        }
        return f;
    };
    auto series = [&](const std::vector<double> &K, TAlphaColor colour) {
        const TarrayE f = function(K);
        if (plotCombo->currentIndex() == 0)
            addpolyline(g, d, f, 2, colour, TStrokeDash::Solid, false);
        else
            adddots(g, d, f, colour, false);
    };
    series(shown.K, blackcolour);
    if (confCheck->isChecked()) {
        series(shown.Klo, redcolour);
        series(shown.Khi, redcolour);
    }
    autoscale(g, false, true);
    setscale(g);
    plot1.finish();
}

void TripleyForm::filltable() {
    const pointpattern::Tripleyresult &r = shown;
    Tresultgrid &g = *TMSFMXGrid1;
    const int bins = static_cast<int>(r.d.size());
    g.setcolcount(8);
    g.setrowcount(bins + 1);
    g.setfixedrows(1);
    const char *const headers[] = {"d", "K(d)", "L(d)", "L(d)-d", "K(d) 2.5%", "K(d) 97.5%", "L(d) 2.5%", "L(d) 97.5%"};
    for (int c = 0; c < 8; ++c)
        g.setcells(c, 0, headers[c]);
    for (int k = 1; k <= bins; ++k) {
        const std::size_t i = static_cast<std::size_t>(k - 1);
        const double L = pointpattern::ripleyl(r.K[i]);
        const double values[] = {r.d[i],  r.K[i],   L, L - r.d[i], r.Klo[i], r.Khi[i], pointpattern::ripleyl(r.Klo[i]),
                                 pointpattern::ripleyl(r.Khi[i])};
        for (int c = 0; c < 8; ++c)
            g.setcells(c, k, resulttext(values[c], 5));
    }
}
