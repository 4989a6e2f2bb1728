#!/usr/bin/python3
"""Reference values of the sheet transforms, pasted into transforms_test.cpp.

Run: /usr/bin/python3 tests/sheet/gen_transforms_reference.py
Needs numpy and scipy (Debian: python3-numpy python3-scipy). None marks an
empty cell of the sheet (the missing value)."""
import numpy as np
from scipy import stats

def show(name, values):
    body = ", ".join("MISSING" if v is None else repr(float(v)) for v in values)
    print(f"// {name}\n{{{body}}},")

def known(col):
    return np.array([v for v in col if v is not None], dtype=float)

# Log: numpy.log10 of every value.
logcol = [0.5, 3, None, 1234.5678, 1e-5, 7, 2.0e7]
show("numpy.log10(logcol)", [None if v is None else np.log10(v) for v in logcol])

# Convert to ranks: scipy.stats.rankdata(column, method="average") over the
# known values of each column, written back to their rows.
rankcols = [[3, None, 1, 3, 2.5, None, 7, 1], [10, 20, 10, None, 10, 5, 5, 30]]
for k, col in enumerate(rankcols):
    r = iter(stats.rankdata(known(col), method="average"))
    show(f"rankdata(rankcols[{k}], method='average')", [None if v is None else next(r) for v in col])

# Remove trend: residuals y - (intercept + slope x) of scipy.stats.linregress
# over the complete (x, y) pairs; a row without both gets "?" (None here).
def residuals(x, y):
    pairs = [(a, b) for a, b in zip(x, y) if a is not None and b is not None]
    fit = stats.linregress([p[0] for p in pairs], [p[1] for p in pairs])
    return [None if a is None or b is None else b - (fit.intercept + fit.slope * a) for a, b in zip(x, y)]

trend1 = [2.1, 3.9, 6.2, 7.8, 10.1, None, 14.2]
show("linregress(x = 1..7, trend1) residuals", residuals(list(range(1, 8)), trend1))
trendx = [1, 2.5, 3, 4.2, 5, None, 7.7]
trendy = [3.1, None, 5.9, 8.4, 9.7, 12.0, 15.2]
show("linregress(trendx, trendy) residuals", residuals(trendx, trendy))

# Subtract mean: each column less numpy.nanmean of it.
meancol = [1.5, None, -2.25, 8, 0.125]
m = np.mean(known(meancol))
show("meancol - numpy.mean(known)", [None if v is None else v - m for v in meancol])

# Row percentage and Row normalize length over the known values of each row:
# 100 v / numpy.sum(row), v / numpy.linalg.norm(row).
rows = [[1, 2, 3.5], [0.2, None, 0.7], [-1, 4, 2.5]]
for k, row in enumerate(rows):
    s = np.sum(known(row))
    show(f"100 * rows[{k}] / numpy.sum", [None if v is None else 100 * v / s for v in row])
for k, row in enumerate(rows):
    n = np.linalg.norm(known(row))
    show(f"rows[{k}] / numpy.linalg.norm", [None if v is None else v / n for v in row])
