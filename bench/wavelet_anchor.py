#!/usr/bin/python3
# Anchor of bench/wavelet_bench.cpp (/usr/bin/python3 bench/wavelet_anchor.py,
# Debian python3-numpy): the Morlet transform of Torrence and Compo of the
# same series, N = 32,767, 207 scales from 2 samples, 16 per octave, padded
# to 65,536, and its power; prints the wall time per run and the peak
# resident memory.
import resource
import time
import numpy as np

N, J, npad = 32767, 207, 65536
i = np.arange(1, N + 1, dtype=float)
y = np.sin(0.05 * i) + 0.3 * np.sin(1.7 * i * i)
y = y - np.polyval(np.polyfit(i, y, 1), i)
k = np.zeros(npad)
k[1:npad // 2 + 1] = 2 * np.pi * np.arange(1, npad // 2 + 1) / npad
k[npad // 2 + 1:] = -k[1:npad // 2][::-1]
t0 = time.perf_counter()
xpad = np.zeros(npad)
xpad[:N] = y - y.mean()
f = np.fft.fft(xpad)
power = np.empty((J, N))
for j in range(J):
    s = 2 * 2 ** (j / 16)
    psi = np.where(k >= 0, np.sqrt(2 * np.pi * s) * np.pi ** -0.25 * np.exp(-(s * k - 6) ** 2 / 2), 0)
    w = np.fft.ifft(f * psi)[:N]
    power[j] = np.abs(w) ** 2
print("N %d: %.2f s, peak RSS %.1f MB" % (N, time.perf_counter() - t0,
                                        resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024))
