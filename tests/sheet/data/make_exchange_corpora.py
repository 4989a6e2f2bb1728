#!/usr/bin/env python3
"""Writes the malformed TPS, NTSYS, RASC and datum files under
tests/sheet/data/malformed/<format>/ and the seed corpora of their fuzz targets
under fuzz/corpus. Run from the source root; the files are kept in the tree,
so this is needed only to change them.

A RASC data set is three files: in the malformed corpus each case is a
.dat/.dep/.dic triple of one name; a fuzz seed joins the sequence, depth and
dictionary texts with NUL bytes."""
import os
import random

root = os.getcwd()
rng = random.Random(20261212)


def folder(*parts):
    p = os.path.join(root, *parts)
    os.makedirs(p, exist_ok=True)
    return p


def put(where, name, data):
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(where, name), "wb") as f:
        f.write(data)


def lines(*ls):
    return "".join(l + "\r\n" for l in ls)


def noise(n):
    return bytes(rng.randrange(256) for _ in range(n))


# ---- TPS ----
m = folder("tests/sheet/data/malformed/tps")
put(m, "huge_count.tps", lines("LM=2147483647", "1 2"))
put(m, "overflow_count.tps", lines("LM=99999999999999999999", "1 2"))
put(m, "negative_count.tps", lines("LM=-5", "1 2"))
put(m, "short_record.tps", lines("LM=40", "1 2", "3 4"))
put(m, "outline_huge.tps", lines("LM=0", "OUTLINES=1", "POINTS=2147483647", "1 1"))
put(m, "outline_noword.tps", "LM=0\r\nOUTLINES=1")
put(m, "scale_text.tps", lines("LM=1", "1 2", "SCALE=x"))
put(m, "scale_inf.tps", lines("LM=1", "1e308 2", "SCALE=1e308"))
put(m, "only_ids.tps", lines(*["ID=x"] * 1000))
put(m, "equals_only.tps", "=" * 5000)
put(m, "binary.tps", b"LM=3\r\n" + noise(4000))
put(m, "many_specimens.tps", lines(*(["LM=1", "1 2", "ID=a"] * 5000)))
put(m, "id_at_end.tps", "ID")
put(m, "empty_image.tps", "IMAGE")

# ---- NTSYS ----
m = folder("tests/sheet/data/malformed/ntsys")
put(m, "huge_counts.nts", lines("1 2147483647 2147483647 0"))
put(m, "overflow.nts", lines("1 99999999999999999999 3 0"))
put(m, "zero_rows.nts", lines("1 0 3 0"))
put(m, "type_zero.nts", lines("0 2 2 0", "1 2", "3 4"))
put(m, "only_comments.nts", lines(*['"c'] * 1000))
put(m, "empty.nts", b"")
put(m, "blank_lines.nts", "1 2 2 0" + "\r\n" * 5000)
put(m, "too_many_rows.nts", lines("1 1 2 0", "1 2", "3 4", "5 6"))
put(m, "short_row.nts", lines("2 3 3 0", "1", "2 3"))
put(m, "suffix_only.nts", lines("1 L L 0"))
put(m, "missing_code_text.nts", lines("1 2 2 1 x", "1 2", "3 4"))
put(m, "labels_short.nts", lines("1 3L 3L 0", "a b"))
put(m, "binary.nts", b"1 3 3 0\r\n" + noise(4000))
put(m, "tabs.nts", lines("1\t2\t2\t0", "1\t2", "3\t4"))

# ---- RASC (triples) ----
m = folder("tests/sheet/data/malformed/rasc")
dep1 = lines("DECIMAL DEPTH FILE", "W", "M000.000000.0", "AUTHOR none", "0001.00", "LAST")
dic2 = lines("A", "B", "LAST")


def rasc(name, seq, dep, dic):
    put(m, name + ".dat", seq)
    put(m, name + ".dep", dep)
    put(m, name + ".dic", dic)


rasc("event_zero", lines("W", "   0-999", "LAST"), dep1, dic2)
rasc("beyond_dictionary", lines("W", "9999-999", "LAST"), dep1, dic2)
rasc("negated_first", lines("W", "  -1-999", "LAST"), dep1, dic2)
rasc("more_levels", lines("W", "   1   2-999", "LAST"), dep1, dic2)
rasc("no_terminator", lines("W", "   1   2", "LAST"), dep1, dic2)
rasc("unknown_well", lines("W", "   1-999", "LAST"), lines("DECIMAL DEPTH FILE", "V", "x", "y", "LAST"), dic2)
rasc("bad_depth", lines("W", "   1-999", "LAST"), lines("DECIMAL DEPTH FILE", "W", "x", "y", "abcdefg,", "LAST"), dic2)
rasc("long_lines", lines("W", "   1" * 5000, "LAST"), lines("DECIMAL DEPTH FILE", "W", "x", "y", "0001.00," * 3000, "LAST"), dic2)
rasc("integer_form", lines("W", "   1   2-999", "LAST"), lines("W", ("00001 " * 13), "LAST"), dic2)
rasc("empty_depth", lines("W", "   1-999", "LAST"), b"", dic2)
rasc("empty_dictionary", lines("W", "   1-999", "LAST"), dep1, b"")
rasc("binary", b"W\r\n" + noise(3000) + b"\r\nLAST", b"DECIMAL DEPTH FILE\r\n" + noise(3000), noise(500))

