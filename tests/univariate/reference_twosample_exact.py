#!/usr/bin/env python3
# Exact permutation p values of the two-sample tests in rational arithmetic
# (tests/univariate/twosampletests_test.cpp): every split of the pooled
# values into parts of the smaller sample's size and the rest is visited, and
# it counts when its statistic is at least the observed one, compared exactly
# (no tolerance, since nothing is rounded). The values are taken as the
# decimals written here, not as their nearest doubles.
#   t: |mean(part) - mean(rest)|; F: larger over smaller variance (divisor
#   n - 1), splits with a constant part left out; U: |U - n1 n2 / 2| from the
#   midranks of the pooled values, over splits of the first sample's size.
# Run: python3 tests/univariate/reference_twosample_exact.py
from fractions import Fraction
from itertools import combinations
from math import lcm

CASES = {
    "sep": ("1 2 3", "4 5 6"),
    "mix": ("4.2 5.1 3.9 6.3 5.5 4.8 5.0", "6.1 7.2 5.9 6.8 7.5 6.0 8.1 6.6 7.0"),
    "ties": ("1 2 2", "2 3 4"),
    "tie2": ("3 1 4 1 5 9 2 6", "5 3 5 8 9 7 9 3 2 3"),
    "mend": ("0.2 0.7 0.9", "2.3 2.1 2.7"),
    "half": ("1 4 7", "2 3 5 6"),
    "far": ("1000000 1000000.001 1000000.003 1000000.002", "0 1 3 2 7"),
    "flat": ("2 2 2 5 2", "2 2 3 2 2 2"),
    # R's datasets::sleep, extra of group 1 against group 2.
    "sleep": ("0.7 -1.6 -0.2 -1.2 -0.1 3.4 3.7 0.8 0.0 2.0", "1.9 0.8 1.1 0.1 -0.1 4.4 5.5 1.6 4.6 3.4"),
}


def parse(s):
    return [Fraction(v) for v in s.split()]


def midranks(z):
    order = sorted(range(len(z)), key=lambda i: z[i])
    r = [Fraction(0)] * len(z)
    i = 0
    while i < len(order):
        j = i
        while j + 1 < len(order) and z[order[j + 1]] == z[order[i]]:
            j += 1
        for m in range(i, j + 1):
            r[order[m]] = Fraction(i + j + 2, 2)
        i = j + 1
    return r


def exact(x, y):
    z = x + y
    n, n1 = len(z), len(x)
    k = min(len(x), len(y))
    # Integers on a common denominator keep the loop fast and exact.
    den = lcm(*[v.denominator for v in z])
    w = [int(v * den) for v in z]
    tw, qw = sum(w), sum(v * v for v in w)

    def var(s, q, m):  # times den^2 m (m - 1), a common factor of both parts
        return Fraction(m * q - s * s, m * (m - 1))

    sx, qx = sum(w[:n1]), sum(v * v for v in w[:n1])
    d = abs(Fraction(sx, n1) - Fraction(tw - sx, n - n1))
    vx, vy = var(sx, qx, n1), var(tw - sx, qw - qx, n - n1)
    f = max(vx, vy) / min(vx, vy)
    ct = cf = nf = total = 0
    for s in combinations(range(n), k):
        a = [w[i] for i in s]
        sa, qa = sum(a), sum(v * v for v in a)
        total += 1
        if abs(Fraction(sa, k) - Fraction(tw - sa, n - k)) >= d:
            ct += 1
        rest = [w[i] for i in range(n) if i not in s]
        if len(set(a)) > 1 and len(set(rest)) > 1:
            nf += 1
            va, vb = var(sa, qa, k), var(tw - sa, qw - qa, n - k)
            if max(va, vb) / min(va, vb) >= f:
                cf += 1
    r = midranks(z)
    half = Fraction(n1 * (n - n1), 2)
    base = Fraction(n1 * (n1 + 1), 2)
    dev = abs(sum(r[:n1]) - base - half)
    cu = nu = 0
    if n <= 20:
        for s in combinations(range(n), n1):
            nu += 1
            if abs(sum(r[i] for i in s) - base - half) >= dev:
                cu += 1
    return f, ct, total, cf, nf, cu, nu


for name, (xs, ys) in CASES.items():
    f, ct, total, cf, nf, cu, nu = exact(parse(xs), parse(ys))
    u = f"U {cu}/{nu} = {cu / nu:.10g}" if nu else "U not enumerated"
    print(f"{name}: F {float(f):.10g} | t {ct}/{total} = {ct / total:.10g} | "
          f"F {cf}/{nf} = {cf / nf:.10g} | {u}")
