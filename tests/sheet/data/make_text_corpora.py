#!/usr/bin/env python3
"""Writes the malformed texts of the text import under
tests/sheet/data/malformed/text/ and the seeds of its fuzz target under
fuzz/corpus/fuzz_importtext. Run from the source root; the files are kept in
the tree, so this is needed only to change them."""
import os
import random

root = os.getcwd()
rng = random.Random(20261213)


def folder(*parts):
    p = os.path.join(root, *parts)
    os.makedirs(p, exist_ok=True)
    return p


def put(where, name, data):
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(where, name), "wb") as f:
        f.write(data)


def lines(*ls, end="\r\n"):
    return "".join(l + end for l in ls)


m = folder("tests/sheet/data/malformed/text")
# A quote opened on the first line and never closed, before many lines.
put(m, "unclosed_first.csv", lines('"a,b', *["1,2"] * 20000))
# Every line opens a quote that the next one closes.
put(m, "unclosed_every_line.csv", lines(*['"x,1'] * 20000))
# One quoted field over 5,000 lines.
put(m, "one_field_all_lines.csv", '"' + lines(*["a,b;c\td e"] * 5000) + '"')
# Doubled quotes at the ends of lines, inside and outside fields.
put(m, "doubled_at_ends.csv", lines(*['"a""', 'b""",c""'] * 5000))
put(m, "only_quotes.txt", '"' * 100001)
put(m, "quote_lines.txt", lines(*['"'] * 30001, end="\n"))
put(m, "cr_only.csv", lines('"a', 'b",1', "c,2", end="\r"))
put(m, "nul_bytes.txt", b'"\x00a\x00"\t\x00\r\n' * 3000)
put(m, "one_long_line.txt", ('"x",' * 25000).encode())
put(m, "binary.csv", bytes(rng.randrange(256) for _ in range(20000)))
put(m, "separators_only.txt", lines(*[",;\t " * 100] * 100))
put(m, "empty.csv", b"")
# Encodings broken in every way the reading must survive: UTF-16 of an odd
# length and with halves of surrogate pairs, UTF-8 cut inside characters,
# stray bytes among UTF-8, and NULs on one side only without a mark.
put(m, "utf16_odd_length.txt", b"\xff\xfe" + "a\tb\r\n".encode("utf-16-le") * 2000 + b"x")
put(m, "utf16_lone_surrogates.txt", b"\xfe\xff" + b"\xd8\x00\x00a\xdc\x00\x00\t" * 3000 + b"\xd8")
put(m, "utf8_truncated.txt", b"a,\xe2\x82\r\n\xf0\x9f\x98,\xc3\r\n" * 2000 + b"\xf0\x9f")
put(m, "utf8_strays.txt", ("\u00c4sche\tK\u00f6ln\r\n".encode() + b"M\xfcnchen\t\xff\r\n") * 2000)
put(m, "utf16_by_nuls.txt", "a\tb\r\n\u0000".encode("utf-16-le") * 3000)

s = folder("fuzz/corpus/fuzz_importtext")
put(s, "r_write_csv.csv", lines('"","x","note"', '"1",1.5,"two', 'lines"', '"2",3,"a ""q"""', end="\n"))
put(s, "r_write_csv2.csv", lines('"";"x";"note"', '"1";1,5;"a;b"', '"2";3;"c', 'd"', end="\n"))
put(s, "own_export.txt", lines("\t\t\t-\tGroup", "\t\t\tLen\tSp", "Red\tDot\ta\t1.5\tx", 'Black\tStar\tb\t2\t"p\nq"'))
put(s, "whitespace.txt", lines('a "b c" d', '  1   "2', '3"  4'))
# A table of each encoding the import finds: UTF-16 with either mark and
# without one, Windows-1251 and Shift_JIS, and UTF-8 with one Latin-1 byte.
table = "Name\tL\u00e4nge \u00b5m\r\nA\t1.5\r\n"
put(s, "utf16le_bom.txt", b"\xff\xfe" + table.encode("utf-16-le"))
put(s, "utf16be_bom.txt", b"\xfe\xff" + table.encode("utf-16-be"))
put(s, "utf16le_nomark.txt", table.encode("utf-16-le"))
put(s, "cp1251.txt", "\u0418\u043c\u044f\t\u0414\u043b\u0438\u043d\u0430\r\nx\t1\r\n".encode("cp1251"))
put(s, "shift_jis.txt", "\u65e5\u672c\u8a9e\t\uff76\uff85\r\nx\t1\r\n".encode("cp932"))
put(s, "utf8_one_latin1.txt", table.encode() + b"M\xfcnchen\t2\r\n")
