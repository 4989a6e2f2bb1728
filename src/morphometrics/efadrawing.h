// An outline drawn back from its elliptic Fourier coefficients, as the
// outline windows show it: one blue closed outline without fill, axes off,
// centred at one scale for x and y (autoscaleshape), so the shape is not
// stretched by the proportions of the window; and the "Shapes" page of the
// windows of outline coefficients (elliptic Fourier, Hangle).
#pragma once

#include <functional>

#include "graph/graphUnit.h"
#include "numlib/arrays.h"

class QComboBox;
class QObject;
class QPushButton;
class QSpinBox;
class QWidget;
class Tplotpage;
struct Tefaoutlines;

// The outline of harmonics 1..nharm of coef[1..4 H] with offsets A0, C0 at
// EFA_DRAWPOINTS points, as one Polygon in layer 0 (opaque blue outline,
// transparent fill, solid stroke); then the viewport of a shape
// (autoscaleshape).
void addefaoutline(grcontext &g, const TarrayE &coef, int nharm, double A0, double C0);

// The closed outline of points (x[i], y[i]), i = 1..n, drawn as the outline
// windows draw every outline: one Polygon in layer 0 (opaque blue outline,
// transparent fill, solid stroke), then the viewport of a shape
// (autoscaleshape): centred, equal scales, wholly inside the frame.
void addoutlinepolygon(grcontext &g, const TarrayE &x, const TarrayE &y, int n);

// The settings of an outline drawing's context (Tplotpage::start): no axes,
// polygons filled as their objects say.
void efaoutlinecontext(grcontext &g);

// The outline of the coefficients coef[1..4 kmax] of a run on plot, with
// every harmonic of the run at the offsets of its last outline.
void drawefaoutline(Tplotpage &plot, const TarrayE &coef, const Tefaoutlines &outlines);

// The controls of a "Shapes" page, as the window keeps them.
struct Tshapescontrols {
    QComboBox *&shapeCombo;   // "Shape:"
    QSpinBox *&modesSpin;     // "Modes:", 1..maxmodes, 5, followed while typed
    QPushButton *&graphsetButton;
};
// The page: plot with the option column beside it, "Graph settings" at its
// foot showing plot's settings; the shape and the modes redraw through draw.
QWidget *shapespage(const Tshapescontrols &c, const char *modesname, int maxmodes, Tplotpage &plot, QObject *context,
                    const std::function<void()> &draw);
