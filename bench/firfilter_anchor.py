#!/usr/bin/python3
# Anchor of firfilter_bench.cpp: scipy.signal.remez at 255 taps with the
# bands of the benchmark, and the response numpy.abs(numpy.fft.fft(h, 8192)).
# Run with Debian's python3-scipy: /usr/bin/python3 firfilter_anchor.py
import timeit
import numpy as np
from scipy.signal import remez

CASES = {
    "lowpass": ([0, 0.1, 0.12, 0.5], [1, 0], [1, 5]),
    "bandpass": ([0, 0.065, 0.09, 0.21, 0.235, 0.5], [0, 1, 0], [5, 1, 5]),
}
for name, (b, d, w) in CASES.items():
    def run():
        h = remez(255, b, d, weight=w, fs=1, grid_density=16, maxiter=80)
        return np.abs(np.fft.fft(h, 8192))[:4096]
    reps = 50
    t = min(timeit.repeat(run, number=reps, repeat=5)) / reps
    print(f"{name}: {t * 1e3:.2f} ms")
