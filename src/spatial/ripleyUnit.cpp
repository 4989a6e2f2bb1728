#include "spatial/ripleyUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "graph/graphcharts.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "numlib/powerscale.h"
#include "platform/dialogs.h"
#include "platform/numformat.h"
#include "platform/widgets.h"
#include "spatial/pointselection.h"

namespace {

const Tanalysisspec ripleyspec{"ripleyForm", "Ripley's K", "ripley.html", Tanalysisdata::columns};

constexpr int ripleybins = 100;

// Multiplies x and y by one power of two (exactly: they are one plane) that
// brings the largest magnitude below 1, and returns its exponent e (the
// points were times 2^e).
int scalenear1(std::vector<double> &x, std::vector<double> &y) {
    const int e = std::max(powerscaleexponent(x.data(), x.size()), powerscaleexponent(y.data(), y.size()));
    for (std::vector<double> *v : {&x, &y})
        for (double &c : *v)
            c = std::ldexp(c, -e);
    return e;
}

} // namespace

TripleyForm::TripleyForm(QWidget *owner) : Tenvelopeframe(owner, ripleyspec) {
    plotCombo = combo("plotCombo", {"Graph", "Points"});
    curveCombo = combo("curveCombo", {"K(d)", "L(d)", "L(d) - d"});
    curveCombo->setCurrentIndex(2);
    areaEdit = edit("areaEdit", "");
    addpages({labelled("Plot style", plotCombo), labelled("Plot function", curveCombo), confCheck,
              labelled("Area:", areaEdit), computeButton});
    for (QComboBox *c : {plotCombo, curveCombo})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { columnsplot(); });
}

TripleyForm::~TripleyForm() = default;

// The pattern is kept times 2^-scale_, near 1, so that the squared distances,
// the rectangle's area and K neither overflow nor underflow.
bool TripleyForm::checkselection() {
    std::vector<double> x, y;
    pointpattern::Trectangle w;
    if (!takepattern(*columns, x, y, w))
        return false;
    const int e = scalenear1(x, y);
    w = pointpattern::analysisrectangle(x, y);
    const double area = powerunscaleheld(w.area(), 2 * e);
    const std::string areatext = std::isnan(area) ? "NA" : floattostrg(area, 6);
    // Kept: should the menu command fail after this, the earlier pattern
    // comes back with the earlier selection.
    keep(x_, std::move(x));
    keep(y_, std::move(y));
    keep(w_, w);
    keep(scale_, e);
    keep(areanear1_, w.area());
    keep(A, area);
    areaEdit->setText(qs(areatext.c_str()));
    return true;
}

bool TripleyForm::computeresults() {
    if (processing || x_.empty())
        return true;
    // A typed area that is no positive number keeps the one before: K would
    // be negative or zero and L the root of it.
    double typed = 0;
    if (trystrtofloat(areaEdit->text().trimmed().toStdString(), typed) && typed > 0 && std::isfinite(typed) &&
        !std::isnan(powerunscaleheld(typed, -2 * scale_))) {
        A = typed;
        areanear1_ = std::ldexp(typed, -2 * scale_);
    }
    starttask<pointpattern::Tripleyresult>(
        [x = x_, y = y_, w = w_, A = areanear1_](const Trunhooks &hooks) {
            return pointpattern::ripleyrun(x, y, w, A, ripleybins, hooks);
        },
        [this, e = scale_](pointpattern::Tripleyresult &r) {
            if (r.stopped)
                return;
            keep(shown, std::move(r));
            keep(shownscale_, e);
            keep(computed, true);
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
    TarrayE d(static_cast<int>(shown.d.size()) + 1);
    for (std::size_t k = 0; k < shown.d.size(); ++k)
        d[static_cast<int>(k) + 1] = powerunscaleheld(shown.d[k], shownscale_);
    // A value a double cannot hold is left out of the curve.
    auto function = [&](const std::vector<double> &K) {
        TarrayE f(static_cast<int>(K.size()) + 1);
        for (std::size_t k = 0; k < K.size(); ++k) {
            const double v = ripleyvalue(curve, K[k], shown.d[k]);
            f[static_cast<int>(k) + 1] = std::isfinite(v) ? v : MISSING;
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
    series(shown.K, claBlack);
    if (confCheck->isChecked()) {
        series(shown.Klo, claRed);
        series(shown.Khi, claRed);
    }
    autoscale(g, false, true);
    setscale(g);
    plot1.finish();
}

void TripleyForm::filltable() {
    const pointpattern::Tripleyresult &r = shown;
    fillnumbers({"d", "K(d)", "L(d)", "L(d)-d", "K(d) 2.5%", "K(d) 97.5%", "L(d) 2.5%", "L(d) 97.5%"},
                static_cast<int>(r.d.size()), [&](std::size_t i) {
                    const double d = r.d[i];
                    return std::vector<double>{powerunscaleheld(d, shownscale_), ripleyvalue(0, r.K[i], d),
                                               ripleyvalue(1, r.K[i], d),        ripleyvalue(2, r.K[i], d),
                                               ripleyvalue(0, r.Klo[i], d),      ripleyvalue(0, r.Khi[i], d),
                                               ripleyvalue(1, r.Klo[i], d),      ripleyvalue(1, r.Khi[i], d)};
                });
}

// K, L and L - d are formed on the scaled pattern, where K is a double, and
// only then brought to the data's units: L of K of coordinates near 2^600
// is near 2^600 though K itself is beyond a double.
double TripleyForm::ripleyvalue(int function, double K, double d) const {
    switch (function) {
    case 0:
        return powerunscaleheld(K, 2 * shownscale_);
    case 1:
        return powerunscaleheld(pointpattern::ripleyl(K), shownscale_);
    default:
        return powerunscaleheld(pointpattern::ripleyl(K) - d, shownscale_);
    }
}
