#!/usr/bin/python3
# The point alignment thresholds (pointdescriptors_test.cpp) against the
# distribution of the mean resultant length Rbar of m directions drawn
# uniformly at random (Rayleigh's test), m = 2..7.
#   /usr/bin/python3 gen_alignment_thresholds.py     (numpy, scipy)
#
# The resultant length R of m unit vectors in uniformly random directions
# has Kluyver's (1906) distribution
#   P(R <= r) = r int_0^inf J1(r u) J0(u)^m du,
# integrated here on unit pieces up to u = 4000 (the neglected tail is about
# 1e-6 for m = 2 away from Rbar = 1, where its density is unbounded, and far
# smaller above). For m = 2, Rbar = |cos(D/2)| with D uniform, so
# P(Rbar >= c) = 2 acos(c)/pi exactly, which is used there and which the
# integral must match to 1e-5 up to c = 0.95.
# Printed: the upper tail probability at each tabulated threshold, and the
# exact upper 10, 5 and 2.5 per cent points of Rbar, the latter checked
# against a simulation of 10^7 patterns per m.
import math

import numpy as np
from scipy import integrate, optimize, special

THRESHOLDS = {2: (0.988, 0.997, 0.9992), 3: (0.885, 0.941, 0.97), 4: (0.768, 0.847, 0.905),
              5: (0.677, 0.754, 0.816), 6: (0.618, 0.69, 0.753), 7: (0.572, 0.642, 0.702)}
LEVELS = (0.10, 0.05, 0.025)


def kluyvertail(rbar, m, U=4000.0):
    r = rbar * m
    f = lambda u: special.j1(r * u) * special.j0(u) ** m
    s = sum(integrate.quad(f, a, a + 1, epsabs=1e-14, epsrel=1e-12, limit=200)[0] for a in np.arange(0, U, 1.0))
    return 1 - r * s


def uppertail(rbar, m):
    return 2 * math.acos(rbar) / math.pi if m == 2 else kluyvertail(rbar, m)


for c in (0.5, 0.9, 0.95):
    assert abs(kluyvertail(c, 2) - uppertail(c, 2)) < 1e-5

print('// P(Rbar >= t) at the thresholds t1, t2, t3 of m = 2..7')
for m, t in THRESHOLDS.items():
    print('    {%s},' % ', '.join('%.5f' % uppertail(c, m) for c in t))

rng = np.random.default_rng(20240611)
print('// the exact upper 10, 5 and 2.5 per cent points of Rbar (simulated)')
for m in THRESHOLDS:
    crit = [optimize.brentq(lambda c: uppertail(c, m) - a, 0.3, 0.99999, xtol=1e-10) for a in LEVELS]
    rb = np.concatenate([np.abs(np.exp(1j * rng.uniform(0, 2 * math.pi, (10**6, m))).sum(axis=1)) / m
                         for _ in range(10)])
    sim = np.quantile(rb, [1 - a for a in LEVELS])
    for c, s in zip(crit, sim):
        assert abs(c - s) < 5e-4, (m, c, s)
    print('//  m = %d: %s (%s)' % (m, ', '.join('%.4f' % c for c in crit), ', '.join('%.4f' % s for s in sim)))
