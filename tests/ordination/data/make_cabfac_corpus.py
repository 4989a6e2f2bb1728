#!/usr/bin/env python3
"""Writes the malformed transfer-function files (tests/ordination/data/
malformed_cabfac) and the fuzz seeds (fuzz/corpus/fuzz_readcabfacfile) that
cabfacfile_test.cpp replays. Run from the repository root."""
import os

GOOD = ("2\r\n2\r\n2\r\n2\r\n0,5\t-0,25\t\r\n1E-5\t123456,789\t\r\n0,6\t0,8\t\r\n1\t0\t\r\n6\r\n"
        " 0.00000000000000E+0000\r\n 1.50000000000000E+0000\r\n-2.50000000000000E-0001\r\n"
        " 1.00000000000000E-0300\r\n 1.23456780000000E+0004\r\n-1.00000000000000E+0010\r\n")

MALFORMED = {
    "empty.txt": "",
    "negative_n.txt": GOOD.replace("2\r\n", "-2\r\n", 1),
    "huge_n.txt": "2147483647\r\n2147483647\r\n10\r\n4\r\n",
    "overflow_n.txt": "99999999999999999999\r\n2\r\n2\r\n2\r\n",
    "k_zero.txt": "2\r\n2\r\n2\r\n0\r\n",
    "nan_value.txt": GOOD.replace("0,6\t", "nan\t"),
    "inf_coefficient.txt": GOOD.replace(" 1.50000000000000E+0000", "+Inf"),
    "no_tabs.txt": GOOD.replace("0,6\t0,8\t", "0,6 0,8"),
    "binary.txt": "2\r\n\x00\x01\x02\r\n",
    "count_too_big.txt": GOOD.replace("6\r\n", "2147483647\r\n"),
    "truncated.txt": GOOD[:40],
    "lf_only_short.txt": GOOD.replace("\r\n", "\n")[:-25],
}

SEEDS = {
    "good_comma.txt": GOOD,
    "good_dot.txt": GOOD.replace(",", "."),
    "lf_only.txt": GOOD.replace("\r\n", "\n"),
}

# Seeds the reader refuses: a few bytes whose counts announce lines the file
# does not hold (a hundred million samples; 9999 variables of 9999
# eigenvectors), refused before anything is sized for them.
REFUSED_SEEDS = {
    "cabfac-hundred-million-samples.txt": "1\n99999999\n1\n1\n1\n",
    "cabfac-empty-loadings.txt": "9999\n1\n9999\n1\n",
}

# Seeds whose counts announce 9999 variables of 9999 eigenvectors with every
# line there, but holding one value or none: refused at the first loading
# line before its matrix is sized.
REFUSED_SEEDS["cabfac-one-value-lines.txt"] = "9999\n1\n9999\n1\n" + "0.5\n" * 10020
REFUSED_SEEDS["cabfac-empty-lines.txt"] = "9999\n1\n9999\n1\n" + "\n" * 10020

for folder, files in (("tests/ordination/data/malformed_cabfac", MALFORMED),
                      ("fuzz/corpus/fuzz_readcabfacfile", SEEDS),
                      ("fuzz/corpus/fuzz_readcabfacfile", REFUSED_SEEDS)):
    os.makedirs(folder, exist_ok=True)
    for name, text in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(text.encode("latin-1"))
