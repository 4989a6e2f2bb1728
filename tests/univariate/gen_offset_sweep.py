#!/usr/bin/env python3
# Exact values for offsetsweep_test.cpp: every routine that forms means and
# sums of squares, run on one small data set (fifteen values in eighths,
# laid out as each routine takes them), by rational arithmetic; square
# roots to 30 digits. The eighths stay exact as doubles plus 1e6, 1e9 and
# 1e12 (doubles near 1e12 are 2^-13 apart), so one value holds at every
# offset; the samples' sums are not multiples of their sizes' powers of
# two, so a mean formed from the raw values plus an offset is rounded.
# The fifteen values are the samples' first fifteen, in order.
#   python3 gen_offset_sweep.py
from fractions import Fraction as Fr
from decimal import Decimal, getcontext

getcontext().prec = 30

g = [[4.125, 5.25, 3.75, 6.25, 5.125], [6.25, 5.875, 7.125, 6.625, 6.0], [5.25, 4.875, 6.0, 5.5, 5.125, 4.5]]
ax = [1, 2, 3, 4.5, 1.5, 2.5, 3.5, 5, 2, 3, 4, 6]
for off in (0.0, 1e6, 1e9, 1e12):
    for x in sum(g, []) + ax:
        assert Fr(x + off) == Fr(x) + Fr(off)
g = [[Fr(x) for x in s] for s in g]
v = sum(g, [])[:15]
ax = [Fr(x) for x in ax]
ay = v[:12]


def sqrt(q):
    return Decimal(q.numerator) / Decimal(q.denominator) if isinstance(q, Fr) else q


def root(q):
    return sqrt(q).sqrt()


def show(name, q):
    print(f"{name} = {float(q)!r}" if isinstance(q, Fr) else f"{name} = {q}")


def mean(a):
    return sum(a) / len(a)


def ss(a, b=None):
    b = a if b is None else b
    ma, mb = mean(a), mean(b)
    return sum((x - ma) * (y - mb) for x, y in zip(a, b))


# One-way ANOVA of the three samples, Welch's F and Tukey's Q of 1 and 2.
n = [len(s) for s in g]
N, k = sum(n), len(g)
means = [mean(s) for s in g]
G = mean(sum(g, []))
SSB = sum(ni * (m - G) ** 2 for ni, m in zip(n, means))
SSW = sum(ss(s) for s in g)
show("oneway.SSB", SSB)
show("oneway.SSW", SSW)
show("oneway.F", (SSB / (k - 1)) / (SSW / (N - k)))
var = [ss(s) / (len(s) - 1) for s in g]
w = [Fr(ni) / s2 for ni, s2 in zip(n, var)]
W = sum(w)
M = sum(wi * m for wi, m in zip(w, means)) / W
L = sum((1 - wi / W) ** 2 / (ni - 1) for wi, ni in zip(w, n))
show("oneway.welchF", (sum(wi * (m - M) ** 2 for wi, m in zip(w, means)) / (k - 1)) / (1 + Fr(2 * (k - 2)) * L / (k * k - 1)))
show("oneway.tukeyQ12", root((means[0] - means[1]) ** 2 / ((SSW / (N - k)) * (Fr(1, n[0]) + Fr(1, n[1])) / 2)))

# Repeated measures and the two-way table without replication: the fifteen
# values as 5 subjects (rows) x 3 treatments, row by row.
t = [v[3 * i:3 * i + 3] for i in range(5)]
G = mean(v)
SSS = 3 * sum((mean(r) - G) ** 2 for r in t)
SST = 5 * sum((mean([r[j] for r in t]) - G) ** 2 for j in range(3))
SSE = sum((x - G) ** 2 for x in v) - SSS - SST
show("repmeas.F", (SST / 2) / (SSE / 8))
show("twowaynorep.Frows", (SSS / 4) / (SSE / 8))

