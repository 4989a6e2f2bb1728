#!/usr/bin/python3
"""Reference values for twosample_test.cpp, rankcorr_test.cpp and
normality_test.cpp from SciPy (version printed first), independently of our
code. Each block names the SciPy call; where a routine follows a published
approximation that SciPy does not offer (the small-sample correction of the
two-sample Kolmogorov-Smirnov p, the Lilliefors p polynomial, the
Anderson-Darling p table), the formula is applied here to SciPy's statistic.

Run:  /usr/bin/python3 tests/numlib/gen_stattests_reference.py
"""

import math

import numpy as np
import scipy
from scipy import special, stats

print("// SciPy", scipy.__version__)

X1 = [5.1, 4.9, 6.2, 5.8, 6.0, 5.5, 5.3, 6.1, 4.7, 5.9, 5.6, 5.0]
Y1 = [6.3, 5.8, 7.1, 6.4, 6.9, 5.7, 6.6, 7.0, 6.1, 6.8]
# with ties inside and between the samples
X2 = [1, 2, 2, 3, 3, 3, 4, 5, 5, 7]
Y2 = [2, 3, 3, 4, 5, 5, 6, 6, 7, 8, 8]
# formula data, the same expression in the C++ tests
X3 = [math.sin(1.3 * i) + 0.1 * i for i in range(1, 41)]
Y3 = [1.5 * math.cos(0.7 * i) + 0.5 for i in range(1, 31)]


def f(v):
    return repr(float(v))


print("// ttest_ind_from_stats(ma, sqrt(va), na, mb, sqrt(vb), nb, equal_var=True / False)")
print("// va, vb, ma, mb, na, nb, t pooled, p pooled, t Welch, p Welch")
for va, vb, ma, mb, na, nb in [(2.0, 3.5, 10.0, 11.2, 8, 12), (0.25, 4.0, 5.0, 4.1, 30, 6),
                               (1.0, 1.0, 3.0, 3.0, 5, 9), (100.0, 80.0, 52.0, 47.5, 200, 150),
                               (0.01, 0.5, 1.02, 0.7, 3, 4)]:
    tp, pp = stats.ttest_ind_from_stats(ma, math.sqrt(va), na, mb, math.sqrt(vb), nb, equal_var=True)
    tw, pw = stats.ttest_ind_from_stats(ma, math.sqrt(va), na, mb, math.sqrt(vb), nb, equal_var=False)
    print("    {%s, %s, %s, %s, %d, %d, %s, %s, %s, %s}," % (f(va), f(vb), f(ma), f(mb), na, nb, f(tp), f(pp), f(tw), f(pw)))


def ks_part_p(d, na, nb):
    en = math.sqrt(na * nb / (na + nb))
    return special.kolmogorov((en + 0.12 + 0.11 / en) * d)


print("\n// D = ks_2samp(x, y).statistic; p = scipy.special.kolmogorov((en + 0.12 + 0.11/en) D)")
for name, x, y in [("X1,Y1", X1, Y1), ("X2,Y2", X2, Y2), ("X3,Y3", X3, Y3)]:
    d = stats.ks_2samp(x, y).statistic
    print("    // %s: %s, %s" % (name, f(d), f(ks_part_p(d, len(x), len(y)))))


def part_sigma(z):
    z = sorted(z)
    n = len(z)
    r25, r75 = int(math.floor(n * 0.25)), int(math.floor(n * 0.75))
    q1 = (z[r25 - 1] + z[r25]) / 2
    q3 = (z[r75 - 1] + z[r75 - 2]) / 2
    return (q3 - q1) / 2


print("\n// epps_singleton_2samp(x, y, t=(0.4 k, 0.8 k)), k = sigma_scipy / sigma_ours so that")
print("// t/sigma_scipy equals our 0.4/sigma and 0.8/sigma (sigma_scipy from np.percentile)")
for name, x, y in [("X1,Y1", X1, Y1), ("X2,Y2", X2, Y2), ("X3,Y3", X3, Y3), ("Y1,X1", Y1, X1)]:
    z = np.concatenate((x, y))
    ss = np.subtract(*np.percentile(z, [75, 25])) / 2
    k = ss / part_sigma(z)
    r = stats.epps_singleton_2samp(x, y, t=(0.4 * k, 0.8 * k))
    print("    // %s: %s, %s" % (name, f(r.statistic), f(r.pvalue)))

print("\n// Kendall tau-b on 20,000 formula pairs (the benchmark's): stats.kendalltau")
n = 20000
bx = [math.floor(1000 * math.sin(0.37 * i)) / 10 for i in range(1, n + 1)]
by = [math.floor(800 * math.sin(0.37 * i + 0.3) + 200 * math.cos(1.1 * i)) / 10 for i in range(1, n + 1)]
print("    //", f(stats.kendalltau(bx, by).statistic))

