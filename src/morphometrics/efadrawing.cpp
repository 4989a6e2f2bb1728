/*
 * Rebuilds a closed outline from its elliptic Fourier coefficients and puts it on a plot page. The
 * points that efashape computes become one polygon in the drawing context, and the view is then
 * fitted to it. A plot's start must come before the polygon is added and its finish after. The
 * page of controls only reports changes: its signals call the draw function the window passes in.
 */
#include "morphometrics/efadrawing.h"

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "frames/plotpage.h"
#include "graph/graphscale.h"
#include "morphometrics/efa.h"
#include "platform/widgets.h"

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
    // Layer 0, no fill colour, a solid stroke: the object's defaults.
    grobject o;
    o.otyp = otype::Polygon;
    o.Color = claBlue;
    // The arrays count from 1, so element 0 is never read.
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

QWidget *shapespage(const Tshapescontrols &c, const char *modesname, int maxmodes, Tplotpage &plot, QObject *context,
                    const std::function<void()> &draw) {
    // The struct holds references to pointers, so these assignments set the caller's own
    // variables.
    c.shapeCombo = named(new QComboBox, "shapeCombo");
    c.modesSpin = named(new QSpinBox, modesname);
    c.modesSpin->setRange(1, maxmodes);
    // Set before the signals are connected, so building the page does not call draw. The spin box
    // clamps the value: with maxmodes 3 it starts at 3.
    c.modesSpin->setValue(5);
    // The drawing follows a number while it is typed.
    c.modesSpin->setKeyboardTracking(true);
    c.graphsetButton = button("graphsetButton", "Graph settings");
    auto *panel = new QWidget;
    QVBoxLayout *options = controlpanel({labelled("Shape:", c.shapeCombo), labelled("Modes:", c.modesSpin)});
    options->addStretch();
    options->addWidget(c.graphsetButton);
    panel->setLayout(options);
    QObject::connect(c.shapeCombo, &QComboBox::currentIndexChanged, context, [draw] { draw(); });
    QObject::connect(c.modesSpin, &QSpinBox::valueChanged, context, [draw] { draw(); });
    QObject::connect(c.graphsetButton, &QPushButton::clicked, context, [&plot] { plot.showsettings(); });
    return graphpage(plot, panel);
}
