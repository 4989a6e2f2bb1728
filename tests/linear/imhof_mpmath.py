# The lower tail P(sum lambda_j z_j^2 / sum z_j^2 < d), z_j independent
# standard normal, by Imhof's inversion formula (Imhof 1961, Biometrika 48,
# 419-426) in 40-digit arithmetic (Debian python3-mpmath), for the reference
# values of the exact Durbin-Watson p (gen_durbin_reference.R calls it).
# Reads lines "d lambda_1 ... lambda_m" on standard input, writes one p per
# line.
#
# With mu_j = lambda_j - d and u = e^v,
#   p = 1/2 - (1/pi) int sin(theta) / rho dv,
#   theta = 1/2 sum atan(mu_j u), rho = prod (1 + mu_j^2 u^2)^(1/4).
# The integral is cut where its tails are provably below 10^-(digits - 2):
# below vlo, |sin theta| <= 1/2 sum |mu_j| u; above vhi,
# 1/rho <= prod (|mu_j| u)^(-1/2).
# Between them tanh-sinh quadrature on pieces of width 4, each to the working
# precision; a run at 30 digits checks the one at 40.
import sys

import mpmath as mp


def lowertail(d, lam, digits):
    mp.mp.dps = digits
    mu = [mp.mpf(l) - mp.mpf(d) for l in lam]
    mu = [m for m in mu if m != 0]
    if all(m > 0 for m in mu):
        return mp.mpf(0)
    if all(m < 0 for m in mu):
        return mp.mpf(1)
    tail = mp.mpf(10) ** (-(digits - 2))
    k = len(mu)
    sumabs = mp.fsum(abs(m) for m in mu)
    sumlog = mp.fsum(mp.log(abs(m)) for m in mu)
    vlo = mp.log(2 * tail / sumabs)
    vhi = (-mp.log(tail * k / 2) - sumlog / 2) * 2 / k

    def f(v):
        u = mp.exp(v)
        theta = mp.fsum(mp.atan(m * u) for m in mu) / 2
        logrho = mp.fsum(mp.log1p((m * u) ** 2) for m in mu) / 4
        return mp.sin(theta) * mp.exp(-logrho)

    lo, hi = int(mp.floor(vlo)), int(mp.ceil(vhi))
    total = mp.fsum(mp.quad(f, [a, min(a + 4, hi)]) for a in range(lo, hi, 4))
    return mp.mpf(1) / 2 - total / mp.pi


for line in sys.stdin:
    fields = line.split()
    if not fields:
        continue
    d, lam = fields[0], fields[1:]
    p30 = lowertail(d, lam, 30)
    p40 = lowertail(d, lam, 40)
    mp.mp.dps = 40
    assert abs(p30 - p40) <= mp.mpf(10) ** -26, (p30, p40)
    print(mp.nstr(p40, 20, min_fixed=0, max_fixed=0))
    sys.stdout.flush()
