#!/usr/bin/env python3
"""Reference results of ranking and scaling of stratigraphic events.

An independent transcription of the published RASC method (Agterberg and
Gradstein: pair counts, presort, Hay's interchanges with cycle breaking,
ranges, and the scaling by z values of the pair frequencies with its five
passes), written from the method's description without looking at Zorv's
code. The normal distribution function is Abramowitz and Stegun 26.2.17 and
the quantile 26.2.23 with one correction step, as the method uses them (not
SciPy's exact functions), so that results can be compared to 1e-9.

Writes ranking_reference.inc beside this script:
    python3 tests/stratigraphy/gen_ranking_reference.py
"""
import math
import os
import random

A = 1.645


def ztof(x):
    t = 1.0 / (1.0 + 0.2316419 * abs(x))
    p = t * (0.31938153 + t * (-0.356563782 + t * (1.781477937 + t * (-1.821255978 + t * 1.330274429))))
    c = 1.0 - p * math.exp(-x * x / 2.0) / math.sqrt(6.283185308)
    return c if x >= 0 else 1.0 - c


def as26223(q):
    r = q if q <= 0.5 else 1.0 - q
    s = math.sqrt(math.log(1.0 / (r * r)))
    z = s - (2.515517 + 0.802853 * s + 0.010328 * s * s) / (1.0 + 1.432788 * s + 0.189269 * s * s + 0.001308 * s ** 3)
    return -z if q <= 0.5 else z


def qnorm(p):
    # A pair seen as often in either order: the quantile of 1/2 is 0 (the
    # approximation alone gives -1.1e-9).
    if p == 0.5:
        return 0.0
    return as26223(2.0 * p - ztof(as26223(p)))


def counts(events, M, order, threshold):
    N = len(order) - 1
    c = [[0.0] * (N + 1) for _ in range(N + 1)]
    for p in range(1, N + 1):
        for q in range(1, N + 1):
            if p == q:
                continue
            i, j = order[p], order[q]
            a = b = 0
            for w in range(1, M + 1):
                vi, vj = events[w][i], events[w][j]
                if vi == 0 or vj == 0:
                    continue
                if vj > vi:
                    a += 1
                elif vj == vi:
                    b += 1
            c[p][q] = a + 0.5 * b
    for p in range(1, N + 1):
        for q in range(1, N + 1):
            if c[p][q] + c[q][p] < threshold:
                c[p][q] = 0.0
    return c


