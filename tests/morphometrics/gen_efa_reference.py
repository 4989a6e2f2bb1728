# Elliptic Fourier coefficients of closed outlines, worked out with numpy's
# FFT rather than the segment-by-segment integrals of Kuhl & Giardina, for
# efa_test.cpp. Run from this folder with Debian's python3 (numpy):
#   /usr/bin/python3 gen_efa_reference.py > efa_reference.inc
# gen_efaprcomp_reference.R calls it for the coefficient matrices of the
# outline sets (--coefficients NAME INVARIANT prints "group c1 ... c4K" per
# row).
#
# The reference for one outline of n points (x1 y1 ... xn yn, the last point
# joined back to the first):
# - the closed polygon is resampled at N = 2^22 points equally spaced in arc
#   length from its first point (numpy.interp on the cumulative length);
# - a_j - i b_j = (2/N) fft(x)[j] and c_j - i d_j = (2/N) fft(y)[j]; the
#   offsets A0, C0 are fft[0]/N (the mean over the arc length) less the mean
#   of the n points. On piecewise-linear outlines the aliased tail of the
#   coefficients (falling as 1/j^2) makes this differ from the exact
#   integrals by about 3e-12 at 2^20 points and 2e-13 at 2^22; the finer
#   grid is used because the loadings of the small components of the
#   outline PCA magnify that difference by the inverse of their eigenvalue
#   gaps (to 1.5e-10 at 2^20);
# - size E: the largest singular value of the first harmonic's matrix
#   H1 = [[a1, b1], [c1, d1]] (numpy.linalg.svd), the semi-major axis of its
#   ellipse; harmonics and offsets are divided by it;
# - "Invariant to rotation+start" also moves the start point to the end of
#   the major axis and turns that axis onto x: theta is the angle of H1's
#   first right singular vector, taken with a non-negative cosine (the end
#   of the axis Kuhl & Giardina's half-angle formula picks), psi the angle
#   of H1 times that vector; harmonic j becomes R(-psi) Hj R(j theta) / E
#   and the offsets R(-psi) (A0, C0) / E.
# Coordinates are printed as the shortest decimal that reads back to the same
# double, so both sides start from the same numbers.
import sys

import numpy as np

NFFT = 2 ** 22


def resample(xy):
    """Points at NFFT equal steps of arc length from the first point."""
    p = np.vstack([xy, xy[:1]])
    seg = np.hypot(np.diff(p[:, 0]), np.diff(p[:, 1]))
    s = np.concatenate([[0.0], np.cumsum(seg)])
    t = np.arange(NFFT) * (s[-1] / NFFT)
    return np.interp(t, s, p[:, 0]), np.interp(t, s, p[:, 1])


def rot(phi):
    return np.array([[np.cos(phi), -np.sin(phi)], [np.sin(phi), np.cos(phi)]])


def coefficients(xy, kmax, invariant):
    """Normalised harmonics 1..kmax as a (kmax, 2, 2) array, size, A0, C0."""
    x, y = resample(xy)
    fx = np.fft.fft(x)
    fy = np.fft.fft(y)
    H = np.empty((kmax + 1, 2, 2))
    for j in range(1, kmax + 1):
        zx = 2.0 * fx[j] / NFFT
        zy = 2.0 * fy[j] / NFFT
        H[j] = [[zx.real, -zx.imag], [zy.real, -zy.imag]]
    off = np.array([fx[0].real / NFFT - xy[:, 0].mean(), fy[0].real / NFFT - xy[:, 1].mean()])
    _, S, Vt = np.linalg.svd(H[1])
    E = S[0]
    if invariant:
        v = Vt[0] if Vt[0][0] > 0 else -Vt[0]
        theta = np.arctan2(v[1], v[0])
        p = H[1] @ v
        psi = np.arctan2(p[1], p[0])
        for j in range(1, kmax + 1):
            H[j] = rot(-psi) @ H[j] @ rot(j * theta)
        off = rot(-psi) @ off
    return H[1:] / E, E, off / E


def flat(H):
    """a1 b1 c1 d1 a2 ... as the coefficient columns run."""
    return [v for h in H for v in (h[0][0], h[0][1], h[1][0], h[1][1])]


def fmt(values):
    return ", ".join(repr(float(v)) for v in values)


# ---------------------------------------------------------------------------
# Single outlines.


def star(n, seed):
    """A star-shaped polygon: sorted random angles, random radii."""
    rng = np.random.default_rng(seed)
    a = np.sort(rng.uniform(0.0, 2 * np.pi, n))
    r = rng.uniform(0.5, 1.5, n)
    return np.round(np.column_stack([3.0 + r * np.cos(a), -2.0 + 0.7 * r * np.sin(a)]), 6)


