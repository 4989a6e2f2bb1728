#!/usr/bin/python3
# Anchor of bench/levenberg_bench.cpp (/usr/bin/python3 bench/levenberg_anchor.py,
# Debian python3-scipy): SciPy's leastsq (MINPACK's lmdif) fitting the Hill
# model to 10,000 points from (9.5, 2.5, 2, 1.2) with ftol = xtol = gtol =
# epsfcn = 1e-14, factor = 100, maxfev = 500; prints the wall and CPU time per fit.
import time
import numpy as np
from scipy.optimize import leastsq

rng = np.random.default_rng(1)
m = 10000
x = np.linspace(0.1, 10, m)
y = 1 + 9 / ((3 / x)**2.5 + 1) + 0.3 * rng.standard_normal(m)
f = lambda p: y - (p[3] + (p[0] - p[3]) / ((p[1] / x)**p[2] + 1))
reps = 100
t0 = time.perf_counter()
c0 = time.process_time()
for _ in range(reps):
    p, cov, info, mesg, ier = leastsq(f, [9.5, 2.5, 2, 1.2], full_output=True, ftol=1e-14, xtol=1e-14,
                                      gtol=1e-14, epsfcn=1e-14, factor=100, maxfev=500)
t = (time.perf_counter() - t0) / reps
c = (time.process_time() - c0) / reps
print("per fit %.3f ms (cpu %.3f ms), nfev %d, ier %d, par %s" % (1000 * t, 1000 * c, info["nfev"], ier, p))