def rasc(cells, kc, mc1, mc2, tol, maxcycles=1500, maxinter=90000):
    M = len(cells)
    C = len(cells[0]) if M else 0
    seen = lambda v: v != 0 and v is not None
    cols = [c for c in range(C) if sum(1 for w in range(M) if seen(cells[w][c])) >= kc]
    N = len(cols)
    events = [[0.0] * (N + 1)] + [[0.0] + [cells[w][c] if seen(cells[w][c]) else 0.0 for c in cols] for w in range(M)]
    ident = list(range(N + 1))
    s = counts(events, M, ident, mc1)
    # presort
    Ai = [0.0] * (N + 1)
    for i in range(1, N + 1):
        c = 0
        tot = 0.0
        for j in range(1, N + 1):
            n = s[i][j] + s[j][i]
            if j == i or not n > 0:
                continue
            c += 1
            p = s[i][j] / n
            tot += 1.0 if p > 0.5 else (0.5 if p == 0.5 else 0.0)
        Ai[i] = 0.0 if c == 0 else tot * (N - 1) / c
    rank = list(range(N + 1))
    for p in range(1, N):
        for q in range(p + 1, N + 1):
            if Ai[p] < Ai[q]:
                rank[p], rank[q] = rank[q], rank[p]
                Ai[p], Ai[q] = Ai[q], Ai[p]
    s2 = [[s[rank[p]][rank[q]] if p and q else 0.0 for q in range(N + 1)] for p in range(N + 1)]
    # Hay's interchanges
    inter = 0
    links = []
    ended = True
    limit = None
    j = 1
    while j <= N:
        if len(links) >= maxcycles:
            limit = "cycles"
            ended = False
            break
        hist = [0] * 11
        c = 0
        restart = False
        stop = False
        while True:
            k = next((k for k in range(j + 1, N + 1) if s2[j][k] < s2[k][j] - tol), None)
            if k is None:
                break
            s2[j], s2[k] = s2[k], s2[j]
            for row in s2:
                row[j], row[k] = row[k], row[j]
            rank[j], rank[k] = rank[k], rank[j]
            hist = [0] + hist[2:11] + [rank[j]]
            inter += 1
            if inter >= maxinter:
                limit = "interchanges"
                stop = True
                break
            c += 1
            if c <= 100:
                continue
            f = next((f for f in range(4, 11) if hist[f] == hist[1]), None)
            if f is not None:
                h = hist[1:f]
                b = len(h)
                pos = [rank.index(e, 1) for e in h]
                best = None
                for m in range(b):
                    x, y = pos[m], pos[(m + 1) % b]
                    d = abs(s2[x][y] - s2[y][x])
                    if best is None or d < best[0]:
                        best = (d, m)
                fm = best[1]
                gm = (fm + 1) % b
                pf, pg = pos[fm], pos[gm]
                links.append((h[fm], h[gm], s2[pf][pg], s2[pg][pf]))
                s2[pf][pg] = s2[pg][pf] = 0.0
                restart = True
                break
        if stop:
            ended = False
            break
        if restart:
            continue
        j += 1
    if ended:
        for e1, e2, c1, c2 in links:
            a, b = rank.index(e1, 1), rank.index(e2, 1)
            s2[a][b] = c1
            s2[b][a] = c2
    # ranges
    irange = [[0, 0, 0] for _ in range(N + 1)]
    for p in range(1, N + 1):
        irange[p][1] = next((q for q in range(p - 1, 0, -1) if s2[q][p] - s2[p][q] > 0), 0)
        irange[p][2] = next((q for q in range(p + 1, N + 1) if s2[p][q] - s2[q][p] > 0), N + 1)
    s = counts(events, M, rank, mc2)
    sc = scale(s, rank, N)
    return dict(N=N, rank=rank, irange=irange, interchanges=inter, cycles=len(links), ended=ended,
                eventindices=[0] + [c + 1 for c in cols], **sc)


