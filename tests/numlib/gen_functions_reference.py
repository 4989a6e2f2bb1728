#!/usr/bin/python3
"""Reference values for special_test.cpp and distributions_test.cpp.

Every number comes from SciPy (version printed first), independently of our
code; each table is printed as C++ initialisers with the SciPy call named.

Run:  /usr/bin/python3 tests/numlib/gen_functions_reference.py
"""

import numpy as np
import scipy
from scipy import special as sp
from scipy import stats


def row(*v):
    return "{" + ", ".join(repr(float(x)) for x in v) + "},"


def table(title, rows):
    print("// " + title)
    for r in rows:
        print("    " + row(*r))
    print()


print("// SciPy", scipy.__version__)

table("x, scipy.special.gammaln(x)",
      [(x, sp.gammaln(x)) for x in (0.01, 0.1, 0.5, 1.0, 1.5, 2.0, 3.7, 10.0, 50.5, 171.3, 1000.0, 1e5)])

rows = []
for a in (0.05, 0.25, 0.5, 1.0, 2.5, 10.0, 50.0, 500.0):
    s = np.sqrt(a)
    for x in (a / 100, a / 5, a - s, a, a + 0.999, a + 1, a + 3 * s + 1, a + 8 * s + 5, a + 20 * s + 20):
        if x > 0:
            rows.append((a, x, sp.gammainc(a, x), sp.gammaincc(a, x)))
table("a, x, scipy.special.gammainc(a, x), scipy.special.gammaincc(a, x)", rows)

rows = []
for a, b in ((0.5, 0.5), (0.5, 5.0), (2.0, 3.0), (5.0, 0.5), (10.0, 10.0), (0.1, 20.0), (50.0, 0.5),
             (500.0, 0.5), (200.0, 300.0)):
    for x in (1e-4, 0.01, 0.1, 0.3, 0.5, 0.7, 0.9, 0.99, 0.9999):
        rows.append((a, b, x, sp.betainc(a, b, x), sp.betainc(b, a, 1 - x)))
table("a, b, x, scipy.special.betainc(a, b, x), scipy.special.betainc(b, a, 1 - x)", rows)

table("x, scipy.special.erfc(x)",
      [(x, sp.erfc(x)) for x in (-3.0, -1.0, -0.1, 0.0, 0.2, 0.5, 1.0, 2.0, 3.0, 5.0, 10.0, 26.0)])

table("x, log(scipy.special.i0e(x)) + x, log(scipy.special.i1e(x)) + x",
      [(x, np.log(sp.i0e(x)) + x, np.log(sp.i1e(x)) + x)
       for x in (0.1, 1.0, 3.0, 3.7499, 3.75, 5.0, 20.0, 100.0, 700.0, 1e4)])

table("x, scipy.special.fresnel(x) -> S, C",
      [(x, *sp.fresnel(x)) for x in (0.1, 0.5, 1.0, 1.5, 1.6, 2.0, 5.0, 10.0, 100.0)])

rows = []
for df in (1.0, 2.5, 10.0, 30.0, 200.0, 1000.0):
    for t in (0.1, 1.0, 2.0, 5.0, 20.0):
        rows.append((df, t, stats.t.sf(t, df)))
table("df, t, scipy.stats.t.sf(t, df)", rows)

rows = []
for d1, d2 in ((1.0, 1.0), (2.0, 7.5), (5.0, 20.0), (30.0, 4.0), (100.0, 1000.0)):
    for f in (0.1, 1.0, 3.0, 10.0, 100.0):
        rows.append((d1, d2, f, stats.f.sf(f, d1, d2)))
table("df1, df2, f, scipy.stats.f.sf(f, df1, df2)", rows)

rows = []
for df in (0.5, 1.0, 2.5, 7.0, 30.0, 200.0, 1000.0):
    for x in (0.01, 0.5, 1.0, 5.0, 20.0, 60.0, 250.0, 1200.0):
        rows.append((df, x, stats.chi2.sf(x, df)))
table("df, x, scipy.stats.chi2.sf(x, df)", rows)

table("x, scipy.stats.norm.sf(x)",
      [(x, stats.norm.sf(x)) for x in (-3.0, -1.0, 0.0, 0.5, 1.28, 1.3, 3.0, 5.0, 8.0, 10.0, 18.0, 18.6)])

table("p, scipy.stats.norm.ppf(p)",
      [(p, stats.norm.ppf(p)) for p in (1e-20, 1e-10, 1e-5, 0.001, 0.025, 0.2, 0.45, 0.5, 0.7, 0.975, 0.999999)])

rows = []
for df in (1, 2, 3, 4, 5, 6, 7, 10, 30, 100, 1000):
    for p in (1e-4, 0.005, 0.025, 0.1, 0.4, 0.5, 0.9, 0.975, 0.999):
        rows.append((df, p, stats.t.ppf(p, df)))
table("df, p, scipy.stats.t.ppf(p, df)", rows)

rows = []
for df in (0.5, 1.0, 2.5, 5.0, 10.0, 30.0, 40.0, 100.0):
    for p in (0.999, 0.95, 0.5, 0.05, 0.01, 0.001):
        q = stats.chi2.isf(p, df)
        rows.append((df, p, q, stats.chi2.pdf(q, df)))
table("df, p, scipy.stats.chi2.isf(p, df), scipy.stats.chi2.pdf(that, df)", rows)

rows = []
for df in (2.0, 5.0, 10.0, 30.0, 120.0, 1000.0):
    for k in (2.0, 3.0, 5.0, 10.0, 20.0):
        for q in (1.0, 2.0, 3.5, 5.0, 8.0):
            rows.append((q, k, df, stats.studentized_range.cdf(q, k, df)))
table("q, k, df, scipy.stats.studentized_range.cdf(q, k, df)", rows)

table("q, k, scipy.stats.studentized_range.cdf(q, k, numpy.inf)",
      [(q, k, stats.studentized_range.cdf(q, k, np.inf)) for k in (2.0, 3.0, 5.0, 10.0, 20.0)
       for q in (1.0, 2.0, 3.5, 5.0)])

table("lambda, scipy.special.kolmogorov(lambda)",
      [(x, sp.kolmogorov(x)) for x in (0.25, 0.3, 0.5, 0.8, 1.0, 1.36, 2.0, 3.0)])
