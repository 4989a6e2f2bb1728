#!/usr/bin/env python3
"""Reference values of tests/fitting/deboor_gui_test.cpp: the sheet of its road
at smoothing factor 0, where the fit is the natural interpolating spline
through the merged points (SciPy CubicSpline, natural ends, extrapolated
beyond the data), and the chi-square tails of the two rows merged at x = 2
(scipy.stats.chi2.sf, as R's pchisq(chi2, 1, lower.tail = FALSE))."""
import numpy as np
from scipy.interpolate import CubicSpline
from scipy.stats import chi2

dy3 = np.mean([0.5, 1, 0.5, 0.5, 0.5, 0.5])  # the mean of column 3 for its missing cell
w = 1 / dy3 ** 2
ys = (2 * 1 + 3 * w) / (1 + w)
xs = np.array([1, 2, 3, 4, 6.0])
yv = np.array([1, ys, 2.5, 4, 5])
cs = CubicSpline(xs, yv, bc_type="natural")
for x in [1.5, 7, 0]:
    print("interp", x, "%.17g" % cs(x))
c2 = (2 - ys) ** 2 / 1.0
c3 = (3 - ys) ** 2 / dy3 ** 2
print("ys %.17g dy %.17g" % (ys, 1 / np.sqrt(1 + w)))
print("chi2 r2 %.17g prob %.17g" % (c2, chi2.sf(c2, 1)))
print("chi2 r3 %.17g prob %.17g" % (c3, chi2.sf(c3, 1)))