def scale(s, rank, N, a=A):
    lo, hi = ztof(-a), ztof(a)
    st = {}

    def compute_z(z):
        for p in range(1, N + 1):
            for q in range(p + 1, N + 1):
                f = z[p][q]
                n = f + z[q][p]
                if n == 0:
                    z[p][q] = 9.0
                elif 0 < f / n < 1:
                    z[p][q] = qnorm(f / n)
                elif f / n == 1:
                    z[p][q] = a
                    z[q][p] = lo * n
                else:
                    z[p][q] = -a
                    z[q][p] = hi * n

    ok = lambda x: -3 <= x <= 3

    def dist(z, qdar, mpair):
        qdar[1] = 0.0
        for i in range(1, N):
            tot = 0.0
            cnt = 0
            # towards position 1
            run = 0
            for k in range(i - 1, 0, -1):
                u, v = z[k][i], z[k][i + 1]
                if not (ok(u) and ok(v)):
                    continue
                cnt += 1
                run = run + 1 if (u == a and v == a) else 0
                if run == 5:
                    cnt -= 5
                    break
                tot += v - u
            if 1 <= run <= 4:
                cnt -= run
            d = z[i][i + 1]
            if -a <= d <= a:
                tot += d
                cnt += 1
            run = 0
            for m in range(i + 2, N + 1):
                u, v = z[i][m], z[i + 1][m]
                if not (ok(u) and ok(v)):
                    continue
                cnt += 1
                run = run + 1 if (u == a and v == a) else 0
                if run == 5:
                    cnt -= 5
                    break
                tot += u - v
            if 1 <= run <= 4:
                cnt -= run
            mean = tot / cnt if cnt else 0.0
            qdar[i + 1] = qdar[i] + mean
            mpair[i] = cnt

    def w_of(x, r, corr):
        p = ztof(x)
        n = r / (1 - p)
        if corr:
            n = r / lo
            p = (n - 0.5) / n
            x = qnorm(p)
        return x, n * math.exp(-x * x) / (6.283185308 * p * (1 - p))

    def wdist(z, qdar, mpair, ircode, jircod, stv, wgt, ssize):
        ircode[:] = jircod[:]
        qdar[1] = 0.0
        for i in range(1, N):
            W = S = Q = 0.0

            def one(u, ru, v, rv, backwards):
                nonlocal W, S, Q
                xu, wu = w_of(u, ru, u == a and u != v)
                xv, wv = w_of(v, rv, v == a and v != u)
                w = wu * wv / (wu + wv)
                D = xv - xu if backwards else xu - xv
                S += D * w
                Q += D * D * w
                if not (D * w == 0 and u == a):
                    W += w

            run = 0
            for k in range(i - 1, 0, -1):
                u, v = z[k][i], z[k][i + 1]
                if not (ok(u) and ok(v)):
                    continue
                run = run + 1 if (u == a and v == a) else 0
                if run == 5:
                    break
                one(u, z[i][k], v, z[i + 1][k], True)
            d = z[i][i + 1]
            if -a <= d <= a:
                xd, wd = w_of(d, z[i + 1][i], d == a)
                W += wd
                S += wd * xd
                Q += wd * xd * xd
            run = 0
            for m in range(i + 2, N + 1):
                u, v = z[i][m], z[i + 1][m]
                if not (ok(u) and ok(v)):
                    continue
                run = run + 1 if (u == a and v == a) else 0
                if run == 5:
                    break
                one(u, z[m][i], v, z[m][i + 1], False)
            mean = S / W if W else 0.0
            L = (mpair[i] - 1) * W
            var = (Q - mean * mean * W) / L if L != 0 else 0.0
            sd = math.sqrt(var) if var >= 0 else -111.1111
            if L == 0 or mpair[i] == 1:
                sd = 999.9999
            qdar[i + 1] = qdar[i] + mean
            stv[i] = sd
            wgt[i] = W
            ssize[i] = mpair[i]

    def order(qdar, ircode, temporder):
        for p in range(1, N + 1):
            temporder[p] = p
        changed = True
        while changed:
            changed = False
            for j in range(1, N):
                if qdar[j + 1] < qdar[j]:
                    qdar[j], qdar[j + 1] = qdar[j + 1], qdar[j]
                    ircode[j], ircode[j + 1] = ircode[j + 1], ircode[j]
                    temporder[j], temporder[j + 1] = temporder[j + 1], temporder[j]
                    changed = True

    # Back to counts: each pair's own counts (s is in the ranked order), not
    # counts recovered through the approximate distribution function and
    # quantile, which are not exact inverses; a pair with z of 3 or more
    # (the 9 of a pair without counts included) gets none.
    ranked = [0] * (N + 1)
    for p in range(1, N + 1):
        ranked[rank[p]] = p

    def reord(z, temporder, jircod):
        c = [[0.0] * (N + 1) for _ in range(N + 1)]
        for p in range(1, N + 1):
            for q in range(p + 1, N + 1):
                if z[p][q] < 3:
                    i, j = ranked[jircod[p]], ranked[jircod[q]]
                    c[p][q] = s[i][j]
                    c[q][p] = s[j][i]
        return [[c[temporder[p]][temporder[q]] if p and q else 0.0 for q in range(N + 1)] for p in range(N + 1)]

    z = [row[:] for row in s]
    compute_z(z)
    qdar = [0.0] * (N + 2)
    mpair = [0] * (N + 1)
    ircode = [0] + [rank[p] for p in range(1, N + 1)]
    jircod = ircode[:]
    stv = [0.0] * (N + 1)
    wgt = [0.0] * (N + 1)
    ssize = [0] * (N + 1)
    temporder = [0] * (N + 1)
    dist(z, qdar, mpair)
    wdist(z, qdar, mpair, ircode, jircod, stv, wgt, ssize)
    order(qdar, ircode, temporder)
    npass = 1
    while True:
        same = all(jircod[p] == ircode[p] for p in range(1, N + 1)) or npass == 5
        if not same:
            z = reord(z, temporder, jircod)
            jircod = ircode[:]
            compute_z(z)
        dist(z, qdar, mpair)
        wdist(z, qdar, mpair, ircode, jircod, stv, wgt, ssize)
        order(qdar, ircode, temporder)
        if same:
            break
        npass += 1
    return dict(ircode=ircode, qdar=qdar, ssize=ssize, wgt=wgt, st=stv, passes=npass)


