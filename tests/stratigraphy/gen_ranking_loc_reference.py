#!/usr/bin/env python3
"""Reference values of the line of correlation of the ranking-scaling
scattergrams and of the dense ranks: numpy.polyfit(x, y, 2) for points on a
parabola whose vertex lies outside their x range, numpy.polyfit(x, y, 1)
(the ordinary least-squares line, as R's coef(lm(y ~ x))) where it turns
inside, sigma = numpy.std(residuals, ddof=1); scipy.stats.rankdata(y,
method="dense"). Printed for pasting into ranking_test.cpp.
    /usr/bin/python3 tests/stratigraphy/gen_ranking_loc_reference.py
"""
import numpy as np
from scipy.stats import rankdata

cases = {
    "outside": ([1, 2, 3, 4, 5, 6], [2.9, 4.2, 6.3, 8.8, 12.1, 15.6]),
    "inside": ([1, 2, 3, 4, 5, 6, 7], [9.2, 3.8, 1.1, 0.2, 0.9, 4.1, 8.8]),
}
for name, (x, y) in cases.items():
    x = np.array(x, float)
    y = np.array(y, float)
    c2 = np.polyfit(x, y, 2)
    vertex = -c2[1] / (2 * c2[0])
    inside = x[0] < vertex < x[-1]
    c = np.polyfit(x, y, 1) if inside else c2
    fit = np.polyval(c, x)
    sigma = np.std(y - fit, ddof=1)
    coef = [c[1], c[0], 0.0] if inside else [c[2], c[1], c[0]]
    print(name, "vertex %.6f inside %s" % (vertex, inside))
    print("  c1, c2, c3 = %r, %r, %r; sigma = %r" % (coef[0], coef[1], coef[2], sigma))
print("dense", rankdata([10, 10, 25], method="dense"), rankdata([3.5, 1.0, 3.5, 2.0, 9.0], method="dense"))
