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

print("# two-way ANOVA, 2 x 3 levels, 2 values per cell, in quarters")
y = [4.25, 5.5, 6.25, 5.75, 7.75, 8.0, 3.75, 4.5, 5.0, 6.5, 6.0, 7.5]
A = [i // 6 for i in range(12)]
B = [i % 6 // 2 for i in range(12)]
y = [Fr(v) for v in y]
G = sum(y) / 12
mA = [sum(v for v, a in zip(y, A) if a == i) / 6 for i in range(2)]
mB = [sum(v for v, b in zip(y, B) if b == j) / 4 for j in range(3)]
cell = {(i, j): sum(v for v, a, b in zip(y, A, B) if a == i and b == j) / 2 for i in range(2) for j in range(3)}
SSA = 6 * sum((m - G) ** 2 for m in mA)
SSB = 4 * sum((m - G) ** 2 for m in mB)
SSI = 2 * sum((cell[i, j] - mA[i] - mB[j] + G) ** 2 for i in range(2) for j in range(3))
SSW = sum((v - cell[a, b]) ** 2 for v, a, b in zip(y, A, B))
MSW = SSW / 6
show("SSA", SSA)
show("SSB", SSB)
show("SSI", SSI)
show("SSW", SSW)
show("FA", SSA / 1 / MSW)
show("FB", SSB / 2 / MSW)
show("FI", SSI / 2 / MSW)

print("# two-way repeated measures, 2 x 2 levels, 3 subjects, in quarters")
# x[subject][A][B]
x = [[[5.25, 6.5], [7.0, 9.25]], [[4.75, 6.0], [7.75, 8.5]], [[6.0, 6.25], [8.25, 10.0]]]
x = [[[Fr(v) for v in r] for r in m] for m in x]
ns, na, nb = 3, 2, 2
N = ns * na * nb
G = sum(x[k][i][j] for k in range(ns) for i in range(na) for j in range(nb)) / N
mA = [sum(x[k][i][j] for k in range(ns) for j in range(nb)) / (ns * nb) for i in range(na)]
mB = [sum(x[k][i][j] for k in range(ns) for i in range(na)) / (ns * na) for j in range(nb)]
mS = [sum(x[k][i][j] for i in range(na) for j in range(nb)) / (na * nb) for k in range(ns)]
mAB = [[sum(x[k][i][j] for k in range(ns)) / ns for j in range(nb)] for i in range(na)]
mAS = [[sum(x[k][i][j] for j in range(nb)) / nb for k in range(ns)] for i in range(na)]
mBS = [[sum(x[k][i][j] for i in range(na)) / na for k in range(ns)] for j in range(nb)]
SSA = ns * nb * sum((m - G) ** 2 for m in mA)
SSB = ns * na * sum((m - G) ** 2 for m in mB)
SSAB = ns * sum((mAB[i][j] - mA[i] - mB[j] + G) ** 2 for i in range(na) for j in range(nb))
SSAS = nb * sum((mAS[i][k] - mA[i] - mS[k] + G) ** 2 for i in range(na) for k in range(ns))
SSBS = na * sum((mBS[j][k] - mB[j] - mS[k] + G) ** 2 for j in range(nb) for k in range(ns))
SST = sum((x[k][i][j] - G) ** 2 for k in range(ns) for i in range(na) for j in range(nb))
SSS = na * nb * sum((m - G) ** 2 for m in mS)
SSABS = SST - SSA - SSB - SSAB - SSAS - SSBS - SSS
show("SSA", SSA)
show("SSAS", SSAS)
show("SSABS", SSABS)
show("FA", (SSA / (na - 1)) / (SSAS / ((na - 1) * (ns - 1))))
show("FB", (SSB / (nb - 1)) / (SSBS / ((nb - 1) * (ns - 1))))
show("FAB", (SSAB / ((na - 1) * (nb - 1))) / (SSABS / ((na - 1) * (nb - 1) * (ns - 1))))

print("# ANCOVA, three groups of four (x, y) in quarters")
gx = [[1, 2, 3, 4.5], [1.5, 2.5, 3.5, 5], [2, 3, 4, 6]]
gy = [[2.25, 3.75, 6.25, 8.0], [4.25, 5.0, 8.0, 9.25], [6.0, 6.75, 9.5, 12.0]]
gx = [[Fr(v) for v in g] for g in gx]
gy = [[Fr(v) for v in g] for g in gy]


def cross(a, b):
    ma, mb = sum(a) / len(a), sum(b) / len(b)
    return sum((u - ma) * (v - mb) for u, v in zip(a, b))


k = 3
Exx = sum(cross(a, a) for a in gx)
Eyy = sum(cross(b, b) for b in gy)
Exy = sum(cross(a, b) for a, b in zip(gx, gy))
ax = [v for g in gx for v in g]
ay = [v for g in gy for v in g]
N = len(ax)
SSerror = Eyy - Exy ** 2 / Exx
SStotal = cross(ay, ay) - cross(ax, ay) ** 2 / cross(ax, ax)
SSmeans = SStotal - SSerror
show("SSmeans", SSmeans)
show("SSerror", SSerror)
show("F", (SSmeans / (k - 1)) / (SSerror / (N - k - 1)))
show("commonslope", Exy / Exx)
SSslopes = sum(cross(a, b) ** 2 / cross(a, a) for a, b in zip(gx, gy)) - Exy ** 2 / Exx
show("Fslopes", (SSslopes / (k - 1)) / ((SSerror - SSslopes) / (N - 2 * k)))
b1 = cross(gx[0], gy[0]) / cross(gx[0], gx[0])
show("slope1", b1)
show("intercept1", sum(gy[0]) / 4 - b1 * sum(gx[0]) / 4)
G = sum(ax) / N
show("adjmean1", sum(gy[0]) / 4 - Exy / Exx * (sum(gx[0]) / 4 - G))
