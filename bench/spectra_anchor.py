#!/usr/bin/python3
# Anchor of bench/spectra_bench.cpp (/usr/bin/python3 bench/spectra_anchor.py,
# Debian python3-numpy and python3-scipy): the spectrogram of the same
# 20,000-value series with a window of 256 padded to 1,024, (a) the five
# eigenspectra of the DPSS tapers of time-bandwidth 3 at every position
# (without adaptive weighting, so less work than ours) and (b) with the Hann
# window; one batched FFT per block of positions. Prints the wall time per
# run and the peak resident memory.
import resource
import time
import numpy as np
from scipy.signal import windows

N, w = 20000, 256
i = np.arange(1, N + 1, dtype=float)
v = np.sin(0.00002 * i * i) + 0.3 * np.sin(2.1 * i)
v = v - np.polyval(np.polyfit(i, v, 1), i)
h = w // 2
pad = np.concatenate([np.zeros(h), v, np.zeros(w)])
# position p (1-based) takes samples p - h + 1 .. p - h + w
segs = np.lib.stride_tricks.sliding_window_view(pad, w)[1:N + 1]

def run(tapers):
    out = np.empty((N, 2 * w))
    for b in range(0, N, 1000):
        s = segs[b:b + 1000]
        acc = np.zeros((len(s), 2 * w))
        for t in tapers:
            acc += np.abs(np.fft.fft(s * t, 4 * w, axis=1)[:, :2 * w]) ** 2
        out[b:b + 1000] = acc / len(tapers)
    return out

for name, tapers in (("multitaper 5", windows.dpss(w, 3.0, 5) * np.sqrt(w)),
                     ("hanning", [windows.hann(w, sym=True)])):
    t0 = time.perf_counter()
    out = run(tapers)
    print("%s: %.2f s, peak RSS %.1f MB" % (name, time.perf_counter() - t0,
                                             resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024))
