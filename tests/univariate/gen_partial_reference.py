# Reference partial correlations of 60 columns by 80 rows for
# tests/univariate/correlation_test.cpp (Partial.SixtyColumns*).
# /usr/bin/python3 with numpy 1.24 and scipy 1.10:
# - independent columns: r = -P_ij / sqrt(P_ii P_jj) with
#   P = numpy.linalg.inv(numpy.corrcoef(a, rowvar=False)), p from
#   scipy.stats.t.sf at M - N degrees of freedom, and beside it the
#   correlation of the residuals of numpy.linalg.lstsq on [1, Z];
# - column 60 = column 1 + 1e-4 column 2: per pair, "singular" when
#   numpy.linalg.matrix_rank says the controls [1, Z] are dependent,
#   "function" when a column of the pair adds no rank to them, else the
#   correlation of the lstsq residuals.
import numpy as np
M, N = 80, 60
def data(dep):
    a = np.zeros((M, N))
    for k in range(1, M+1):
        for j in range(1, N+1):
            v = ((k*7 + j*j*13 + k*j*3) % 101) / 101.0
            a[k-1, j-1] = v + (0.3*a[k-1, j-2] if j > 1 else 0.0)
    if dep:
        a[:, N-1] = a[:, 0] + 1e-4*a[:, 1]
    return a
def pair(a, i, j):
    Z = np.column_stack([np.ones(M)] + [a[:, k-1] for k in range(1, N+1) if k not in (i, j)])
    rz = np.linalg.matrix_rank(Z)
    if rz < Z.shape[1]: return 'singular'
    ex = a[:, i-1] - Z @ np.linalg.lstsq(Z, a[:, i-1], rcond=None)[0]
    ey = a[:, j-1] - Z @ np.linalg.lstsq(Z, a[:, j-1], rcond=None)[0]
    if np.linalg.matrix_rank(np.column_stack([Z, a[:, i-1]])) == rz or np.linalg.matrix_rank(np.column_stack([Z, a[:, j-1]])) == rz: return 'function'
    return np.corrcoef(ex, ey)[0, 1]
a = data(False)
print('rank', np.linalg.matrix_rank(a - a.mean(0)))
P = np.linalg.inv(np.corrcoef(a, rowvar=False))
from scipy import stats
for (i, j) in [(2, 1), (17, 9), (31, 30), (45, 3), (60, 59), (60, 1)]:
    r = -P[i-1, j-1]/np.sqrt(P[i-1, i-1]*P[j-1, j-1]); nu = M - N
    t = r*np.sqrt(nu/(1-r*r)); p = 2*stats.t.sf(abs(t), nu)
    print(i, j, repr(r), repr(p), 'lm:', repr(pair(a, i, j)))
b = data(True)
print('rank dep', np.linalg.matrix_rank(b - b.mean(0)))
for (i, j) in [(2, 1), (60, 1), (60, 2), (60, 5), (5, 1), (7, 3), (40, 2)]:
    print(i, j, repr(pair(b, i, j)))
