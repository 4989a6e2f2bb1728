#!/usr/bin/python3
"""Reference deviates for random_test.cpp, computed independently of our code.

The minimal standard generator of Park and Miller (x <- 16807 x mod 2^31-1,
here with Python's exact big integers instead of Schrage's factorisation)
behind a 32-entry Bays-Durham shuffle filled after 8 warm-up steps, as in
Numerical Recipes' ran1. Normal deviates by Marsaglia's polar method on those
uniforms, the second of each pair cached.

Run:  /usr/bin/python3 tests/numlib/gen_random_reference.py
"""

import math

M = 2147483647
NTAB = 32
NDIV = 1 + (M - 1) // NTAB


def uniforms(seed, count):
    x = seed
    table = [0] * NTAB
    for j in range(NTAB + 7, -1, -1):
        x = (16807 * x) % M
        if j < NTAB:
            table[j] = x
    iy = table[0]
    out = []
    for _ in range(count):
        x = (16807 * x) % M
        j = iy // NDIV
        iy = table[j]
        table[j] = x
        out.append(min(iy / M, 0.9999999))
    return out


def uniforms_reseeded(seed, drawn, state, count):
    """Seed `seed`, `drawn` deviates, then the congruential state replaced by
    the positive `state` with the shuffle table kept; the next `count`."""
    x = seed
    table = [0] * NTAB
    for j in range(NTAB + 7, -1, -1):
        x = (16807 * x) % M
        if j < NTAB:
            table[j] = x
    iy = table[0]
    out = []
    for i in range(drawn + count):
        if i == drawn:
            x = state
        x = (16807 * x) % M
        j = iy // NDIV
        iy = table[j]
        table[j] = x
        out.append(min(iy / M, 0.9999999))
    return out[drawn:]


def minstd(seed, steps):
    """The bare congruential generator after `steps` steps."""
    x = seed
    for _ in range(steps):
        x = (16807 * x) % M
    return x


def gauss(us, count):
    out = []
    it = iter(us)
    while len(out) < count:
        a = 2 * next(it) - 1
        b = 2 * next(it) - 1
        r = a * a + b * b
        if r >= 1 or r == 0:
            continue
        fac = math.sqrt(-2 * math.log(r) / r)
        out += [b * fac, a * fac]
    return out[:count]


if __name__ == "__main__":
    print("seed 2 uniforms:", ", ".join(repr(u) for u in uniforms(2, 8)))
    print("seed 1 uniforms:", ", ".join(repr(u) for u in uniforms(1, 4)))
    print("seed 7 uniforms:", ", ".join(repr(u) for u in uniforms(7, 4)))
    # The table delays a new state: the 61st to 64th deviates after it.
    print("seed 2, 3 drawn, state 12345, deviates 61-64:",
          ", ".join(repr(u) for u in uniforms_reseeded(2, 3, 12345, 64)[60:]))
    print("seed 2, 1000 drawn, state 987654321, deviates 61-64:",
          ", ".join(repr(u) for u in uniforms_reseeded(2, 1000, 987654321, 64)[60:]))
    print("seed 2, deviates 64-67 and 1064-1067 (no reseeding):",
          ", ".join(repr(u) for u in uniforms(2, 67)[63:] + uniforms(2, 1067)[1063:]))
    print("minimal standard, seed 1, 10000 steps:", minstd(1, 10000))
    print("seed 2 normals :", ", ".join(repr(g) for g in gauss(uniforms(2, 100), 4)))
