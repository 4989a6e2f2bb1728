#!/usr/bin/python3
# Reference values for expression_test.cpp, computed with numpy in double
# precision: the evaluator's arithmetic written the ordinary way. "mod" rounds
# both operands half to even (np.round) and keeps the left operand's sign
# (np.fmod). Run: /usr/bin/python3 tests/sheet/gen_expression_reference.py
import numpy as np

x = 3.0
cases = [
    ("atan(1)*4", np.arctan(1.0) * 4),
    ("asin(1)", np.arcsin(1.0)),
    ("asin(-1)", np.arcsin(-1.0)),
    ("sin(0.5)^2+cos(0.5)^2", np.sin(0.5) ** 2 + np.cos(0.5) ** 2),
    ("exp(ln(7.5))", np.exp(np.log(7.5))),
    ("exp(1)", np.exp(1.0)),
    ("exp(-11356)", np.exp(-11356.0)),
    ("exp(709)", np.exp(709.0)),
    ("cos(9e18)", np.cos(9e18)),
    ("sin(-9e18)", np.sin(-9e18)),
    ("ln(1e-300)", np.log(1e-300)),
    ("sqrt(2)", np.sqrt(2.0)),
    ("2^0.5", np.power(2.0, 0.5)),
    ("sqr(-3)", np.square(-3.0)),
    ("abs(-2.25)", np.abs(-2.25)),
    ("round(-2.5)", np.round(-2.5)),
    ("round(1e9)", np.round(1e9)),
    ("trunc(-1e9)", np.trunc(-1e9)),
    ("-7.5 mod 2", np.fmod(np.round(-7.5), np.round(2.0))),
    ("17 mod -5", np.fmod(np.round(17.0), np.round(-5.0))),
    ("7 mod 3 * 5", np.fmod(7.0, 3.0) * 5),
    ("2^3^2", np.power(2.0, np.power(3.0, 2.0))),
    ("10-4-3", (10.0 - 4.0) - 3.0),
    ("2+3*4/8", 2.0 + 3.0 * 4.0 / 8.0),
    ("(x+1)*(x-1)/x", (x + 1) * (x - 1) / x),
    ("-x^2", np.power(-x, 2.0)),
    ("2--3", 2.0 - (-3.0)),
    ("1e-4*3", 1e-4 * 3),
]
for expr, v in cases:
    print('    {"%s", %s},' % (expr, np.format_float_positional(v, unique=True) if abs(v) < 1e16 and (v == 0 or abs(v) >= 1e-5) else repr(float(v))))
