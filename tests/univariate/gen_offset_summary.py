#!/usr/bin/env python3
# Exact values for offset_test.cpp: summary statistics and Pearson's r of
# values in multiples of 2^-13, which stay exact as doubles plus 1e6, 1e9 and
# 1e12 (doubles near 1e12 are 2^-13 apart), while a running sum of a
# thousand of them near 1e15 is not. Rational arithmetic; the square roots
# to 40 digits.
from fractions import Fraction as Fr
from decimal import Decimal, getcontext

getcontext().prec = 40
ks = [16384 + i * 7919 % 32768 for i in range(1000)]
ys = [2 * k + i * 104729 % 4096 for i, k in enumerate(ks)]
for off in (0.0, 1e6, 1e9, 1e12):
    for k in ks + ys:
        assert Fr(k / 8192 + off) == Fr(k, 8192) + Fr(off)
x = [Fr(k, 8192) for k in ks]
y = [Fr(k, 8192) for k in ys]
n = len(x)
m = sum(x) / n
var = sum((v - m) ** 2 for v in x) / (n - 1)
sd = Decimal(var.numerator) / Decimal(var.denominator)
sd = sd.sqrt()
m2 = sum((v - m) ** 2 for v in x)
m3 = sum((v - m) ** 3 for v in x)
m4 = sum((v - m) ** 4 for v in x)
# G1 = n / ((n-1)(n-2)) sum z^3, z = (x - mean) / s
G1 = Decimal(n) / ((n - 1) * (n - 2)) * (Decimal(m3.numerator) / Decimal(m3.denominator)) / sd ** 3
G2 = Fr(n * (n + 1), (n - 1) * (n - 2) * (n - 3)) * m4 / var ** 2 - Fr(3 * (n - 1) ** 2, (n - 2) * (n - 3))
my = sum(y) / n
print(f"mean = {float(m)!r}")
print(f"variance = {float(var)!r}")
print(f"stdev = {sd}")
print(f"skewness = {G1}")
print(f"kurtosis = {float(G2)!r}")
sxx = sum((a - m) ** 2 for a in x)
syy = sum((b - my) ** 2 for b in y)
sxy = sum((a - m) * (b - my) for a, b in zip(x, y))
r2 = sxy ** 2 / (sxx * syy)
print(f"pearson = {(Decimal(r2.numerator) / Decimal(r2.denominator)).sqrt()}")