# ---- datum ----
m = folder("tests/sheet/data/malformed/datum")
put(m, "reversed_section.txt", "DATUM SECTION S a 9 b 1")
put(m, "huge_range.txt", "DATUM SECTION S a -2147483648 b 2147483647")
put(m, "overflow_level.txt", "DATUM SECTION S a 1 b 99999999999999999")
put(m, "word_level.txt", "DATUM SECTION S a one b 2")
put(m, "no_section.txt", "DATUM TAXON 1 2")
put(m, "unclosed_title.txt", 'DATUM TITLE "never closed')
put(m, "unclosed_comment.txt", "DATUM {never closed SECTION S a 1 b 2")
put(m, "missing_lad.txt", "DATUM SECTION S a 1 b 2 T 1")
put(m, "many_repeats.txt", "DATUM SECTION S a 1 b 100000 " + "T 1 100000 " * 20000)
put(m, "many_taxa.txt", "DATUM SECTION S a 1 b 20 " + " ".join("T%d 1 20" % k for k in range(3000)))
put(m, "binary.txt", b"DATUM " + noise(4000))
put(m, "only_braces.txt", "DATUM " + "{}" * 3000 + "}" * 100)

# ---- fuzz seeds ----
s = folder("fuzz/corpus/fuzz_readtpsfile")
put(s, "two.tps", lines("LM=3", "1 2", "3 4", "5 6", "IMAGE=a b.jpg", "ID=spec1", "LM=3", "7 8", "9 10", "11 12", "ID=spec2"))
put(s, "leading_ids.tps", lines("ID=a", "LM=1", "1.5 2", "SCALE=0.5", "ID=b", "LM=1", "3 4"))
put(s, "outline.tps", lines("LM=0", "OUTLINES=1", "POINTS=3", "1 1", "2 2", "3 3", "COMMENT=x y", "ID=o"))
s = folder("fuzz/corpus/fuzz_readntsysfile")
put(s, "labels.nts", lines("1 3L 4L 0", "r1 r2 r3", "c1 c2 c3 c4", "1 2 3 4", "5 6 7 8", "9 10 11 12"))
put(s, "symmetric.nts", lines('"comment', "2 4L 4 0", "a b c d", "0", "1 0", "2 3 0", "4 5 6 0"))
put(s, "missing.nts", lines("1 2B 3L 1 -9999", "x y z", "r1 1 -9999 2.5", "r2 4 5", "6"))
s = folder("fuzz/corpus/fuzz_readrascfile")
put(s, "written.bin", "\0".join([
    lines("Well 1", "   1  -2   3-999", "Well 2", "   3   1-999", "LAST"),
    lines("DECIMAL DEPTH FILE", "Well 1", "M000.000000.0", "AUTHOR none", "0010.00,0020.00",
          "Well 2", "M000.000000.0", "AUTHOR none", "0001.50,0002.50", "LAST"),
    lines("First", "Second", "Third", "LAST")]))
put(s, "commas.bin", "\0".join([
    lines("W", "   1   2-999", "LAST"),
    lines("DECIMAL DEPTH FILE", "W", "x", "y", "0001.00,", "0002.00,", "LAST"),
    lines("A", "B", "LAST")]))
put(s, "integer.bin", "\0".join([lines("W", "   1   2-999", "LAST"),
                                 lines("W", "00003 00004 " + "00000 " * 11, "LAST"), lines("A", "B", "LAST")]))
s = folder("fuzz/corpus/fuzz_readbgdatumfile")
put(s, "alpha.txt", lines("DATUM", 'TITLE "Example"', "SECTION Alpha top 1 bottom 3", "A1 1 2", "B2 2 3"))
put(s, "two_sections.txt", lines("datum {c}", "SECTION A from 1 to 2", "X 1 2", "section B from 5 to 9", "X 6 7", "Y 9 5"))
put(s, "hyphens.txt", lines("DATUM SECTION S: 1-3;", "Ab-1 2", "Cd 3 3"))

# ---- TPS names: an ID is the rest of its line ----
m = folder("tests/sheet/data/malformed/tps")
put(m, "id_blanks_only.tps", lines("LM=1", "1 2", "ID=   \t ", "LM=1", "3 4", "ID"))
put(m, "id_long_line.tps", lines("LM=1", "1 2", "ID=" + "a b=" * 10000))
put(m, "id_equals_run.tps", lines(*(["ID" + "=" * 100, "LM=1", "1 2"] * 200)))
s = folder("fuzz/corpus/fuzz_readtpsfile")
put(s, "names_with_blanks.tps", lines("ID=gorilla female 1", "LM=2", "1 2", "3 4", "ID = gorf=1 ", "LM=2", "5 6",
                                      "7 8", "IMAGE=x y.jpg"))
