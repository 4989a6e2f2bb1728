#!/usr/bin/env python3
# Writes linmodcommon_reference.inc: the common slope of two or more pairs
# (reduced and plain major axis, with and without intercept), its chi^2 and
# p, by the iteration the window runs (500 rounds, converged when the last
# change is at most 1e-4), carried out at 60 significant digits on moments
# formed exactly from the data (fractions).
#   python3 gen_linmodcompare_common.py > linmodcommon_reference.inc
#
# In doubles the iteration's last change depends on the rounding of the
# moments: R on the raw data (gen_linmodcompare_reference.R formerly wrote
# this table) found the pairs S and T not converged, its last change a
# remnant of rounding; in exact arithmetic the iteration converges
# (quadratically) to S's own slope -2/7, as it does here.
# A pair whose points lie on one line (S) has the residual and fitted
# axes' correlation r2 = 1 at every slope but its own (the 2 x 2 moments
# rotated: vr vf - crf^2 = g det, det = vx vy - cxy^2 = 0, g = (1 + b^2)^2 for
# the major axis, 4 b^2 for the reduced major axis), where it is 0 / 0: r2
# is formed here as 1 - g det / (vr vf), exact for such a pair, and capped
# at the double nearest 0.999999999999999 as the window caps it.
from fractions import Fraction as Fr
from mpmath import mp, mpf, sqrt, log, gammainc

mp.dps = 60

P = {
    'A': ([1.2, 2.5, 3.1, 4.8, 6.0, 7.3, 8.1, 9.4, 10.2, 11.7, 12.5, 13.9],
          [2.9, 5.1, 6.8, 9.7, 12.9, 14.2, 15.1, 19.8, 20.3, 24.9, 25.2, 29.6]),
    'B': (list(range(1, 11)), [3.1, 4.0, 6.2, 7.1, 8.8, 11.5, 12.2, 14.9, 15.1, 17.6]),
    'C': ([2, 4, 5, 7, 8, 11, 13, 14], [5.2, 8.1, 11.9, 13.8, 17.5, 22.1, 27.9, 28.8]),
    'D': (list(range(1, 11)), [1.1, 5.9, 10.2, 16.1, 19.8, 25.3, 29.9, 35.2, 39.8, 45.1]),
    'N': ([3.1, 4.7, 1.2, 8.8, 6.5, 9.9, 2.2, 7.4, 5.5, 10.8, 12.1, 11.4, 13.3, 0.7, 14.6],
          [10.2, 9.1, 12.5, 8.7, 11.9, 7.2, 9.8, 10.9, 8.1, 9.5, 6.8, 10.4, 7.7, 11.1, 8.9]),
    'M': (list(range(1, 9)), [9.5, 8.7, 8.9, 7.1, 6.8, 6.0, 4.9, 4.2]),
    'S': ([3, 10, 3], [3, 1, 3]),
    'T': ([3, 7, 6], [8, 1, 10]),
}


def moments(letter, zero):
    # The data as the test's doubles hold them (Fraction(float) is exact).
    x = [Fr(v) for v in P[letter][0]]
    y = [Fr(v) for v in P[letter][1]]
    n = len(x)
    if zero:
        return n, sum(a * a for a in x) / (n - 1), sum(b * b for b in y) / (n - 1), \
            sum(a * b for a, b in zip(x, y)) / (n - 1)
    mx, my = sum(x) / n, sum(y) / n
    return n, sum((a - mx) ** 2 for a in x) / (n - 1), sum((b - my) ** 2 for b in y) / (n - 1), \
        sum((a - mx) * (b - my) for a, b in zip(x, y)) / (n - 1)


def mpfr(q):
    return mpf(q.numerator) / q.denominator


def majoraxis(sxx, syy, sxy):
    return (syy - sxx + sqrt((syy - sxx) ** 2 + 4 * sxy ** 2)) / (2 * sxy)


