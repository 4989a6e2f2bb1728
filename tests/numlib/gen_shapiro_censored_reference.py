"""Shapiro-Wilk W and p for right-censored data by Royston's algorithm AS R94
(Royston 1995, Applied Statistics 44:547-551, the SWILK subroutine with
N1 < N), transcribed independently from the published Fortran: Blom scores
with Royston's polynomial corrections for the coefficients, W over the first
N1 order statistics, and the censoring adjustment of the null mean and
spread through the 90, 95 and 99% points. Normal quantiles and tails come
from Python's statistics.NormalDist (exact to double rounding; AS R94 used
AS 111 / AS 241).

Run: python3 tests/numlib/gen_shapiro_censored_reference.py
Prints W and p for the data of rankcorr_test.cpp's censored case.
"""
import math
from statistics import NormalDist

N01 = NormalDist()

C1 = [0.0, 0.221157, -0.147981, -2.07119, 4.434685, -2.706056]
C2 = [0.0, 0.042981, -0.293762, -1.752461, 5.682633, -3.582633]
C3 = [0.544, -0.39978, 0.025054, -6.714e-4]
C4 = [1.3822, -0.77857, 0.062767, -0.0020322]
C5 = [-1.5861, -0.31082, -0.083751, 0.0038915]
C6 = [-0.4803, -0.082676, 0.0030302]
C7 = [0.164, 0.533]
C8 = [0.1736, 0.315]
C9 = [0.256, -0.00635]
G = [-2.273, 0.459]
Z90, Z95, Z99, ZM, ZSS, BF1, XX90, XX95 = 1.2816, 1.6449, 2.3263, 1.7509, 0.56268, 0.8378, 0.556, 0.622


def poly(c, x):
    r = 0.0
    for coef in reversed(c):
        r = r * x + coef
    return r


def coefficients(n):
    nn2 = n // 2
    if n == 3:
        return [math.sqrt(0.5)]
    m = [-N01.inv_cdf((i - 0.375) / (n + 0.25)) for i in range(1, nn2 + 1)]
    summ2 = 2.0 * sum(v * v for v in m)
    ssumm2 = math.sqrt(summ2)
    rsn = 1.0 / math.sqrt(n)
    a1 = poly(C1, rsn) + m[0] / ssumm2  # m here is the upper-tail score
    a = [0.0] * nn2
    a[0] = a1
    if n > 5:
        a2 = m[1] / ssumm2 + poly(C2, rsn)
        fac = math.sqrt((summ2 - 2 * m[0] ** 2 - 2 * m[1] ** 2) / (1 - 2 * a1 ** 2 - 2 * a2 ** 2))
        a[1] = a2
        first = 2
    else:
        fac = math.sqrt((summ2 - 2 * m[0] ** 2) / (1 - 2 * a1 ** 2))
        first = 1
    for i in range(first, nn2):
        a[i] = m[i] / fac
    return a


def swilk(x, n1):
    """x: all n values sorted ascending (the last n - n1 are censored)."""
    n = len(x)
    a = coefficients(n)
    # Antisymmetric weights of the order statistics: -a for the lower half,
    # +a for the upper half, 0 for the middle one of an odd n.
    weight = []
    for i in range(n):
        j = n - 1 - i
        weight.append(0.0 if i == j else (-a[i] if i < j else a[j]))
    xs = x[:n1]
    ws = weight[:n1]
    rng = xs[-1] - xs[0]
    u = [v / rng for v in xs]
    mu, mw = sum(u) / n1, sum(ws) / n1
    ssx = sum((v - mu) ** 2 for v in u)
    ssa = sum((v - mw) ** 2 for v in ws)
    sax = sum((p - mw) * (q - mu) for p, q in zip(ws, u))
    root = math.sqrt(ssa * ssx)
    w1 = (root - sax) * (root + sax) / (ssa * ssx)
    w = 1.0 - w1
    y = math.log(w1)
    xx = math.log(n)
    if n <= 11:
        gamma = poly(G, n)
        y = -math.log(gamma - y)
        mean, sd = poly(C3, n), math.exp(poly(C4, n))
    else:
        mean, sd = poly(C5, xx), math.exp(poly(C6, xx))
    ncens = n - n1
    if ncens > 0:
        delta = ncens / n
        ld = -math.log(delta)
        bf = 1.0 + xx * BF1
        z90f = Z90 + bf * poly(C7, XX90 ** xx) ** ld
        z95f = Z95 + bf * poly(C8, XX95 ** xx) ** ld
        z99f = Z99 + bf * poly(C9, xx) ** ld
        zfm = (z90f + z95f + z99f) / 3.0
        zsd = (Z90 * (z90f - zfm) + Z95 * (z95f - zfm) + Z99 * (z99f - zfm)) / ZSS
        zbar = zfm - zsd * ZM
        mean += zbar * sd
        sd *= zsd
    p = 1.0 - NormalDist(mean, sd).cdf(y)
    return w, p


if __name__ == "__main__":
    # rankcorr_test.cpp, CensoredSample: sin(1.7 i) + 0.05 i, i = 1..30,
    # sorted, the largest 5 censored.
    x = sorted(math.sin(1.7 * i) + 0.05 * i for i in range(1, 31))
    w, p = swilk(x, 25)
    print(f"n=30 n1=25: W = {w:.17g}, p = {p:.17g}")
    # The same data uncensored, checked against R's shapiro.test(x).
    w, p = swilk(x, 30)
    print(f"n=30 n1=30: W = {w:.17g}, p = {p:.17g}")
