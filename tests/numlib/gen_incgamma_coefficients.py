# Taylor coefficients in eta of C_0 .. C_6 of Temme's uniform expansion of the
# incomplete gamma function, the table kTemme in src/numlib/specialfunctions.cpp.
# Exact rational arithmetic on truncated power series: lambda(eta) from
# eta^2/2 = lambda - 1 - ln lambda by series reversion, C_0 = 1/(lambda - 1) - 1/eta,
# C_k = C_{k-1}'(eta) / eta + g_k / (lambda - 1), g_k the coefficients of
# 1 / Gamma*(a) = sum g_k a^-k (Stirling's series), as in N. M. Temme, SIAM J.
# Math. Anal. 10 (1979). The first rows agree with the published d_kn of
# DiDonato and Morris, ACM TOMS 12 (1986).
# Run: python3 tests/numlib/gen_incgamma_coefficients.py 40 12   (prints the C++ table)
from fractions import Fraction as F
import sys
N = int(sys.argv[1]) if len(sys.argv) > 1 else 40
K = int(sys.argv[2]) if len(sys.argv) > 2 else 12
M = N + 2*K + 4
def mul(p, q):
    r = [F(0)]*M
    for i, x in enumerate(p):
        if x == 0: continue
        for j, y in enumerate(q[:M-i]):
            r[i+j] += x*y
    return r
def sqrt1(p):  # p[0] == 1
    r = [F(0)]*M; r[0] = F(1)
    for n in range(1, M):
        s = p[n] - sum(r[i]*r[n-i] for i in range(1, n))
        r[n] = s/2
    return r
def inv1(p):  # p[0] != 0
    r = [F(0)]*M; r[0] = 1/p[0]
    for n in range(1, M):
        r[n] = -sum(p[i]*r[n-i] for i in range(1, n+1))/p[0]
    return r
def compose(p, q):  # p(q(x)), q[0] == 0
    r = [F(0)]*M; pw = [F(0)]*M; pw[0] = F(1)
    for i in range(M):
        if p[i] != 0:
            for j in range(M): r[j] += p[i]*pw[j]
        pw = mul(pw, q)
    return r
g = [F(2*(-1)**j, j+2) for j in range(M)]
sg = sqrt1(g)
eta_of_m = [F(0)] + sg[:M-1]          # eta = m sqrt(g(m))
# revert: m(eta) by Newton-like fixed point m = eta - (eta_of_m(m) - m)
mu = [F(0)]*M; mu[1] = F(1)
rest = eta_of_m[:]; rest[1] -= 1      # eta_of_m(m) - m
for it in range(M):
    c = compose(rest, mu)
    new = [F(0)]*M; new[1] = F(1)
    new = [new[i] - c[i] for i in range(M)]
    if new == mu: break
    mu = new
# 1/mu = (1/eta) * 1/(mu/eta)
q = mu[1:] + [F(0)]
iq = inv1(q)          # 1/mu = sum iq[n] eta^(n-1)
# C0 = 1/mu - 1/eta: coefficients of eta^n = iq[n+1]
C0 = iq[1:] 
invmu_reg = C0  # regular part of 1/mu
# reciprocal Stirling series g_k: 1/Gamma*(a) ~ sum gk a^-k
from math import comb
def bern(n):
    B = [F(1)]
    for m_ in range(1, n+1):
        B.append(-sum(comb(m_+1, k)*B[k] for k in range(m_))/F(m_+1))
    return B
B = bern(2*K+4)
KK = K + 2
s = [F(0)]*(KK+1)
for j in range(1, KK//2 + 2):
    if 2*j-1 <= KK: s[2*j-1] = B[2*j]/(2*j*(2*j-1))
# exp(-s)
e = [F(0)]*(KK+1); e[0] = F(1)
neg = [-x for x in s]
# exp via recurrence: e' = neg' e
for n in range(1, KK+1):
    e[n] = sum(k*neg[k]*e[n-k] for k in range(1, n+1))/n
gk = e
C = [C0]
for k in range(1, K+1):
    prev = C[-1]
    # (1/eta) d/deta prev: coefficient of eta^n is (n+2) prev[n+2]; pole term prev[1]/eta
    pole = prev[1] + gk[k]*iq[0]   # must vanish
    assert pole == 0, (k, pole)
    c = [(n+2)*prev[n+2] + gk[k]*invmu_reg[n] if n+2 < len(prev) else None for n in range(len(prev)-2)]
    C.append(c)
for k in []:
    print(k, [str(x) for x in C[k][:4]])


print("constexpr double kTemme[7][25] = {")
for k in range(7):
    vals = ["%.17g" % float(v) for v in C[k][:25]]
    print("    {" + ",\n     ".join(", ".join(vals[i:i + 4]) for i in range(0, 25, 4)) + "},")
print("};")