def clean(rng):
    """Eight events in a known order in seven wells, some depths tied, some
    events unseen."""
    M, N = 7, 8
    cells = []
    for w in range(M):
        row = []
        for e in range(N):
            depth = 100.0 + 5.0 * e + rng.choice([0.0, 0.0, 5.0])
            row.append(depth if rng.random() < 0.8 else 0.0)
        cells.append(row)
    return cells


def noisy(rng):
    """Twelve events from a known order plus noise in nine wells, 70 % seen."""
    M, N = 9, 12
    cells = []
    for w in range(M):
        row = []
        for e in range(N):
            depth = round(50.0 + 4.0 * e + rng.gauss(0.0, 9.0), 1)
            row.append(depth if rng.random() < 0.7 else 0.0)
        cells.append(row)
    return cells


def cycle(rng):
    """Events 1, 2, 3 in a cycle (1 above 2, 2 above 3, 3 above 1 in most
    wells) among five events in a clean order."""
    patterns = [(1.0, 2.0, 3.0), (2.0, 3.0, 1.0), (3.0, 1.0, 2.0)]
    cells = []
    for w in range(9):
        x, y, zz = patterns[w % 3]
        # the cycle's three events, then two later events
        base = [10.0 + x, 10.0 + y, 10.0 + zz, 20.0 + rng.random(), 30.0 + rng.random()]
        cells.append(base)
    # extra wells that make every link of the cycle win its majority
    cells.append([11.0, 12.0, 13.0, 0.0, 0.0])  # 1 < 2 < 3
    cells.append([13.0, 11.0, 12.0, 0.0, 0.0])  # 2 < 3 < 1
    cells.append([12.0, 13.0, 11.0, 0.0, 0.0])  # 3 < 1 < 2
    return cells


def restless():
    """Four events in four wells whose scaled order changes at every pass
    (found by trying small random sheets)."""
    return [[3.0, 4.0, 2.0, 4.0], [0.0, 6.0, 5.0, 2.0], [0.0, 0.0, 2.0, 3.0], [2.0, 0.0, 0.0, 4.0]]


def cxx(name, v, fmt):
    return "const std::vector<%s> %s = {%s};\n" % (fmt, name, ", ".join(repr(x) if fmt == "double" else str(x) for x in v))


def main():
    rng = random.Random(125)
    sets = [("clean", clean(rng), (1, 1, 1, 0.0)), ("noisy", noisy(rng), (2, 2, 3, 0.0)),
            ("cycle", cycle(rng), (1, 1, 1, 0.0)), ("restless", restless(), (1, 1, 1, 0.0))]
    out = ["// Written by gen_ranking_reference.py; do not edit.\n"]
    for name, cells, (kc, mc1, mc2, tol) in sets:
        r = rasc(cells, kc, mc1, mc2, tol)
        flat = [x for row in cells for x in row]
        out.append("// %s: kc %d, mc1 %d, mc2 %d, tol %g; interchanges %d, cycles %d, passes %d\n" %
                   (name, kc, mc1, mc2, tol, r["interchanges"], r["cycles"], r["passes"]))
        out.append("const Trascreference %s_ref = {%d, %d, {%s}, {%d, %d, %d, %r}, %d, %d, %d, %d,\n" %
                   (name, len(cells), len(cells[0]), ", ".join(repr(x) for x in flat), kc, mc1, mc2, tol, r["N"],
                    r["interchanges"], r["cycles"], r["passes"]))
        N = r["N"]
        out.append("  {%s},\n" % ", ".join(str(x) for x in r["rank"][1:N + 1]))
        out.append("  {%s},\n" % ", ".join(str(x) for p in range(1, N + 1) for x in r["irange"][p][1:3]))
        out.append("  {%s},\n" % ", ".join(str(x) for x in r["ircode"][1:N + 1]))
        out.append("  {%s},\n" % ", ".join(repr(x) for x in r["qdar"][1:N + 1]))
        out.append("  {%s},\n" % ", ".join(str(x) for x in r["ssize"][1:N]))
        out.append("  {%s},\n" % ", ".join(repr(x) for x in r["wgt"][1:N]))
        out.append("  {%s}};\n" % ", ".join(repr(x) for x in r["st"][1:N]))
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ranking_reference.inc")
    with open(path, "w") as f:
        f.write("".join(out))


if __name__ == "__main__":
    main()