def common(M, rma):
    Sxx = sum((m[0] - 1) * m[1] for m in M)
    Syy = sum((m[0] - 1) * m[2] for m in M)
    Sxy = sum((m[0] - 1) * m[3] for m in M)
    Sxx, Syy, Sxy = mpfr(Sxx), mpfr(Syy), mpfr(Sxy)
    b0 = (sqrt(Syy / Sxx) if Sxy > 0 else -sqrt(Syy / Sxx)) if rma else majoraxis(Sxx, Syy, Sxy)
    Mf = [(mpf(m[0]), mpfr(m[1]), mpfr(m[2]), mpfr(m[3]), m) for m in M]

    # The variances about the residual and fitted axes in forms without
    # cancellation: vy - 2 b c + b^2 vx = vx (b - c / vx)^2 + det / vx, and so
    # on, with the pair's det = vx vy - c^2 exact; so a pair on a line (det
    # = 0) has vr = vx (b - its slope)^2 > 0 however near b comes.
    def vrvf(m, b):
        n, vx, vy, c, exact = m
        det = mpfr(exact[1] * exact[2] - exact[3] ** 2)
        f = (n - 1) / (n - 2)
        vr = (vx * (b - c / vx) ** 2 + det / vx) * f
        vf = (vx * (b + c / vx) ** 2 + det / vx) * f if rma else (vy * (b + c / vy) ** 2 + det / vy) * f
        return vr, vf

    b, change = b0, mpf(0)
    for _ in range(500):
        A = B = C = mpf(0)
        nb = None
        for m in Mf:
            vr, vf = vrvf(m, b)
            if vr == 0:
                # b is this pair's own slope to all 60 digits: its weight
                # is infinite, and the weighted axis its own, b (the limit
                # of the iteration, which converges quadratically to it).
                nb = b
                break
            w = m[0] * (1 / vr + 1 / vf) if rma else m[0] * (1 / vr - 1 / vf)
            A += w * m[1]
            B += w * m[2]
            C += w * m[3]
        if nb is None:
            nb = (sqrt(B / A) if C > 0 else -sqrt(B / A)) if rma else majoraxis(A, B, C)
        change = abs(b - nb)
        b = nb
    conv = change <= mpf('1e-4')
    if not conv:
        b = b0
    chi2 = mpf(0)
    for m in Mf:
        n, vx, vy, c, exact = m
        vr, vf = vrvf(m, b)
        f = (n - 1) / (n - 2)
        det = mpfr(exact[1] * exact[2] - exact[3] ** 2)
        if vr == 0:  # at the pair's own slope r2 is 0 / 0; its limit is 1
            vr = mpf(1)
        g = 4 * b ** 2 if rma else (1 + b ** 2) ** 2
        r2 = 1 - g * f ** 2 * det / (vr * vf)
        if r2 >= 1:
            r2 = mpf(0.999999999999999)  # the double the window holds: 1 - r2 = 9.992e-16
        chi2 -= (n - mpf('2.5')) * log(1 - r2)
    p = 1 if chi2 < 0 else gammainc(mpf(len(M) - 1) / 2, chi2 / 2, regularized=True)
    return b0, b, conv, chi2, p


def emit(v):
    # chi^2 of two equal pairs is 0 but for the 60th digit.
    return mp.nstr(v, 17, min_fixed=-5, max_fixed=17) if abs(v) > mpf('1e-40') else "0"


print("// Generated by gen_linmodcompare_common.py; do not edit.")
print("struct Tcommonreference { const char *pairs; Tlinmethod method; bool zero; double initial, common; "
      "bool converged; double chi2, p; };")
print("const Tcommonreference kCommon[] = {")
for pairs, rma, zero in (("ABC", True, False), ("ABC", False, False), ("ABC", True, True), ("ABC", False, True),
                         ("AA", True, False), ("BD", False, False), ("NM", True, False), ("ST", False, False)):
    M = [moments(k, zero) for k in pairs]
    b0, b, conv, chi2, p = common(M, rma)
    print(f'    {{"{pairs}", Tlinmethod::{"rma" if rma else "ma"}, {"true" if zero else "false"}, {emit(b0)}, '
          f'{emit(b)}, {"true" if conv else "false"}, {emit(chi2)}, {emit(p)}}},')
print("};")
