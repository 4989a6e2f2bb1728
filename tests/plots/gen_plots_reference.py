#!/usr/bin/python3
# Reference values of the plot windows' tests, printed for pasting into
# plotwindows_gui_test.cpp. Run: /usr/bin/python3 tests/plots/gen_plots_reference.py
# (numpy 1.24, scipy 1.10). The Clopper-Pearson limits come from R:
# tests/plots/gen_plots_reference.R.
import numpy as np
from scipy.stats import gaussian_kde

np.set_printoptions(precision=17)

# van Krevelen reference curves, as the formulas read.
i = np.arange(1, 51)
x3 = i * 140 / 50 + 20
y3 = 75 * (1 - ((i - 25) / 25) ** 2)
i = np.arange(1, 41)
u = (i + 3) * 600 / 50 + 20
x2 = ((u - 250) * 5 / 350) ** 5 / 24 + 10
y2 = 1.3 * u - 70
v = (i + 1) * 900 / 40
x1 = ((v - 450) * 5 / 600) ** 5 / 40 + 8
y1 = v
for name, x, y in (("III", x3, y3), ("II", x2, y2), ("I", x1, y1)):
    for k in (0, 9, len(x) - 1):
        print(f"curve {name} point {k + 1}: {x[k]!r}, {y[k]!r}")

# Histogram counts: values of column "H", 4 bins over its range, and the same
# values with start 4 and end 6 typed in (values outside not counted).
H = np.array([4.2, 5.1, 3.9, 6.3, 5.5, 4.8, 7.2, 5.0, 4.4, 6.1, 5.9, 3.5, 5.3, 4.9, 6.8])
print("hist 4 bins 3.5..7.2:", np.histogram(H, bins=4, range=(3.5, 7.2))[0])
print("hist 4 bins 4..6:", np.histogram(H, bins=4, range=(4, 6))[0])

# Bar chart: mean and sample standard deviation of each group.
groups = {"a": [2.1, 3.4, 1.9, 5.6, 4.2, 3.3, 2.8, 7.1], "b": [10.0, 12.5, 11.0, 9.5], "c": [6.0, 6.5, 5.0]}
for g, vals in groups.items():
    vals = np.array(vals)
    print(f"group {g}: mean {vals.mean()!r} sd {vals.std(ddof=1)!r} se {vals.std(ddof=1) / np.sqrt(len(vals))!r}")

# Quartiles by rounding: sorted x at clip(rint((n + 1) p), 1, n).
a = np.sort(np.array(groups["a"]))
n = len(a)
for p in (0.25, 0.5, 0.75):
    k = int(np.clip(np.rint((n + 1) * p), 1, n))
    print(f"rounding quartile {p}: {a[k - 1]!r}")

# Violin of group a: bandwidth by the Silverman rule as kernelbandwidth
# computes it, then scipy's Gaussian KDE with that kernel sd on 200 points,
# scaled to 0.4 at the widest.
sd = a.std(ddof=1)
q1, q3 = a[int(n / 4 + 1) - 1], a[int(3 * n / 4 + 1) - 1]
h = 0.9 * min(sd, (q3 - q1) / 1.34) * n ** (-1 / 5)
kde = gaussian_kde(a, bw_method=h / sd)
ys = np.linspace(a.min(), a.max(), 200)
d = kde(ys)
d = 0.4 * d / d.max()
print("bandwidth", repr(h))
for t in (1, 50, 100, 150, 200):
    print(f"violin t={t}: y {ys[t - 1]!r} halfwidth {d[t - 1]!r}")
