#!/usr/bin/env python3
"""Temperatures of the constrained optimization's cooling schedule, for
conop_test.cpp: T0 * R**k in exact decimal arithmetic (50 digits, an exponent
range far beyond the double's), with 4 significant digits.

Run: python3 tests/stratigraphy/gen_conop_temperature.py
"""
from decimal import Decimal, getcontext

getcontext().prec = 50
getcontext().Emin = -10**9

CASES = [(400, "0.95", 99), (400, "0.95", 13927), (400, "0.95", 13928), (400, "0.95", 14500),
         (400, "0.95", 19999), (400, "0.95", 20000), (400, "0.95", 999999), (50, "0.5", 1100),
         (400, "0.01", 299), (1, "0.999999", 999999)]

for t0, ratio, k in CASES:
    print(t0, ratio, k, format(Decimal(t0) * Decimal(ratio) ** k, ".3E"))
