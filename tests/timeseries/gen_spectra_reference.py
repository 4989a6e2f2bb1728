#!/usr/bin/python3
# Writes spectra_reference.inc: reference values for the multitaper window's
# periodograms, the spectrogram, the Walsh transform and the smoothers, from
# SciPy/NumPy (Debian 12: python3-scipy 1.10, python3-numpy 1.24) and R 4.2
# with zoo (r-cran-zoo). Run from this folder: /usr/bin/python3 gen_spectra_reference.py
import subprocess
import numpy as np
from scipy.signal import windows, savgol_coeffs
from scipy.linalg import hadamard

out = []

def arr(name, v, fmt="%.17g"):
    v = np.ravel(v)
    out.append("const std::vector<double> %s = {%s};" % (name, ", ".join(fmt % x for x in v)))

# The multitaper window's series: 20 values, least-squares line removed.
x20 = np.array([2.1, 3.4, 1.9, 0.7, 2.8, 3.9, 1.2, 0.9, 3.1, 2.6, 1.7, 0.4, 2.2, 3.3, 1.1, 0.8, 2.9, 3.6, 1.5, 0.6])
n = len(x20)
t = np.arange(1, n + 1)
b = np.polyfit(t, x20, 1)
d = x20 - np.polyval(b, t)
d = d - d.mean()
arr("mtseries20", x20)
# The split-cosine taper, 5%, of the window (l = trunc(18 * 0.05) = 0: only the
# ends are 0), times the centred series; the simple periodogram is the
# squared modulus of its transform padded to L = 64, over n^2. This equals
# R's spec.pgram(w, taper = 0, pad = L/n - 1, fast = FALSE, detrend = FALSE,
# demean = FALSE)$spec / n at the frequencies 1/L .. 1/2.
taper = np.ones(n)
taper[0] = 0
taper[-1] = 0
w = taper * d
L = 64
P = np.abs(np.fft.rfft(w, L)) ** 2 / n ** 2
arr("mtsimple20", P)
# The tapers of 7 points (the shortest series the window takes), K = 5.
arr("dpss7", windows.dpss(7, 3.0, 5) * np.sqrt(7))

# Spectrogram weights, symmetric.
arr("hann16", windows.hann(16, sym=True))
arr("hamming16", windows.hamming(16, sym=True))
arr("blackmanharris16", windows.blackmanharris(16, sym=True))
# The power of a 40-value series (a chirp plus a step), window 32 Hanning, at
# positions 1, 20 and 40 (1-based), with zeros beyond the series.
N = 40
i = np.arange(1, N + 1)
s = np.sin(0.02 * i * i) + (i > 25)
bt = np.polyfit(i, s, 1)
s = s - np.polyval(bt, i)
arr("stftseries40", np.sin(0.02 * i * i) + (i > 25))
wlen = 32
h = wlen // 2
c = windows.hann(wlen, sym=True)
for pos in (1, 20, 40):
    seg = np.array([s[pos - h + j - 1] if 1 <= pos - h + j <= N else 0.0 for j in range(1, wlen + 1)])
    pw = np.abs(np.fft.fft(seg * c, 4 * wlen)[: 2 * wlen]) ** 2 / (8 * wlen) ** 2
    arr("stftpower40_%d" % pos, pw)

