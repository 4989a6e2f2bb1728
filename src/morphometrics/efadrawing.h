// An outline drawn back from its elliptic Fourier coefficients, as the
// outline windows show it: one blue closed outline without fill, axes off,
// scaled to its extent with the two data ranges made equal, so the shape is
// not stretched.
#pragma once

#include "graph/graphUnit.h"
#include "numlib/arrays.h"

// The outline of harmonics 1..nharm of coef[1..4 H] with offsets A0, C0 at
// EFA_DRAWPOINTS points, as one Polygon in layer 0 (opaque blue outline,
// transparent fill, solid stroke); then the viewport: autoscale with
// rounding, the smaller range widened about its centre to the larger.
void addefaoutline(grcontext &g, const TarrayE &coef, int nharm, double A0, double C0);

// The closed outline of points (x[i], y[i]), i = 1..n, drawn as the outline
// windows draw every outline: one Polygon in layer 0 (opaque blue outline,
// transparent fill, solid stroke), then autoscale with rounding and the
// smaller data range widened about its centre to the larger.
void addoutlinepolygon(grcontext &g, const TarrayE &x, const TarrayE &y, int n);

// The settings of an outline drawing's context (Tplotpage::start): no axes,
// polygons filled as their objects say.
void efaoutlinecontext(grcontext &g);
