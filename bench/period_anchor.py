#!/usr/bin/python3
# Anchor of bench/period_bench.cpp (/usr/bin/python3 bench/period_anchor.py,
# Debian python3-scipy): scipy.signal.lombscargle of the same series, made
# ready the same way (centred, sorted, detrended), at the same 8n
# frequencies k / (8 xdif), n = 5,000 and 10,000; prints the wall and CPU
# time per run and the peak resident memory of the process.
import math
import resource
import time
import numpy as np
from scipy.signal import lombscargle

for n in (5000, 10000):
    i = np.arange(1, n + 1, dtype=float)
    t = i + 0.3 * np.sin(1.7 * i)
    y = np.sin(0.9 * i) + 0.4 * np.sin(7.1 * i * i)
    y = y - y.mean()
    b, a = np.polyfit(t, y, 1)
    y = y - (a + b * t)
    xdif = t.max() - t.min()
    f = np.arange(1, 8 * n + 1) / (8 * xdif)
    t0 = time.perf_counter()
    c0 = time.process_time()
    p = lombscargle(t, y, 2 * math.pi * f, precenter=False, normalize=False) / np.var(y, ddof=1)
    s = time.perf_counter() - t0
    c = time.process_time() - c0
    print("n %d: %.2f s (cpu %.2f s), peak power %.4f, peak RSS %.1f MB" %
          (n, s, c, p.max(), resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024))
