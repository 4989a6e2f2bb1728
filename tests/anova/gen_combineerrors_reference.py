# Reference heights of the combining-errors curve
# (tests/anova/proportions_gui_test.cpp): the normal densities of the
# measurements summed and scaled by A/n, A the histogram's bar area (values
# with start <= x <= end, times the bin width), at the 101 points from
# 1.1 start - 0.1 end to 1.1 end - 0.1 start. Run with /usr/bin/python3
# (numpy); the printed values are pasted into the test.
import numpy as np

def curve(x, s, bins, start, end):
    x, s = np.asarray(x, float), np.asarray(s, float)
    counted = np.count_nonzero((x >= start) & (x <= end))
    area = counted * (end - start) / bins
    c0, c1 = 1.1 * start - 0.1 * end, 1.1 * end - 0.1 * start
    at = np.linspace(c0, c1, 101)
    dens = np.exp(-((at[:, None] - x) ** 2) / (2 * s ** 2)) / (s * np.sqrt(2 * np.pi))
    return area, at, area / len(x) * dens.sum(axis=1)

for case in [([10, 12, 11], [1, 2, 1], 4, 10, 12), ([1, 2, 3, 4, 10], [0.5, 1, 0.7, 2, 3], 2, 2, 4)]:
    area, at, y = curve(*case)
    print(case, "area %.12g" % area)
    for j in (1, 17, 51, 84, 101):
        print("  j %d x %.12g y %.12g" % (j, at[j - 1], y[j - 1]))