# Walsh: the rows of the Hadamard matrix sorted by their number of sign
# changes (sequency order), Y = H X / L, for 13 values padded to 16.
bits = np.array([1, 0, 0, 1, 1, 1, 0, 1, 0, 0, 1, 0, 1])
L = 16
X = np.zeros(L)
X[: len(bits)] = 2 * bits - 1
H = hadamard(L)
order = np.argsort([np.sum(r[1:] != r[:-1]) for r in H], kind="stable")
Y = H[order] @ X / L
pw = [Y[0] ** 2] + [Y[2 * k - 1] ** 2 + Y[2 * k] ** 2 for k in range(1, L // 2)] + [Y[L - 1] ** 2]
arr("walshbits13", bits)
arr("walshpower13", pw)

# Smoothers: a series of 12 with the fifth missing (NaN here).
xs = np.array([3.1, 4.7, 2.2, 5.9, np.nan, 6.3, 4.4, 8.1, 7.2, 6.6, 9.4, 8.8])
arr("smoothx", np.where(np.isnan(xs), 2147483647.0, xs))
def rscript(code):
    return np.array([float(v) for v in subprocess.run(["Rscript", "-e", code], capture_output=True, text=True,
                                                     check=True).stdout.split()])
rx = "x <- c(3.1, 4.7, 2.2, 5.9, NA, 6.3, 4.4, 8.1, 7.2, 6.6, 9.4, 8.8);"
# zoo::rollapply with partial windows at the ends; na.rm leaves the gap out;
# the missing position's own output is missing.
for w in (3, 5):
    for fn in ("mean", "median"):
        r = rscript("suppressMessages(library(zoo));" + rx +
                    "y <- rollapply(x, %d, function(v) %s(v, na.rm = TRUE), partial = TRUE, align = 'center');"
                    "y[is.na(x)] <- 2147483647; cat(sprintf('%%.17g', y))" % (w, fn))
        arr("smooth%s%d" % (fn, w), r)
# AR1 without the gap (R's recursive filter does not skip missing values):
# the 11 known values as one series.
r = rscript("x <- c(3.1, 4.7, 2.2, 5.9, 6.3, 4.4, 8.1, 7.2, 6.6, 9.4, 8.8); a <- 0.7;"
            "y <- c(x[1], stats::filter((1 - a) * x[-1], a, 'recursive', init = x[1]));"
            "cat(sprintf('%.17g', y))")
arr("smoothar1", r)
# Savitzky-Golay interior weights.
for npnt, M in ((5, 2), (7, 2), (7, 4), (9, 4)):
    arr("savgol%d_%d" % (npnt, M), savgol_coeffs(npnt, M))
# The definitions, scripted: Gaussian (sigma = (h + 1)/5) and Savitzky-Golay
# renormalised over the known inputs; non-local means.
def window(x, weights, h):
    y = x.copy()
    for i in range(len(x)):
        if np.isnan(x[i]):
            continue
        s = ws = 0.0
        for k in range(-h, h + 1):
            j = i + k
            if 0 <= j < len(x) and not np.isnan(x[j]):
                s += weights[k + h] * x[j]
                ws += weights[k + h]
        y[i] = s / ws
    return y
def miss(y):
    return np.where(np.isnan(y), 2147483647.0, y)
h = 3
g = np.exp(-np.arange(-h, h + 1) ** 2 / (2 * ((h + 1) / 5) ** 2))
arr("smoothgauss7", miss(window(xs, g, h)))
arr("smoothsg7_2", miss(window(xs, savgol_coeffs(7, 2), 3)))
arr("smoothsg5_4", miss(window(xs, savgol_coeffs(5, 4), 2)))
def nlm(x, w, lam):
    n = len(x)
    P = (w - 1) // 2
    D = n // 2
    y = x.copy()
    for j in range(P + 2, n - P + 1):  # 1-based positions
        if np.isnan(x[j - 1]):
            continue
        num = den = 0.0
        for c in range(-D, D + 1):
            l = j + c
            if l < 2 or l > n or np.isnan(x[l - 1]):
                continue
            d = 0.0
            for k in range(j - P, j + P + 1):
                kk = k + c
                if 1 <= kk <= n and not np.isnan(x[k - 1]) and not np.isnan(x[kk - 1]):
                    d += (x[k - 1] - x[kk - 1]) ** 2
            u = np.exp(-d / (2 * (2 * P + 1) * lam * lam))
            num += u * x[l - 1]
            den += u
        y[j - 1] = num / (den + 1e-40)
    return y
arr("smoothnlm3", miss(nlm(xs, 3, 0.72)))
arr("smoothnlm5", miss(nlm(xs, 5, 1.5)))

with open("spectra_reference.inc", "w") as f:
    f.write("// Written by gen_spectra_reference.py; do not edit.\n")
    f.write("\n".join(out) + "\n")
