#!/usr/bin/python3
# Anchor for insolation_bench.cpp: monthly mean insolation at 65 N, month 7,
# by scipy.integrate.quad per row (epsrel 1e-9), for 2000 rows of made-up
# elements; no R package computes it. Run: /usr/bin/python3 insolation_anchor.py
import math
import time
from scipy.integrate import quad

S0 = 1368.0

def vraimoy(hl, e, pb):
    x = hl - pb
    b = math.sqrt(1 - e * e)
    return hl - 2 * ((e / 2 + e**3 / 8) * (1 + b) * math.sin(x) - (e * e / 4) * (0.5 + b) * math.sin(2 * x)
                     + (e**3 / 8) * (1 / 3 + b) * math.sin(3 * x))

def moyvrai(hlm, e, pb):
    x = hlm - pb
    return hlm + (2 * e - e**3 / 4) * math.sin(x) + 1.25 * e * e * math.sin(2 * x) + 13 / 12 * e**3 * math.sin(3 * x)

def daily(lam, e, pb, eps, phi):
    rho = (1 - e * e) / (1 + e * math.cos(lam - pb))
    d = math.asin(math.sin(eps) * math.sin(lam))
    c = -math.tan(phi) * math.tan(d)
    if c >= 1:
        return 0.0
    if c <= -1:
        return S0 * math.sin(phi) * math.sin(d) / rho**2
    h0 = math.acos(c)
    return S0 / (math.pi * rho**2) * (h0 * math.sin(phi) * math.sin(d) + math.cos(phi) * math.cos(d) * math.sin(h0))

def month(m, e, eps, pbh, phi):
    pb = pbh + math.pi
    a = vraimoy(0, e, pb) + (m - 4) * math.radians(30)
    b = a + math.radians(30)
    return quad(lambda x: daily(moyvrai(x, e, pb), e, pb, eps, phi), a, b, epsrel=1e-9, limit=200)[0] / (b - a)

t = time.perf_counter()
n = 2000
for k in range(n):
    month(7, 0.03 + 0.012 * math.sin(k / 23.0), 0.41 + 0.02 * math.cos(k / 41.0), 3.0 * math.sin(k / 17.0), math.radians(65))
s = time.perf_counter() - t
print("quad, %d monthly rows: %.2f s (%.0f s for 10^6 rows)" % (n, s, s * 1e6 / n))
