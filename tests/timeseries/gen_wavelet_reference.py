#!/usr/bin/python3
# Writes wavelet_reference.inc: the continuous wavelet transform of Torrence
# and Compo (1998) in NumPy, with the wavenumbers of our transform (the
# Nyquist point counted positive, Morlet's Gaussian value kept at k = 0, DOG
# on the negative wavenumbers too), for the four bases of the window, and the
# significance levels with SciPy's chi-square quantile; and R's Rwave::cwt
# (r-cran-rwave 2.6) of the same series. Debian 12: python3-numpy 1.24,
# python3-scipy 1.10, R 4.2. Run from this folder:
# /usr/bin/python3 gen_wavelet_reference.py
import math
import subprocess
import numpy as np
from scipy.special import gamma
from scipy.stats import chi2

out = []

def arr(name, v):
    out.append("const std::vector<double> %s = {%s};" % (name, ", ".join("%.17g" % x for x in np.ravel(v))))

n = 40
t = np.arange(1, n + 1)
x = np.sin(2 * np.pi * t / 9.5) + 0.4 * np.cos(0.37 * t * t) + 0.05 * t
arr("wavex", x)
npad = 128
dt = 1.0
s0, dj, J = 2.0, 0.0625, 48
xpad = np.zeros(npad)
xpad[:n] = x - x.mean()
k = np.zeros(npad)
k[1:npad // 2 + 1] = 2 * np.pi * np.arange(1, npad // 2 + 1) / (npad * dt)
k[npad // 2 + 1:] = -k[1:npad // 2][::-1]

def daughter(mother, param, s):
    norm = np.sqrt(2 * np.pi * s / dt)
    pos = np.arange(npad) <= npad // 2
    if mother == 0:
        return np.where(pos, norm * np.pi ** -0.25 * np.exp(-(s * k - param) ** 2 / 2), 0), \
            4 * np.pi / (param + np.sqrt(2 + param ** 2))
    if mother == 1:
        m = int(param)
        return np.where(pos, norm * 2 ** m / np.sqrt(m * math.factorial(2 * m - 1)) * (s * k) ** m * np.exp(-s * k), 0), \
            4 * np.pi / (2 * m + 1)
    m = int(param)
    return norm / np.sqrt(gamma(m + 0.5)) * (s * k) ** m * np.exp(-(s * k) ** 2 / 2), 2 * np.pi * np.sqrt(2 / (2 * m + 1))

for name, mother, param in (("morlet", 0, 6.0), ("paul4", 1, 4.0), ("dog2", 2, 2.0), ("dog6", 2, 6.0)):
    re = np.zeros((J, n))
    im = np.zeros((J, n))
    periods = []
    for j in range(J):
        s = s0 * 2 ** (j * dj)
        psi, f = daughter(mother, param, s)
        W0 = np.fft.ifft(np.fft.fft(xpad) * psi)[:n]
        W = 2 * np.conj(W0)
        re[j] = W.real
        im[j] = W.imag
        periods.append(s * f)
    # Scales 1, 17, 33, 48 (1-based), every time.
    for j in (1, 17, 33, 48):
        arr("wave_%s_re%d" % (name, j), re[j - 1])
        arr("wave_%s_im%d" % (name, j), im[j - 1])
    arr("wave_%s_period" % name, periods)
    # Levels with lag 0.72: variance with divisor n.
    var = np.var(x)
    lag = 0.72
    dof = 1 if mother == 2 else 2
    theor = var * (1 - lag ** 2) / (1 - 2 * lag * np.cos(2 * np.pi * dt / np.array(periods)) + lag ** 2)
    arr("wave_%s_signif" % name, theor * chi2.ppf(0.95, dof) / dof)

# Rwave's Morlet transform with w0 = 2 pi of the centred series padded to 128,
# 3 octaves of 16 voices (scales 2^(1 + v/16), ours with s0 = 2, dj = 1/16),
# at scales 13, 17, 33 and 48.
code = ("suppressMessages(library(Rwave)); x <- c(%s); x <- x - mean(x);"
        "w <- cwt(c(x, rep(0, 88)), 3, 16, w0 = 2 * pi, twoD = TRUE, plot = FALSE);"
        "for (j in c(13, 17, 33, 48)) cat(sprintf('%%.17g', Re(w[1:40, j])), sprintf('%%.17g', Im(w[1:40, j])), '\\n')"
        % ", ".join("%.17g" % v for v in x))
lines = subprocess.run(["Rscript", "-e", code], capture_output=True, text=True, check=True).stdout.strip().split("\n")
for j, line in zip((13, 17, 33, 48), lines):
    v = [float(a) for a in line.split()]
    arr("rwave_re%d" % j, v[:40])
    arr("rwave_im%d" % j, v[40:])

with open("wavelet_reference.inc", "w") as f:
    f.write("// Written by gen_wavelet_reference.py; do not edit.\n")
    f.write("\n".join(out) + "\n")
