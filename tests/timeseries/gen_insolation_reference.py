#!/usr/bin/python3
# Writes insolation_reference.inc: reference values for the orbital-element
# interpolation and the monthly mean insolation, from SciPy (Debian 12:
# python3-scipy 1.10). Run from this folder:
#   /usr/bin/python3 gen_insolation_reference.py
#
# - The interpolation: scipy.interpolate.BarycentricInterpolator through the
#   8 rows of times i-3 .. i+4 kyr around each time, rows of the synthetic
#   file the tests write (synthrow below, printed the same way).
# - Monthly means: scipy.integrate.quad (epsrel 1e-9) of the daily insolation
#   over 30 degrees of mean longitude, divided by the length, with the
#   textbook formulas written out here (declination, hour angle of sunset,
#   Earth-Sun distance, Kepler's equation of centre to third order).
# - Where a polar-day or polar-night edge falls inside the month the
#   integrand has a kink and Romberg with a 1e-6 stop differs from quad by
#   up to 4e-4; there the value is from a straight transcription of that
#   Romberg scheme (trapezoid refinements, 5-point Neville extrapolation to
#   h = 0 in h, stop at |dss| <= 1e-6 |ss|).
import math
from scipy.interpolate import BarycentricInterpolator
from scipy.integrate import quad

out = []

def synthrow(k):
    # The same text as the tests' synthetic file: time, e, obliquity, perihelion.
    return "%.1f %.12f %.12f %.12f" % (-k, 0.03 + 0.012 * math.sin(k / 23.0),
                                       0.41 + 0.02 * math.cos(k / 41.0), 3.0 * math.sin(k / 17.0))

def row(k):
    t, e, eps, p = (float(x) for x in synthrow(k).split())
    return t, [e, eps, math.cos(p), math.sin(p)]

# Times (years) in the range -3 .. -2 Myr: blocks -31 .. -20, first row -3100 kyr;
# the row within a block is (i + 3100) mod 100.
times = [-2999500.0, -2999000.0, -2998700.25, -2997100.5, -2950000.0, -2950333.3,
         -2903600.0, -2902100.75, -2900400.0, -2900100.0, -2000000.0, -2000999.9]
out.append("const std::vector<double> telortimes = {%s};" % ", ".join("%.17g" % t for t in times))
vals = []
for t in times:
    i = math.floor(t / 1000)
    xs, ys = [], [[], [], [], []]
    for kyr in range(i - 3, i + 5):
        tt, v = row(-kyr)
        xs.append(tt * 1000)
        for j in range(4):
            ys[j].append(v[j])
    for j in range(4):
        vals.append(float(BarycentricInterpolator(xs, ys[j])(t)))
out.append("const std::vector<double> telorvalues = {%s};" % ", ".join("%.17g" % v for v in vals))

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
    c = -math.tan(phi) * math.tan(d) if abs(phi) < math.pi / 2 else (-1e300 if phi * d > 0 else 1e300)
    if c >= 1:
        return 0.0
    if c <= -1:
        return S0 * math.sin(phi) * math.sin(d) / rho**2
    h0 = math.acos(c)
    return S0 / (math.pi * rho**2) * (h0 * math.sin(phi) * math.sin(d) + math.cos(phi) * math.cos(d) * math.sin(h0))

def monthrange(m, e, pbh):
    pb = pbh + math.pi
    a = vraimoy(0, e, pb) + (m - 4) * math.radians(30)
    return a, a + math.radians(30), pb

def monthquad(m, e, eps, pbh, phi):
    a, b, pb = monthrange(m, e, pbh)
    f = lambda x: daily(moyvrai(x, e, pb), e, pb, eps, phi)
    return quad(f, a, b, epsrel=1e-9, epsabs=0, limit=200)[0] / (b - a)

def neville(xa, ya, x):
    n = len(xa)
    c, d = list(ya), list(ya)
    ns = min(range(n), key=lambda i: abs(x - xa[i]))
    y = ya[ns]
    ns -= 1
    dy = 0
    for m in range(1, n):
        for i in range(n - m):
            ho, hp = xa[i] - x, xa[i + m] - x
            w = c[i + 1] - d[i]
            den = ho - hp
            c[i], d[i] = ho * w / den, hp * w / den
        if 2 * (ns + 1) < n - m:
            dy = c[ns + 1]
        else:
            dy = d[ns]
            ns -= 1
        y += dy
    return y, dy

def monthromberg(m, e, eps, pbh, phi):
    a, b, pb = monthrange(m, e, pbh)
    f = lambda x: daily(moyvrai(x, e, pb), e, pb, eps, phi)
    s, h = [], []
    hh, it, tot = 1.0, 1, 0.0
    for j in range(1, 21):
        if j == 1:
            tot = 0.5 * (b - a) * (f(a) + f(b))
        else:
            dd = (b - a) / it
            tot = 0.5 * (tot + (b - a) * sum(f(a + (i + 0.5) * dd) for i in range(it)) / it)
            it *= 2
        s.append(tot)
        h.append(hh)
        if j >= 5:
            ss, dss = neville(h[-5:], s[-5:], 0.0)
            if abs(dss) <= 1e-6 * abs(ss):
                return ss / (b - a), 0
        hh /= 4
    return ss / (b - a), 1  # 20 refinements without convergence: the last estimate

t0 = (0.01670236225, 0.4090928042, 1.796256991)
other = (0.05, 0.39, 0.5)
cases = []
for el in (t0, other):
    for lat in (-65.0, -20.0, 0.0, 45.0, 65.0):
        for m in (1, 4, 7, 10, 12):
            cases.append((el, lat, m, monthquad(m, el[0], el[1], el[2], math.radians(lat))))
out.append("// e, obliquity, perihelion, latitude, month, mean W/m2 (quad)")
out.append("const std::vector<std::array<double, 6>> monthquad = {")
for el, lat, m, v in cases:
    out.append("    {%.17g, %.17g, %.17g, %.17g, %d, %.17g}," % (el[0], el[1], el[2], lat, m, v))
out.append("};")
rcases = []
for el in (t0, other):
    for lat in (90.0, 80.0, -85.0):
        for m in (3, 6, 10):
            rcases.append((el, lat, m) + monthromberg(m, el[0], el[1], el[2], math.radians(lat)))
out.append("// the same where a polar edge falls inside the month (Romberg transcription);")
out.append("// the last column is 1 where 20 refinements did not converge")
out.append("const std::vector<std::array<double, 7>> monthromberg = {")
for el, lat, m, v, bad in rcases:
    out.append("    {%.17g, %.17g, %.17g, %.17g, %d, %.17g, %d}," % (el[0], el[1], el[2], lat, m, v, bad))
out.append("};")
with open("insolation_reference.inc", "w") as fh:
    fh.write("// Written by gen_insolation_reference.py; do not edit.\n")
    fh.write("\n".join(out) + "\n")