def smooth(n, seed):
    """A smooth outline of a few harmonics, unevenly spaced points, clockwise."""
    rng = np.random.default_rng(seed)
    a = -np.linspace(0.0, 2 * np.pi, n, endpoint=False) - 0.02 * rng.standard_normal(n)
    r = 1.0 + 0.25 * np.cos(2 * a + 0.3) + 0.1 * np.sin(3 * a) + 0.05 * np.cos(5 * a - 1.0)
    return np.column_stack([10.0 + 4.0 * r * np.cos(a), 7.0 + 2.5 * r * np.sin(a)])


SINGLES = [
    # name, points, harmonics
    ("Ten", np.array([[0.0, 0.0], [2.0, 0.1], [3.5, 0.7], [4.2, 2.0], [3.9, 3.1], [2.6, 3.6],
                      [1.1, 3.3], [0.2, 2.6], [-0.4, 1.5], [-0.3, 0.6]]), 20),
    ("Star12", star(12, 5), 30),
    ("Smooth48", smooth(48, 11), 40),
]

# ---------------------------------------------------------------------------
# Sets of outlines for the principal components.


def outlineset(M, n, groups, seed):
    """M outlines of n points: a mean radius function, two shape factors,
    a group shift and noise, each outline moved, scaled and turned at
    random and its start point near angle 0."""
    rng = np.random.default_rng(seed)
    rows = []
    for i in range(M):
        s1, s2 = 0.10 * rng.standard_normal(), 0.05 * rng.standard_normal()
        g = groups[i] - 1
        a = np.linspace(0.0, 2 * np.pi, n, endpoint=False) + 0.03 * rng.standard_normal(n)
        r = (1.0 + 0.3 * np.cos(2 * a) + 0.15 * np.sin(3 * a) + s1 * np.cos(2 * a + 1.0)
             + s2 * np.sin(4 * a) + 0.08 * g * np.cos(3 * a) + 0.02 * rng.standard_normal(n))
        xy = np.column_stack([r * np.cos(a), 0.8 * r * np.sin(a)])
        xy = xy @ rot(0.2 * rng.standard_normal()).T
        xy = xy * rng.uniform(1.0, 5.0) + rng.uniform(-10.0, 10.0, 2)
        rows.append(np.round(xy, 8))
    return rows


SETS = {
    # name: (M, n, kmax, groups)
    "Nine": (9, 12, 6, [1, 1, 1, 2, 2, 2, 3, 3, 3]),
    "Thirty": (30, 16, 4, [1 + i // 10 for i in range(30)]),
}


def setrows(name):
    M, n, kmax, groups = SETS[name]
    return outlineset(M, n, groups, {"Nine": 3, "Thirty": 8}[name])


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--coefficients":
        name, invariant = sys.argv[2], sys.argv[3] == "TRUE"
        kmax, groups = SETS[name][2], SETS[name][3]
        for g, xy in zip(groups, setrows(name)):
            H, _, _ = coefficients(xy, kmax, invariant)
            print(g, " ".join(repr(float(v)) for v in flat(H)))
        return
    print("// Written by gen_efa_reference.py (numpy %s): do not edit." % np.__version__)
    print("// Outlines x1 y1 x2 y2 ..., and the coefficients of the FFT of each")
    print("// outline resampled at 2^22 points of equal arc length.")
    print()
    print("const std::vector<Tefareference> &efareferences() {")
    print("    static const std::vector<Tefareference> refs = {")
    for name, xy, kmax in SINGLES:
        for invariant in (False, True):
            H, E, off = coefficients(xy, kmax, invariant)
            print('        {"%s%s", %d, %d, %s,' % (name, "Invariant" if invariant else "", len(xy), kmax,
                                                  "true" if invariant else "false"))
            print("         {%s}," % fmt(xy.ravel()))
            print("         %r, %r, %r," % (float(E), float(off[0]), float(off[1])))
            print("         {%s}}," % fmt(flat(H)))
    print("    };")
    print("    return refs;")
    print("}")
    print()
    for name in SETS:
        M, n, kmax, groups = SETS[name]
        rows = setrows(name)
        print("// %d outlines of %d points; groups 1..%d" % (M, n, max(groups)))
        print("const std::vector<double> outlines%s = {%s};" % (name, fmt(np.concatenate([r.ravel() for r in rows]))))
        print("const std::vector<int> outlines%s_groups = {%s};" % (name, ", ".join(str(g) for g in groups)))
        print()


if __name__ == "__main__":
    main()
