#!/usr/bin/python3
# Reference values of the sum-of-sinusoids fit and period search
# (sinusoidal_test.cpp): least squares by numpy.linalg.lstsq(X, y,
# rcond=1e-5) on the basis theta_j = 2 pi (x - min x)/P_j (rcond zeroes the
# singular values below 1e-5 of the largest, as the fit does), R^2 and F
# about the fitted offset a1, p = scipy.stats.f.sf(F, ma - 1, n - ma) (the
# same as R's pf(F, ma - 1, n - ma, lower.tail = FALSE)), and a brute-force
# scan of the same 2000 candidate periods per partial.
# The data come from formulas with math.sin/cos (the C library's, as in the
# test), so the test builds the same numbers.
import math
import numpy as np
from scipy import stats

def data(kind, n):
    x, y = [], []
    for i in range(1, n + 1):
        if kind == 'A':      # unsorted x, two partials and a wobble
            xi = ((i * 7) % n) + 0.25 * math.sin(i)
            yi = 3 + 2 * math.cos(2 * math.pi * xi / 6.5) - 0.7 * math.sin(2 * math.pi * xi / 2.9) + 0.3 * math.sin(5.1 * i)
        elif kind == 'B':    # a period longer than the range
            xi = i + 0.3 * math.sin(1.7 * i)
            yi = math.cos(2 * math.pi * xi / (1.4 * n)) + 0.05 * math.sin(3.3 * i)
        elif kind == 'C':    # a fast oscillation on irregular x
            xi = i + 0.45 * math.sin(2.3 * i * i)
            yi = math.cos(2 * math.pi * xi / 1.889) + 0.02 * math.sin(3.3 * i)
        elif kind == 'Z':
            xi = i + 0.3 * math.sin(1.7 * i)
            yi = 0.0
        x.append(xi); y.append(yi)
    return np.array(x), np.array(y)

def design(x, mode, periods):
    minx = x.min(); R = x.max() - minx
    xp = (x - minx) * 2 * math.pi / R
    cols = [np.ones_like(x)]
    for P in periods:
        th = xp / (P / R)
        if mode == 0:
            cols += [np.cos(th), np.sin(th)]
        elif mode == 1:
            cols.append(np.cos(th))
        else:
            cols.append(np.sin(th))
    return np.column_stack(cols)

def fit(x, y, mode, periods):
    X = design(x, mode, periods)
    a = np.linalg.lstsq(X, y, rcond=1e-5)[0]
    sse = float(np.sum((y - X @ a) ** 2))
    return a, sse

def stats_of(x, y, mode, periods):
    a, sse = fit(x, y, mode, periods)
    n = len(x); ma = len(a); m = len(periods)
    sst = float(np.sum((y - a[0]) ** 2))
    r2 = 1 - sse / sst
    F = ((sst - sse) / (ma - 1)) / (sse / (n - ma))
    p = stats.f.sf(F, ma - 1, n - ma)
    k = 2 * m if mode == 0 else m
    aic = sse + 2 * k + 2 * k * (k + 1) / (n - k - 1) if n - k - 1 > 0 else float('nan')
    return a, sse, r2, p, aic

def search(x, y, mode, h, periods):
    n = len(x); R = x.max() - x.min(); c = n / 2 - 0.5
    best = math.inf; bestk = -1; bestP = None
    for k in range(1000):
        P = R / (c * k / 1000 + 1)
        s = fit(x, y, mode, periods[:h - 1] + [P])[1]
        if s < best:
            best, bestk, bestP = s, k, P
    lo = R / (c * (bestk + 1) / 1000 + 1)
    below = c * (bestk - 1) / 1000 + 1
    hi = R / below if below > 0 else 2 * R
    for i in range(1000):
        P = lo + (i / 1000) * (hi - lo)
        s = fit(x, y, mode, periods[:h - 1] + [P])[1]
        if s < best:
            best, bestP = s, P
    return bestk, bestP

print('// fits: kind n mode periods -> a..., chisq, r2, p, aic')
xA, yA = data('A', 15)
R = xA.max() - xA.min()
for mode, periods in [(0, [6.5, 2.9]), (1, [6.5, 2.9]), (2, [6.5, 2.9]), (0, [6.5, 6.5]), (0, [R, R / 2, R / 3])]:
    a, sse, r2, p, aic = stats_of(xA, yA, mode, periods)
    print(mode, [repr(float(P)) for P in periods], [repr(float(v)) for v in a], repr(sse), repr(r2), repr(float(p)), repr(aic))

print('// searches: kind n mode partials -> coarse k and period per partial')
for kind, n, mode, m in [('B', 30, 0, 2), ('C', 40, 1, 1), ('B', 2001, 1, 1), ('Z', 12, 0, 2)]:
    x, y = data(kind, n)
    periods = []
    for h in range(1, m + 1):
        k, P = search(x, y, mode, h, periods)
        periods.append(P)
        print(kind, n, mode, h, k, repr(P))

print('// window (sinusoidal_gui_test.cpp): the typed columns')
wx = [3, 1, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12]
wy = [4.1, 2.2, 3.0, 5.3, 5.9, 3.2, 4.4, 1.9, 2.5, 3.8, 2.7, 5.6, 4.9]
xw, yw = np.array(wx, float), np.array(wy, float)
for mode, periods in [(0, [12.0, 6.0]), (1, [12.0]), (2, [12.0, 6.0])]:
    a, sse, r2, p, aic = stats_of(xw, yw, mode, periods)
    print(mode, periods, [repr(float(v)) for v in a], repr(sse), repr(r2), repr(float(p)), repr(aic))
    if mode == 0:
        for j in range(len(periods)):
            c, s = a[2 * j + 1], a[2 * j + 2]
            print('  amplitude', repr(math.hypot(c, s)), 'phase', repr(math.atan2(s, c)))
found = []
for h in (1, 2):
    k, P = search(xw, yw, 0, h, found)
    found.append(P)
    print('search', h, k, repr(P))
a, sse, r2, p, aic = stats_of(xw, yw, 0, found)
print('found fit', [repr(float(v)) for v in a], repr(sse), repr(r2), repr(float(p)), repr(aic))
