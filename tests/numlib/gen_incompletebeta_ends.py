# Reference values of the regularised incomplete beta I_x(a, b) at the ends of
# its domain for tests/numlib/special_test.cpp: one shape up to 1e15 beside a
# small one near x = 1, and shapes from 1e-300 up. mpmath 1.3 betainc at 60
# digits, at the double x that the test passes (1 - y rounded to a double).
# Run: python3 tests/numlib/gen_incompletebeta_ends.py
import mpmath as mp

mp.mp.dps = 60
cases = [
    ("1e15", "5", 1 - 7.2e-15), ("1e15", "0.5", 1 - 7.2e-15), ("1e15", "2", 1 - 1e-14),
    ("1e13", "5", 1 - 1e-12), ("1e12", "5", 1 - 1e-12), ("5", "1e15", 7.2e-15),
    ("2", "1e-6", 0.9), ("2", "1e-9", 0.999), ("2", "1e-12", 0.9), ("0.5", "1e-16", 0.9),
    ("10", "1e-20", 0.999), ("100", "1e-100", 0.999), ("2", "1e-300", 0.5), ("1e-12", "2", 0.1),
    ("1e-300", "2", 0.1), ("1e-20", "1e-20", 0.5), ("1e-300", "1e-300", 0.9), ("1e-300", "1e-20", 0.1),
]
for a, b, x in cases:
    v = mp.betainc(mp.mpf(a), mp.mpf(b), 0, mp.mpf(x), regularized=True)
    print("    {%s, %s, %r, %s}," % (a, b, x, mp.nstr(v, 17)))