Z = [2.1, 3.4, 1.9, 5.6, 4.4, 3.3, 2.8, 3.9, 4.1, 3.0, 2.2, 6.8, 3.5, 2.9, 4.0, 3.7, 1.2, 3.6, 4.8, 3.1]
W = [math.exp(0.05 * i) for i in range(1, 61)]
print("\n// jarque_bera(x): statistic, p")
for name, x in [("Z", Z), ("W", W), ("X3", X3)]:
    r = stats.jarque_bera(x)
    print("    // %s: %s, %s" % (name, f(r.statistic), f(r.pvalue)))

B0, B1, B2 = 0.37872256037043, 1.3074818507879, 0.08861783849346
C = [-0.37782822932809, 1.67819837908004, -3.02959249450445, 2.80015798142101, -1.39874347510845,
     0.40466213484419, -0.06353440854207, 0.00287462087623, 0.0006965001311, -0.00011872227037, 5.75586834e-6]


def lillie_p(d, n):
    a = (-(B1 + n) + math.sqrt((B1 + n) ** 2 - 4 * B2 * (B0 - 1 / d ** 2))) / (2 * B2)
    p = sum(c * a ** i for i, c in enumerate(C))
    return 1e-4 if p < 0 else min(p, 1.0)


print("\n// D = kstest(x, 'norm', args=(mean(x), std(x, ddof=1))).statistic; p: Molin-Abdi polynomial of D")
for name, x in [("Z", Z), ("W", W), ("X3", X3)]:
    d = stats.kstest(x, "norm", args=(np.mean(x), np.std(x, ddof=1))).statistic
    print("    // %s: %s, %s" % (name, f(d), f(lillie_p(d, len(x)))))


def ad_p(a2, n):
    a = a2 * (1 + 0.75 / n + 2.25 / n ** 2)
    if a > 100:
        return 0.0
    if a >= 0.6:
        return math.exp(1.2937 - 5.709 * a + 0.0186 * a * a)
    if a > 0.34:
        return math.exp(0.9177 - 4.279 * a - 1.38 * a * a)
    if a > 0.2:
        return 1 - math.exp(-8.318 + 42.796 * a - 59.938 * a * a)
    return 1 - math.exp(-13.436 + 101.14 * a - 223.73 * a * a)


print("\n// A2 = anderson(x, 'norm').statistic (std with ddof=1); p: D'Agostino-Stephens table on A*2")
for name, x in [("Z", Z), ("W", W), ("X3", X3)]:
    a2 = stats.anderson(x, "norm").statistic
    print("    // %s: %s, %s" % (name, f(a2), f(ad_p(a2, len(x)))))

print("\n// Exact Spearman permutation p with ties, by exact rational arithmetic over all")
print("// n! pairings of the midranks (scipy.stats.rankdata): share with r^2 >= r_obs^2")
from fractions import Fraction
from itertools import permutations


def exact_spearman(x, y):
    rx = [Fraction(v) for v in stats.rankdata(x)]
    ry = [Fraction(v) for v in stats.rankdata(y)]
    n = len(x)
    mx, my = sum(rx) / n, sum(ry) / n

    def r2(a, b):
        sab = sum((p - mx) * (q - my) for p, q in zip(a, b))
        return sab * sab / (sum((p - mx) ** 2 for p in a) * sum((q - my) ** 2 for q in b))

    obs = r2(rx, ry)
    count = sum(1 for perm in permutations(ry) if r2(rx, perm) >= obs)
    return Fraction(count, math.factorial(n))


for x, y in [([1, 2, 2, 3, 4, 4, 5], [2, 1, 3, 3, 5, 4, 4]), ([1, 1, 2], [1, 1, 2]),
             ([3, 1, 4, 1, 5, 9, 2, 6], [2, 7, 1, 8, 2, 8, 1, 8])]:
    q = exact_spearman(x, y)
    print("    // %s %s: %d/%d = %s" % (x, y, q.numerator, q.denominator, f(q)))

print("\n// Null tail of Jarque-Bera at n = 20 by simulation (numpy default_rng(1), 20,000 samples)")
rng = np.random.default_rng(1)
xs = rng.standard_normal((20000, 20))
jbs = 20 / 6 * (stats.skew(xs, axis=1) ** 2 + stats.kurtosis(xs, axis=1) ** 2 / 4)
print("    // P(JB >= %s) = %s" % (f(stats.jarque_bera(Z).statistic), f((jbs >= stats.jarque_bera(Z).statistic).mean())))
