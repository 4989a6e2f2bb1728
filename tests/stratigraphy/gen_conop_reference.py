#!/usr/bin/env python3
"""Penalties of constrained optimization sequences, for conop_test.cpp.

A plain transcription of the published placement rule (section tables from
a Shell sort of the levels, targets at the highest FAD and lowest LAD rows,
events placed from the top of the sequence down with block lifts, an event
moved so that its range grows costing 1 per level unit and so that it
shrinks 77), written apart from the program's code. For each fixture it
prints the penalty of every sequence, the positions of the events running
over all permutations of 1..2N in lexicographic order (itertools'
permutations, std::next_permutation's order).

Run: python3 tests/stratigraphy/gen_conop_reference.py > tests/stratigraphy/conop_reference.inc
"""
import itertools

LARGE = 77

FIXTURES = [
    # sections as rows; FAD, LAD per taxon; 0 not observed
    [[1, 3, 2, 4]],
    [[1, 2, 3, 4]],
    [[1, 3, 1, 3]],
    [[2, 2, 1, 3]],
    [[1, 3, 2, 4], [2, 4, 1, 3]],
    [[1, 2, 0, 0], [0, 0, 1, 2]],
    [[1, 5, 2, 0], [0, 3, 1, 4]],
    [[1, 4, 2, 5, 3, 6]],
    [[1, 2, 1.5, 3, 2, 2.5]],
    [[1, 4, 2, 5, 3, 6], [3, 6, 1, 2, 2, 4]],
    [[1, 3, 0, 0, 2, 4], [0, 0, 1, 2, 1.5, 3]],
]


def shellsort(x):
    """Index order (1-based) of x[1..n] by the program's Shell sort."""
    n = len(x) - 1
    L = list(range(n + 1))
    gap = 1
    while gap * 2 <= n:
        gap *= 2
    gap -= 1
    while gap >= 1:
        for j in range(1, n - gap + 1):
            if x[L[j]] > x[L[j + gap]]:
                t = L[j + gap]
                L[j + gap] = L[j]
                p = j
                while p - gap >= 1 and x[L[p - gap]] >= x[t]:
                    L[p] = L[p - gap]
                    p -= gap
                L[p] = t
        gap //= 2
    return L


def penalty(rows, seq):
    nsct = len(rows)
    nspc = len(rows[0]) // 2
    two = 2 * nspc
    A = [[0] * (nsct + 1) for _ in range(nspc + 1)]
    B = [[0] * (nsct + 1) for _ in range(nspc + 1)]
    exist = [[0, 0, 0] for _ in range(nspc + 1)]
    for j, row in enumerate(rows, 1):
        for c, v in enumerate(row, 1):
            if v != 0:
                t, y = (c - 1) // 2 + 1, (c - 1) % 2 + 1
                (A if y == 1 else B)[t][j] = v
                exist[t][y] = 1
    nobs = sum(exist[t][1] + exist[t][2] for t in range(1, nspc + 1))
    # tables: per section a list of rows (taxon, type, level), row 1 first
    tables = {}
    for s in range(1, nsct + 1):
        key = [0] + [A[t][s] for t in range(1, nspc + 1)] + [B[t][s] for t in range(1, nspc + 1)]
        L = shellsort(key)
        p0 = next(p for p in range(1, two + 1) if key[L[p]] != 0)
        tab = [None]
        for p in range(p0, two + 1):
            e = L[p]
            tab.append((e - nspc, 2, B[e - nspc][s]) if e > nspc else (e, 1, A[e][s]))
        tables[s] = tab
    ref = {}
    for s in range(1, nsct + 1):
        tab = tables[s]
        n = len(tab) - 1
        lolrow = next((r for r in range(1, n + 1) if tab[r][1] == 2), 1)
        hofrow = next((r for r in range(n, 0, -1) if tab[r][1] == 1), n)
        for t in range(1, nspc + 1):
            if exist[t][1]:
                ref[(t, 1, s)] = hofrow
            if exist[t][2]:
                ref[(t, 2, s)] = lolrow
        for r in range(1, n + 1):
            ref[(tab[r][0], tab[r][1], s)] = r
    # events from the top of the sequence down
    order = sorted(range(1, two + 1), key=lambda e: -seq[e - 1])[:nobs]
    ev = [None] + [(e - nspc, 2) if e > nspc else (e, 1) for e in order]
    total = 0
    for s in range(1, nsct + 1):
        tab = tables[s]
        nse = len(tab) - 1
        target = [None] + [ref[(t, y, s)] for (t, y) in ev[1:]]
        glevel = [None] + [tab[r][2] for r in target[1:]]
        weight = [None] + [1 if (A if y == 1 else B)[t][s] != 0 else 0 for (t, y) in ev[1:]]

        def epen(n, x):
            y, g = ev[n][1], glevel[n]
            if g >= x:
                h = -1 if y == 1 else -LARGE
            else:
                h = LARGE if y == 1 else 1
            return weight[n] * h * (x - g)

        placed = [0] * (nobs + 1)
        acc = [0] * (two + 1)
        cur = nse
        for n in range(1, nobs + 1):
            f = target[n]
            if f > cur:
                placed[n] = cur
                acc[cur] += epen(n, tab[cur][2])
                while cur + 1 <= nse:
                    block = []
                    a = n
                    while a >= 1 and placed[a] == cur:
                        block.append(a)
                        a -= 1
                    H = sum(epen(a, tab[cur + 1][2]) for a in block)
                    if H > acc[cur]:
                        break
                    for a in block:
                        placed[a] = cur + 1
                    acc[cur + 1] += H
                    acc[cur] = 0
                    cur += 1
            else:
                placed[n] = f
                cur = f
        total += sum(acc[1:nse + 1])
    return total


def main():
    print("// Generated by gen_conop_reference.py: the penalty of every sequence of")
    print("// each fixture, positions over the permutations of 1..2N in")
    print("// lexicographic order.")
    for rows in FIXTURES:
        two = len(rows[0])
        pens = [penalty(rows, perm) for perm in itertools.permutations(range(1, two + 1))]
        srows = ", ".join("{" + ", ".join(repr(float(v)) for v in r) + "}" for r in rows)
        print("{{%s}, {%s}}," % (srows, ", ".join(repr(float(p)) for p in pens)))


main()
