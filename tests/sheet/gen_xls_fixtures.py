#!/usr/bin/python3
"""Writes the .xls fixtures of xlsfile_test.cpp with python3-xlwt (an
independent BIFF8 writer), and the malformed .xls corpus and fuzz seeds.
Run from the source root with Debian's python3: /usr/bin/python3 tests/sheet/gen_xls_fixtures.py
The files are kept in the tree; CI never runs this."""
import os
import xlwt

root = os.getcwd()
data = os.path.join(root, "tests/sheet/data/xls")
malformed = os.path.join(root, "tests/sheet/data/malformed")
seeds = os.path.join(root, "fuzz/corpus/fuzz_readxlsfile")
os.makedirs(data, exist_ok=True)
os.makedirs(seeds, exist_ok=True)

# mixed.xls: a 4 x 4 block of numbers, texts and empty cells, and a second
# worksheet that the reader ignores.
wb = xlwt.Workbook(encoding="utf-8")
ws = wb.add_sheet("Data")
cells = [
    [-0.5, 1e-300, 3e9, 42],
    ["µm", "25 °C", "αβγ Ω", None],
    [7, None, "x" * 255, -3],
    [None, 0.125, "plain", 1234567],
]
for r, row in enumerate(cells):
    for c, v in enumerate(row):
        if v is not None:
            ws.write(r, c, v)
other = wb.add_sheet("Other")
other.write(0, 0, "not read")
other.write(5, 5, 99)
wb.save(os.path.join(data, "mixed.xls"))

# block.xls: 2000 rows x 60 columns, cell (r, c) = r * 60 + c + 0.5 (0-based).
wb = xlwt.Workbook()
ws = wb.add_sheet("Block")
for r in range(2000):
    for c in range(60):
        ws.write(r, c, r * 60 + c + 0.5)
wb.save(os.path.join(data, "block.xls"))

# layout.xls: a sheet laid out as the export lays it: colours, symbols, names
# before the data columns, types and names above the data rows; an unknown
# colour, symbol and type that the normalisation replaces.
wb = xlwt.Workbook(encoding="utf-8")
ws = wb.add_sheet("Sheet1")
rows = [
    [None, None, None, "-", "Group", "Pink"],
    [None, None, None, "len", "grp", "w"],
    ["Red", "Square", "a", 1.5, "g1", 2],
    ["Mauve", "Star?", "b", 2.5, "g2", 3],
]
for r, row in enumerate(rows):
    for c, v in enumerate(row):
        if v is not None:
            ws.write(r, c, v)
wb.save(os.path.join(data, "layout.xls"))

# overlong.xls: a 32767-character Greek text (the most a cell holds) followed
# by more texts. Its characters run through several records of the string
# table, past which libfreexl 1.0.6 reads beyond its buffer: the reader must
# refuse it. A 9000-character Latin text that spans only two records reads.
wb = xlwt.Workbook(encoding="utf-8")
ws = wb.add_sheet("Sheet1")
ws.write(0, 0, "\u03b1" * 32767)
for i in range(10):
    ws.write(1, i, "\u03a9%d" % i)
wb.save(os.path.join(data, "overlong.xls"))
wb = xlwt.Workbook(encoding="utf-8")
ws = wb.add_sheet("Sheet1")
ws.write(0, 0, "b" * 9000)
ws.write(1, 0, "after")
wb.save(os.path.join(data, "long.xls"))

# Malformed: mixed.xls cut at several offsets, a text file named .xls, an
# empty file, a header with garbage after it.
whole = open(os.path.join(data, "mixed.xls"), "rb").read()
for cut in (8, 100, 512, 1024, 2048, len(whole) // 2, len(whole) - 100):
    open(os.path.join(malformed, "truncated_%d.xls" % cut), "wb").write(whole[:cut])
open(os.path.join(malformed, "text.xls"), "wb").write(b"a\tb\tc\r\n1\t2\t3\r\n")
open(os.path.join(malformed, "empty.xls"), "wb").write(b"")
garbled = bytearray(whole)
for k in range(600, len(garbled), 97):
    garbled[k] ^= 0x5A
open(os.path.join(malformed, "garbled.xls"), "wb").write(bytes(garbled))

for name in ("mixed.xls", "layout.xls", "overlong.xls"):
    open(os.path.join(seeds, name), "wb").write(open(os.path.join(data, name), "rb").read())
open(os.path.join(seeds, "truncated.xls"), "wb").write(whole[:1024])
