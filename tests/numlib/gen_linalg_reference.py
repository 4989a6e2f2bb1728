#!/usr/bin/python3
"""Prints the reference values pasted into the linear-algebra tests
(eigen_test.cpp, svd_test.cpp, linsolve_test.cpp, matrixutil_test.cpp).

Run with Debian's python3 (NumPy 1.24, SciPy 1.10). The R values quoted in the
tests come from R 4.2 with the calls written beside them.
"""
import numpy as np
import scipy.linalg as sl
from scipy.spatial import ConvexHull

np.set_printoptions(precision=17, linewidth=200)


def signrule(u, vt):
    """The sign normalisation of sortsingular, applied to NumPy's factors."""
    m, n = u.shape[0], vt.shape[0]
    for k in range(n):
        if (u[:, k] < 0).sum() + (vt[k, :] < 0).sum() > (m + n) // 2:
            u[:, k] *= -1
            vt[k, :] *= -1
    return u, vt


H = sl.hilbert(10)
print("Hilbert10 eigvalsh", repr(np.linalg.eigvalsh(H)[::-1]))
print("Hilbert10 singular values", repr(np.linalg.svd(H, compute_uv=False)))

S = np.array([[4., 1, -2, 2], [1, 2, 0, 1], [-2, 0, 3, -2], [2, 1, -2, -1]])
w, v = np.linalg.eigh(S)
print("Symmetric4", repr(w[::-1]), repr(v[:, ::-1]))
print("Repeated", repr(np.linalg.eigvalsh(np.array([[2., 1, 1], [1, 2, 1], [1, 1, 2]]))[::-1]))

for name, A in [("Tall5x3", [[1, 2, 3], [4, 5, 6], [7, 8, 9], [10, 11, 12.5], [-1, 0, 2]]),
                ("RankDeficient", [[1, 2, 3], [2, 4, 6], [1, 0, 1], [3, 4, 7]]),
                ("Negative", [[-1, -2], [-3, -4], [-5, -7]]),
                ("Wide2x3", [[1, 2, 3], [4, 5, 6]])]:
    print(name, repr(np.linalg.svd(np.array(A, float), compute_uv=False)))

A = np.array([[1., 2, 3], [4, 5, 6], [7, 8, 9.5], [-1, 0, 2]])
u, s, vt = np.linalg.svd(A, full_matrices=False)
u, vt = signrule(u, vt)
print("Sign rule 4x3", repr(s), repr(u), repr(vt.T))

print("lstsq", np.linalg.lstsq(np.array([[1., 0], [1, 1], [1, 2], [1, 3]]), [1, 3, 4, 8], rcond=None)[0])

M = np.array([[2., 1, -1], [-3, -1, 2], [-2, 1, 2]])
B = np.array([[8., 1], [-11, 0], [-3, 2]])
print("solve", repr(np.linalg.solve(M, B)), "inv", repr(np.linalg.inv(M)), "det", np.linalg.det(M))
print("det Pi4", np.linalg.det(np.array([[3., 1, 4, 1], [5, 9, 2, 6], [5, 3, 5, 8], [9, 7, 9, 3]])))
P = np.array([[1., 2, 3], [4, 5, 6], [7, 8, 9]])
print("pinv", repr(np.linalg.pinv(P)), "rank", np.linalg.matrix_rank(P))

# Varimax optimum of L0 rotated by 30 degrees, by direct maximisation of the
# Kaiser-normalised criterion over the angle.
L0 = np.array([[.8, 0], [.7, 0], [.75, .1], [0, .8], [.1, .75], [0, .7]])
t = np.radians(30)
L = L0 @ np.array([[np.cos(t), -np.sin(t)], [np.sin(t), np.cos(t)]])
X = L / np.sqrt((L ** 2).sum(1))[:, None]


def criterion(th):
    Z = (X @ np.array([[np.cos(th), np.sin(th)], [-np.sin(th), np.cos(th)]])) ** 2
    return (Z ** 2).sum() - (Z.sum(0) ** 2).sum() / len(Z)


grid = np.radians(np.linspace(28, 32, 40001))
print("varimax optimum (degrees)", np.degrees(grid[np.argmax([criterion(g) for g in grid])]))

x = np.array([0.3, 2.1, 1.7, -0.8, 0.9, 3.0, 2.2, -1.1, 0.4, 1.5, 2.8, 0.0])
y = np.array([-0.5, 0.2, 2.9, 1.4, 1.0, 1.6, -1.2, -0.3, 2.4, 0.8, 2.7, 3.1])
h = ConvexHull(np.c_[x, y])
print("hull (ccw)", list(zip(x[h.vertices], y[h.vertices])))

Q = np.array([[1., 2, 0.5], [2, 1, 1], [3, 4, 2], [4, 3, 1.5], [5, 6, 4], [0, 1, 0.2]])
w, v = np.linalg.eigh(np.cov(Q.T))
print("principal 3d", repr(Q @ v[:, ::-1]))
