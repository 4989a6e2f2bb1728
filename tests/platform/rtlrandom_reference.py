#!/usr/bin/env python3
"""Reference values for rtlrandom_test.cpp, computed with plain integer
arithmetic (no floating point until the final division, which is exact).

Generator: state := (state * 134775813 + 1) mod 2^32; a draw advances the state
first; randomint(n) = (state * n) >> 32; randomfloat = state / 2^32.

Run: python3 tests/platform/rtlrandom_reference.py
"""

M = 2**32
A = 134775813


def states(seed, count):
    s = seed % M  # a negative 32-bit seed is its two's-complement pattern
    out = []
    for _ in range(count):
        s = (s * A + 1) % M
        out.append(s)
    return out


def signed32(u):
    return u - M if u >= 2**31 else u


for seed in (0, 12345):
    st = states(seed, 6)
    print(f"seed {seed}")
    print("  states (unsigned):", ", ".join(f"{s}u" for s in st))
    print("  randseed() after 6 draws (signed):", signed32(st[-1]))
    # randomfloat as an exact fraction numerator/2^32, printed with 17 digits
    print("  randomfloat:", ", ".join(f"{s / M:.17g}" for s in st))
    for n in (10, 1000, 2147483647):
        print(f"  randomint({n}):", ", ".join(str((s * n) >> 32) for s in st))

# Seeds whose next state is the largest (2^32 - 1) and the smallest (0)
# possible: the edges of randomfloat's [0, 1) and of randomint's 0..n-1.
Ainv = pow(A, -1, M)
for target in (M - 1, 0):
    seed = ((target - 1) * Ainv) % M
    assert (seed * A + 1) % M == target
    print(f"seed giving next state {target}: {signed32(seed)} (signed)")

# 400,000 draws from seed 777 in total, whatever the order they are taken in.
print("state after 400000 draws from seed 777:", signed32(states(777, 400000)[-1]))
