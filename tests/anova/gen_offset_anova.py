#!/usr/bin/env python3
# Exact values for offset_test.cpp, by rational arithmetic on the doubles the
# test holds (Fraction(float) is the double's exact value).
#
# 1. Three samples in eighths, exact as doubles also plus 1e6, 1e9 and 1e12,
#    so one set of values holds at every offset: the one-way ANOVA's sums of
#    squares and F, Welch's F and df, Tukey's Q of samples 1 and 2 (the
#    square root to 30 digits) and the means.
# 2. Nine samples of 2001 values near 1e12 (odd samples .4 once, .3 and .5
#    1000 times each; even samples .5, .4 and .6), as the decimal literals
#    the test writes: sums of squares and F of the doubles they round to.
# 3. The repeated-measures F of a 5 x 3 table in quarters (subjects by
#    treatments), exact at every offset, and its two-way table without
#    replication (rows the subjects).
from fractions import Fraction as Fr
from decimal import Decimal, getcontext

getcontext().prec = 40


def show(name, v):
    print(f"{name} = {float(v)!r}")


def oneway(s):
    n = [len(g) for g in s]
    N = sum(n)
    k = len(s)
    means = [sum(g) / len(g) for g in s]
    G = sum(sum(g) for g in s) / N
    SSB = sum(ni * (m - G) ** 2 for ni, m in zip(n, means))
    SSW = sum(sum((x - m) ** 2 for x in g) for g, m in zip(s, means))
    F = (SSB / (k - 1)) / (SSW / (N - k))
    return n, N, k, means, SSB, SSW, F


s = [[4.125, 5.25, 3.75, 6.25, 5.0], [6.25, 5.875, 7.125, 6.625], [5.25, 4.875, 6.0, 5.5, 5.125, 4.375]]
for off in (0.0, 1e6, 1e9, 1e12):
    for g in s:
        for x in g:
            assert Fr(x + off) == Fr(x) + Fr(off)  # exact at every offset
s = [[Fr(x) for x in g] for g in s]
n, N, k, means, SSB, SSW, F = oneway(s)
print("# three samples in eighths")
show("SSB", SSB)
show("SSW", SSW)
show("F", F)
for i, m in enumerate(means):
    show(f"mean{i + 1}", m)
var = [sum((x - m) ** 2 for x in g) / (len(g) - 1) for g, m in zip(s, means)]
w = [Fr(ni) / v for ni, v in zip(n, var)]
W = sum(w)
M = sum(wi * m for wi, m in zip(w, means)) / W
A = sum(wi * (m - M) ** 2 for wi, m in zip(w, means)) / (k - 1)
L = sum((1 - wi / W) ** 2 / (ni - 1) for wi, ni in zip(w, n))
show("welchF", A / (1 + Fr(2 * (k - 2)) * L / (k * k - 1)))
show("welchdf", Fr(k * k - 1) / (3 * L))
MSW = SSW / (N - k)
Q2 = (means[0] - means[1]) ** 2 / (MSW * (Fr(1, n[0]) + Fr(1, n[1])) / 2)
print("Q12 =", (Decimal(Q2.numerator) / Decimal(Q2.denominator)).sqrt())

print("# nine samples of 2001 values near 1e12")
big = []
for i in range(9):
    base, lo, hi = ("1000000000000.4", "1000000000000.3", "1000000000000.5") if i % 2 == 0 else \
                   ("1000000000000.5", "1000000000000.4", "1000000000000.6")
    big.append([Fr(float(base))] + [Fr(float(lo))] * 1000 + [Fr(float(hi))] * 1000)
n, N, k, means, SSB, SSW, F = oneway(big)
show("SSB", SSB)
show("SSW", SSW)
show("F", F)

print("# repeated measures, 5 subjects x 3 treatments in quarters")
t = [[10.25, 11.5, 12.75], [9.5, 10.0, 11.25], [12.0, 12.25, 14.5], [8.75, 10.5, 10.25], [11.0, 12.75, 13.0]]
t = [[Fr(x) for x in r] for r in t]
ns, kt = len(t), len(t[0])
G = sum(sum(r) for r in t) / (ns * kt)
SSS = kt * sum((sum(r) / kt - G) ** 2 for r in t)
SST = ns * sum((sum(r[j] for r in t) / ns - G) ** 2 for j in range(kt))
SStot = sum((x - G) ** 2 for r in t for x in r)
SSE = SStot - SSS - SST
show("SStreat", SST)
show("SSerror", SSE)
show("Frm", (SST / (kt - 1)) / (SSE / ((kt - 1) * (ns - 1))))
show("SSsubjects", SSS)
show("Fsubjects", (SSS / (ns - 1)) / (SSE / ((kt - 1) * (ns - 1))))
