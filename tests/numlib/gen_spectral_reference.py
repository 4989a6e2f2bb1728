#!/usr/bin/python3
"""Reference values of the spectral tests (Fourier transforms, outline
harmonics, Slepian tapers, multitaper spectra), computed independently with
NumPy 1.24 / SciPy 1.10. Run with /usr/bin/python3; the tests carry the output
pasted beside the call that made it."""
import numpy as np
from scipy.signal.windows import dpss

np.set_printoptions(precision=17, linewidth=120)


def show(name, v):
    v = np.asarray(v).ravel()
    print(f"{name} =", ", ".join(repr(float(x)) for x in v))


# --- complex FFT conventions on 8 points -----------------------------------
x = np.array([1.0 + 0.5j, -2.0 + 1.0j, 0.25 - 3.0j, 4.0 + 0.0j,
              -1.5 - 0.75j, 0.0 + 2.0j, 3.0 + 1.0j, -0.5 - 0.5j])
N = len(x)
show("fft(x)", np.fft.fft(x).view(float))
show("N*ifft(x)", (N * np.fft.ifft(x)).view(float))

# --- real FFT of 16 points, zero-padded to 32 --------------------------------
r = np.array([0.3, -1.2, 2.5, 0.7, -0.4, 1.9, -2.2, 0.05,
              1.1, -0.6, 0.9, -1.7, 2.0, 0.2, -0.8, 1.4])
show("rfft(r, 32)", np.fft.rfft(r, 32).view(float))

# --- elliptic Fourier coefficients (Kuhl & Giardina 1982, eqs. 6-7, 14-15) ---
def efa(pts, H):
    d = np.diff(np.vstack([pts, pts[:1]]), axis=0)
    dt = np.hypot(d[:, 0], d[:, 1])
    t = np.concatenate([[0.0], np.cumsum(dt)])
    T = t[-1]
    phi = 2 * np.pi * t / T
    out = []
    for n in range(1, H + 1):
        c = T / (2 * n * n * np.pi ** 2)
        dc = np.cos(n * phi[1:]) - np.cos(n * phi[:-1])
        ds = np.sin(n * phi[1:]) - np.sin(n * phi[:-1])
        out.append([c * np.sum(d[:, 0] / dt * dc), c * np.sum(d[:, 0] / dt * ds),
                    c * np.sum(d[:, 1] / dt * dc), c * np.sum(d[:, 1] / dt * ds)])
    # A0, C0: mean of the outline over arc length (exact for a polygon)
    xs = pts[:, 0]; ys = pts[:, 1]
    xn = np.roll(xs, -1); yn = np.roll(ys, -1)
    A0 = np.sum((xs + xn) / 2 * dt) / T
    C0 = np.sum((ys + yn) / 2 * dt) / T
    return np.array(out), A0, C0, T

k = np.arange(12)
t = 2 * np.pi * k / 12 + 0.3
ell = np.column_stack([2.0 + 3.0 * np.cos(t) * np.cos(0.5) - 1.2 * np.sin(t) * np.sin(0.5),
                       -1.0 + 3.0 * np.cos(t) * np.sin(0.5) + 1.2 * np.sin(t) * np.cos(0.5)])
show("ellipse x", ell[:, 0]); show("ellipse y", ell[:, 1])
coef, A0, C0, T = efa(ell, 3)
show("ellipse coef (a b c d per harmonic)", coef); show("ellipse A0 C0 T", [A0, C0, T])

# --- Slepian tapers, unit energy scaled to sum of squares M -----------------
for M in (32, 1000):
    w, ratios = dpss(M, 3.0, 5, return_ratios=True)
    w = w * np.sqrt(M)
    if M == 32:
        show(f"dpss({M}, 3, 5) * sqrt({M})", w)
    else:
        show(f"dpss({M}, 3, 5)[:, [0, 1, 250, 499, 500, 999]] * sqrt({M})", w[:, [0, 1, 250, 499, 500, 999]])
    show(f"sums of dpss({M}, 3, 5) * sqrt({M})", w.sum(axis=1))
    show(f"concentration ratios dpss({M}, 3, 5)", ratios)

