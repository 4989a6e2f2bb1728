# Reference values of Q(a, x) and P(a, x) for shapes from 1e16 to 1e300 for
# tests/numlib/special_test.cpp, where R's pgamma loses digits. Published
# formula, evaluated in 80-digit arithmetic (mpmath 1.3): Temme's uniform
# expansion (N. M. Temme, SIAM J. Math. Anal. 10, 1979)
#   Q = erfc(eta sqrt(a/2)) / 2 + exp(-a eta^2/2) / sqrt(2 pi a) (C0 + C1 / a),
#   C0 = 1/(lambda - 1) - 1/eta,
#   C1 = 1/eta^3 - 1/(lambda - 1)^3 - 1/(lambda - 1)^2 - 1/(12 (lambda - 1)),
# lambda = x / a, eta^2/2 = lambda - 1 - ln lambda; the terms left out are
# below a^-2.5 < 1e-40. At x = a: C0 = -1/3, C1 = -1/540.
# Run: python3 tests/numlib/gen_incgamma_huge.py > tests/numlib/incgamma_huge.inc
import math
import mpmath as mp

mp.mp.dps = 80


def q_and_p(a, x):
    a, x = mp.mpf(a), mp.mpf(x)
    lam = x / a
    if lam == 1:
        eta, c0, c1 = mp.mpf(0), mp.mpf(-1) / 3, mp.mpf(-1) / 540
    else:
        eta = mp.sign(lam - 1) * mp.sqrt(2 * (lam - 1 - mp.log(lam)))
        m = lam - 1
        c0 = 1 / m - 1 / eta
        c1 = 1 / eta**3 - 1 / m**3 - 1 / m**2 - 1 / (12 * m)
    r = mp.exp(-a * eta**2 / 2) / mp.sqrt(2 * mp.pi * a) * (c0 + c1 / a)
    y = eta * mp.sqrt(a / 2)
    return mp.erfc(y) / 2 + r, mp.erfc(-y) / 2 - r


rows = []
for a in [1e16, 1e20, 1e30, 1e50, 1e100, 1e200, 1e300]:
    xs = [a + k * math.sqrt(a) for k in (-30, -3, -1, 0, 1, 3, 30)]
    xs += [math.nextafter(a, 0), math.nextafter(a, math.inf), a * 0.999, a * 1.001]
    for x in sorted(set(xs)):
        rows.append((a, x) + q_and_p(a, x))
rows.append((1e16, 1e16 + 1e8) + q_and_p(1e16, 1e16 + 1e8))
print("// python3 tests/numlib/gen_incgamma_huge.py: a, x, P(a, x), Q(a, x) by Temme's expansion in 80 digits")
print("const Incgammacase kIncgammaHuge[] = {")
for a, x, q, p in rows:
    print("    {%.17g, %.17g, %.17g, %.17g}," % (a, x, float(p) + 0.0, float(q) + 0.0))
print("};")
