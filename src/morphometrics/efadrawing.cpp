#include "morphometrics/efadrawing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "frames/plotpage.h"
#include "graph/graphscale.h"
#include "morphometrics/efa.h"
#include "platform/widgets.h"

namespace {
constexpr TAlphaColor bluecolour = 0xFF0000FFu;
} // namespace

void efaoutlinecontext(grcontext &g) {
    g.axes = false;
    g.filledpoly = true;
}

void addefaoutline(grcontext &g, const TarrayE &coef, int nharm, double A0, double C0) {
    TarrayE x, y;
    efashape(coef, nharm, A0, C0, EFA_DRAWPOINTS, x, y);
    addoutlinepolygon(g, x, y, EFA_DRAWPOINTS);
}

void addoutlinepolygon(grcontext &g, const TarrayE &x, const TarrayE &y, int n) {
    grobject o;
    o.otyp = otype::Polygon;
    o.tag = 0;
    o.Color = bluecolour;
    o.fillColor = 0;
    o.style = TStrokeDash::Solid;
    o.colormapped = false;
    o.transparent = false;
    o.nostroke = false;
    o.force_nofill = false;
    for (int i = 1; i <= n; ++i) {
        o.pointlistx.push_back(x[i]);
        o.pointlisty.push_back(y[i]);
    }
    g.grobjects.push_back(std::move(o));
    autoscaleshape(g);
}

void drawefaoutline(Tplotpage &plot, const TarrayE &coef, const Tefaoutlines &outlines) {
    grcontext &g = plot.start(efaoutlinecontext);
    addefaoutline(g, coef, outlines.kmax, outlines.ea0, outlines.ec0);
    plot.finish();
}

void efaoutlineoptions(QSpinBox *&modesSpin, QCheckBox *&rotCheck) {
    modesSpin = named(new QSpinBox, "modesSpin");
    modesSpin->setRange(4, 40);
    modesSpin->setValue(20);
    rotCheck = check("rotCheck", "Invariant to rotation+start");
}

QWidget *efadeformpanel(QComboBox *&shapeCombo, QDoubleSpinBox *&scoreSpin, QCheckBox *&eigenvalCheck,
                        QPushButton *&graphsetbutton, const char *graphsetname, const std::function<void()> &draw) {
    shapeCombo = named(new QComboBox, "shapeCombo");
    scoreSpin = named(new QDoubleSpinBox, "scoreSpin");
    scoreSpin->setRange(-10, 10);
    scoreSpin->setSingleStep(0.01);
    scoreSpin->setDecimals(2);
    scoreSpin->setValue(0.1);
    // The outline follows the score while it is typed.
    scoreSpin->setKeyboardTracking(true);
    eigenvalCheck = check("eigenvalCheck", "Eigenvalue scale");
    graphsetbutton = button(graphsetname, "Graph settings");
    auto *panel = new QWidget;
    QVBoxLayout *options = controlpanel(
        {labelled("Component:", shapeCombo), labelled("Score", scoreSpin), eigenvalCheck, graphsetbutton});
    options->addStretch();
    panel->setLayout(options);
    QObject::connect(shapeCombo, &QComboBox::currentIndexChanged, panel, [draw] { draw(); });
    QObject::connect(scoreSpin, &QDoubleSpinBox::valueChanged, panel, [draw] { draw(); });
    QObject::connect(eigenvalCheck, &QCheckBox::toggled, panel, [draw] { draw(); });
    return panel;
}