# --- tridiagonal eigenproblems ------------------------------------------------
from scipy.linalg import eigh_tridiagonal
d = np.array([5.0, 1.0, 3.0, 2.0, 4.0, -1.0]); e = np.array([1.0, 0.5, 0.0, 2.0, 0.25])
show("eigh_tridiagonal split", eigh_tridiagonal(d, e, eigvals_only=True))
d = np.abs(10.0 - np.arange(21)); e = np.ones(20)
show("eigh_tridiagonal W21+", eigh_tridiagonal(d, e, eigvals_only=True))

# --- first-harmonic ellipse of the outline above: semi-axes by SVD ----------
sv = np.linalg.svd(coef[0].reshape(2, 2), compute_uv=False)
show("ellipse harmonic 1 semi-axes (svd) and det/smax^2",
     [sv[0], sv[1], np.linalg.det(coef[0].reshape(2, 2)) / sv[0] ** 2])
U, _, _ = np.linalg.svd(coef[0].reshape(2, 2))
show("ellipse harmonic 1 major-axis angle mod pi", [np.mod(np.arctan2(U[1, 0], U[0, 0]), np.pi)])

# --- multitaper spectrum of a 48-point series padded to 128 ------------------
# Tapers: SciPy's dpss scaled to sum of squares M (sign does not matter to
# any quantity below). lambda: the asymptotic bandwidth-retention factors
# (Slepian's expansion bounded below by the logistic approximation).
M, K, NW, L = 48, 3, 3.0, 128
t = np.arange(M)
series = 2.0 * np.sin(2 * np.pi * 10 * t / L) + 0.5 * np.cos(2 * np.pi * 0.3 * t) + 0.1 * ((t * 7) % 5 - 2)
show("series", series)
h = dpss(M, NW, K) * np.sqrt(M)
W = NW / M
f = M * np.pi * W; a = 4 * np.sqrt(np.pi * f) * np.exp(-2 * f); lam = []
for k in range(K):
    lam.append(1 - a); a = a * 8 * f / (k + 1)
g = np.log(8 * M * np.sin(2 * np.pi * W)) + 0.5772156649
lam = np.array([max(1 / (np.exp(np.pi * (-2 * np.pi * (M * W - k / 2 - 0.25) / g)) + 1), lam[k]) for k in range(K)])
show("lambda (asymptotic)", lam)
Y = np.array([np.fft.rfft(series * h[k], L) for k in range(K)])
c = 1.0 / M ** 2  # normalisation 1
P = c * np.abs(Y) ** 2
sel = [0, 1, 10, 20, 40, 64]
show(f"hires sqrt(sum_k P_k/(lam_k K)) at {sel}", np.sqrt((P / lam[:, None] / K).sum(axis=0))[sel])
U = h.sum(axis=1); H = np.sum(U ** 2)
mu = (Y * U[:, None]).sum(axis=0) / H
res = (np.abs(Y - mu[None, :] * U[:, None]) ** 2).sum(axis=0)
show(f"F at {sel}", ((K - 1) * np.abs(mu) ** 2 * H / res)[sel])
var = np.sum(series ** 2) / M ** 2
adaptive = []; dof = []
for j in range(L // 2 + 1):
    s = P[:, j] / var; S = (s[0] + s[1]) / 2
    for it in range(20):
        d = np.sqrt(lam) * S / (lam * S + 1 - lam)
        S1 = np.sum(d ** 2 * s) / np.sum(d ** 2)
        if abs(S1 - S) / S < 3e-4:
            break
        S = S1
    d = np.sqrt(lam) * S / (lam * S + 1 - lam)
    adaptive.append(S * var); dof.append(2 * np.sum(d ** 2) / d[0] ** 2)
show(f"adaptive spectrum at {sel}", np.array(adaptive)[sel]); show(f"adaptive dof at {sel}", np.array(dof)[sel])
