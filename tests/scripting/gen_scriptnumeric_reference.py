# Reference values for tests/scripting/scriptnumeric_test.cpp (SciPy, NumPy).
# Run: /usr/bin/python3 tests/scripting/gen_scriptnumeric_reference.py
# and paste what it prints into the test.
import numpy as np
from scipy import special, stats

np.set_printoptions(precision=17)

# skew and kurtosis: the bias-corrected sample coefficients
x = np.array([2.1, 3.5, 1.2, 8.4, 5.0, 4.4, 2.2, 9.9])
print("stats.skew(x, bias=False) =", repr(stats.skew(x, bias=False)))
print("stats.kurtosis(x, bias=False) =", repr(stats.kurtosis(x, bias=False)))

# fresnel: scipy.special.fresnel(x) gives (S, C)
for v in [0.5, 1.0, 1.4, 2.0, -0.7, 10.0]:
    s, c = special.fresnel(v)
    print("special.fresnel(%r) = (%r, %r)" % (v, s, c))

# cov with missing values, transcribed from the rule: column means over every
# known value, each product sum over the rows complete for its pair, divided
# by their count less one (NaN stands for the missing value here)
nan = np.nan
X = np.array([[1, 2, 3.5],
              [2, nan, 4],
              [4, 5, nan],
              [3, 3, 2],
              [6, 2, 0],
              [nan, 7, 1]])
means = np.nanmean(X, axis=0)
n = X.shape[1]
C = np.empty((n, n))
for i in range(n):
    for j in range(n):
        ok = ~np.isnan(X[:, i]) & ~np.isnan(X[:, j])
        C[i, j] = np.sum((X[ok, i] - means[i]) * (X[ok, j] - means[j])) / (ok.sum() - 1)
print("cov with missing by rows =", [repr(v) for v in C.ravel()])

# Kolmogorov-Smirnov: the two-sided 1 % critical value of D for n draws
for n in [400]:
    print("stats.kstwo.ppf(0.99, %d) =" % n, repr(stats.kstwo.ppf(0.99, n)))