# Two-way ANOVA: the first twelve values, A = i / 6, B = i mod 6 / 2.
y = v[:12]
A = [i // 6 for i in range(12)]
B = [i % 6 // 2 for i in range(12)]
G = mean(y)
mA = [mean([x for x, a in zip(y, A) if a == i]) for i in range(2)]
mB = [mean([x for x, b in zip(y, B) if b == j]) for j in range(3)]
cell = {(i, j): mean([x for x, a, b in zip(y, A, B) if a == i and b == j]) for i in range(2) for j in range(3)}
SSA = 6 * sum((m - G) ** 2 for m in mA)
SSBb = 4 * sum((m - G) ** 2 for m in mB)
SSI = 2 * sum((cell[i, j] - mA[i] - mB[j] + G) ** 2 for i in range(2) for j in range(3))
SSWw = sum((x - cell[a, b]) ** 2 for x, a, b in zip(y, A, B))
show("twoway.FA", SSA / (SSWw / 6))
show("twoway.FB", SSBb / 2 / (SSWw / 6))
show("twoway.FI", SSI / 2 / (SSWw / 6))

# Two-way repeated measures: the first twelve values as x[subject][A][B],
# 3 subjects x 2 x 2.
x = [[[v[4 * s + 2 * i + j] for j in range(2)] for i in range(2)] for s in range(3)]
G = mean(v[:12])
mA = [mean([x[s][i][j] for s in range(3) for j in range(2)]) for i in range(2)]
mS = [mean([x[s][i][j] for i in range(2) for j in range(2)]) for s in range(3)]
mAS = [[mean([x[s][i][j] for j in range(2)]) for s in range(3)] for i in range(2)]
SSA = 6 * sum((m - G) ** 2 for m in mA)
SSAS = 2 * sum((mAS[i][s] - mA[i] - mS[s] + G) ** 2 for i in range(2) for s in range(3))
show("twowayrepmeas.FA", SSA / (SSAS / 2))

# ANCOVA: y the first twelve values, x the quarters ax, in groups of four.
gx = [ax[4 * i:4 * i + 4] for i in range(3)]
gy = [ay[4 * i:4 * i + 4] for i in range(3)]
Exx = sum(ss(a) for a in gx)
Exy = sum(ss(a, b) for a, b in zip(gx, gy))
SSerror = sum(ss(b) for b in gy) - Exy ** 2 / Exx
SSmeans = ss(ay) - ss(ax, ay) ** 2 / ss(ax) - SSerror
show("ancova.F", (SSmeans / 2) / (SSerror / 8))
show("ancova.commonslope", Exy / Exx)

# Summary statistics of the fifteen values; the shared variance and
# covariance routines, and the sum of squares of the centred column; Pearson's r of (ax, ay).
m2, m3, m4 = (sum((a - mean(v)) ** p for a in v) for p in (2, 3, 4))
nn = len(v)
s2 = m2 / (nn - 1)
show("summary.variance", s2)
show("summary.skewness", Decimal(nn) / ((nn - 1) * (nn - 2)) * sqrt(m3) / root(s2) ** 3)
show("summary.kurtosis", Fr(nn * (nn + 1), (nn - 1) * (nn - 2) * (nn - 3)) * m4 / s2 ** 2 - Fr(3 * (nn - 1) ** 2, (nn - 2) * (nn - 3)))
show("vecvariance", s2)
show("centredcolumn.SS", m2)
show("veccovariance", ss(ax, ay) / 11)
show("pearson.r", sqrt(ss(ax, ay)) / root(ss(ax) * ss(ay)))

# Partial correlation of columns 1 and 2 given 3: ax, ay and the last
# twelve values.
c3 = v[3:]
r12 = sqrt(ss(ax, ay)) / root(ss(ax) * ss(ay))
r13 = sqrt(ss(ax, c3)) / root(ss(ax) * ss(c3))
r23 = sqrt(ss(ay, c3)) / root(ss(ay) * ss(c3))
show("partial.r12", (r12 - r13 * r23) / ((1 - r13 ** 2) * (1 - r23 ** 2)).sqrt())

# Two-sample tests of samples 1 and 3: pooled t, Welch's t, the F test.
a, b = g[0], g[2]
va, vb = ss(a) / (len(a) - 1), ss(b) / (len(b) - 1)
sp = (ss(a) + ss(b)) / (len(a) + len(b) - 2)
show("ttest.t", abs(sqrt(mean(a) - mean(b))) / root(sp * (Fr(1, len(a)) + Fr(1, len(b)))))
show("ttest.welcht", abs(sqrt(mean(a) - mean(b))) / root(va / len(a) + vb / len(b)))
show("ftest.F", max(va, vb) / min(va, vb))

# One-sample t of the fifteen values against 5 (plus the offset), the
# single case 6 (plus the offset) against sample 1.
show("onesample.t", sqrt(mean(v) - 5) / root(s2 / nn))
sa = ss(a) / (len(a) - 1)
show("singlecase.t", sqrt(6 - mean(a)) / root(sa * Fr(len(a) + 1, len(a))))
