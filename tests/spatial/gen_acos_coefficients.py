# The coefficients of acosunit in src/spatial/pointpattern.cpp:
#   python3 tests/spatial/gen_acos_coefficients.py 11
# prints the 12 coefficients of P, low order first, and (on stderr) the bound
# of the dropped Chebyshev terms.
# Coefficients of P(v), asin(x) = x + x v P(v), v = x^2 in [0, 1/4]: the Taylor
# series of asin (exact rationals, 60 terms) economised by Chebyshev
# truncation on [0, 1/4], all in exact rational arithmetic.
from fractions import Fraction as F
from math import comb, factorial
import sys
m = int(sys.argv[1]) if len(sys.argv) > 1 else 14
N = 60
# asin(x) = sum_n (2n)!/(4^n n!^2 (2n+1)) x^(2n+1); P(v) = sum_{n>=1} c_n v^(n-1)
p = [F(factorial(2*n), 4**n * factorial(n)**2 * (2*n+1)) for n in range(1, N)]
def polymul(a, b):
    r = [F(0)] * (len(a) + len(b) - 1)
    for i, x in enumerate(a):
        for j, y in enumerate(b):
            r[i+j] += x * y
    return r
# in t = 8v - 1: v = (t + 1)/8
q = [F(0)] * len(p)
powk = [F(1)]
for k, c in enumerate(p):
    for i, x in enumerate(powk):
        q[i] += c * x
    powk = polymul(powk, [F(1, 8), F(1, 8)])
# monomial t^k -> Chebyshev
n = len(q)
cheb = [F(0)] * n
for k, c in enumerate(q):
    for j in range(k // 2 + 1):
        deg = k - 2*j
        w = F(comb(k, j), 2**(k-1)) if k > 0 else F(1)
        if deg == 0 and k > 0:
            w /= 2
        cheb[deg] += c * w
print("dropped tail bound:", float(sum(abs(c) for c in cheb[m+1:])), file=sys.stderr)
# back to monomials in t, then in v (t = 8v - 1)
T = [[F(1)], [F(0), F(1)]]
for k in range(2, m + 1):
    T.append([a - b for a, b in zip(polymul([F(0), F(2)], T[-1]), T[-2] + [F(0), F(0)])])
mono_t = [F(0)] * (m + 1)
for k in range(m + 1):
    for i, x in enumerate(T[k]):
        mono_t[i] += cheb[k] * x
mono_v = [F(0)] * (m + 1)
pw = [F(1)]
for k in range(m + 1):
    for i, x in enumerate(pw):
        mono_v[i] += mono_t[k] * x
    pw = polymul(pw, [F(-1), F(8)])
for c in mono_v:
    print(repr(float(c)))
