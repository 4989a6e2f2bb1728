#!/usr/bin/env python3
"""Writes the malformed data files under tests/sheet/data/malformed and the seed
corpora of the fuzz targets under fuzz/corpus. Run from the source root;
the files are kept in the tree, so this is needed only to change them."""
import os
import random

root = os.getcwd()
malformed = os.path.join(root, "tests/sheet/data/malformed")
native = os.path.join(root, "fuzz/corpus/fuzz_readzorvfile")
old = os.path.join(root, "fuzz/corpus/fuzz_readoldzorvfile")


def put(folder, name, data):
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def lines(*ls):
    return "".join(l + "\r\n" for l in ls)


head = lines(":\t\t\t-\tGroup\t", "\t\t\tA\tB\t", "Red\tDot\tr1\t1.5\tg\t", "Blue\tX\tr2\t2\th\t")
rng = random.Random(20240601)

# ---- malformed ----
put(malformed, "truncated_keyword.dat", head + '<stratchart 300 1 2 0 "Ari')
put(malformed, "truncated_sheet.dat", head[: len(head) // 2])
put(malformed, "binary_native.dat", b":" + bytes(rng.randrange(256) for _ in range(4000)))
put(malformed, "binary_old.dat", b"." + bytes(rng.randrange(256) for _ in range(4000)))
put(malformed, "nul_bytes.dat", b":\t\x00\x00\t-\t\r\n\x00\t\x00\t\x00\tA\t\r\n\x00\x00<\x00image 1>\x00\r\n")
put(malformed, "huge_numbers.dat", head + lines(
    "<colwidths 99999999999999999999 -1e308 1e309 2147483648 -2147483649 >",
    "<decimals>4294967296",
    "<decimals>-1",
    "<stratchart 1e309 -1e309 NAN -1 \"\" 1e400 99999999999 >",
    "<stratpanel 2147483648 \"t\" 2147483648 -2 99999999999 -1 0 0 1e999  >",
    "<polygon 2147483648 1 >",
    "<polygon -2147483648 >",
    "<image 8>",
    "<image 0>x",
    "<image 9>x",
    "<image >"))
put(malformed, "wrong_counts.dat", lines(":\t\t", "\t\t\t\t\t\t\t\t\t\tX\t", "Red", "\t" * 200 + "z", "a\tb", "") + "<colwidths " + "90 " * 500 + ">\r\n")
put(malformed, "only_keywords.dat", ":" + lines("", "<image 1>a.png", "<", "<<<<", "<decimals>", "<colwidths", "<colwidths >",
                                             "<stratchart", "<stratchart >", "<stratpanel >", "<polygon", "<polygon>", "<polygon >"))
put(malformed, "marked_unclosed_quote.dat", lines(":quoted\t\"abc", "\"\"\"\"\t\"x", "Red\tDot\t\"open\t1\t") + '"' * 1000)
put(malformed, "marked_quote_runs.dat", ":quoted\t" + ("\"\"\"\"\t\"" * 2000) + "\r\n")
put(malformed, "lone_breaks.dat", ":\t\t\t-\t\r\r\n\n\r\t\t\tA\t\nRed\tDot\tr\t1\t\r<decimals>2\n\r")
put(malformed, "bom.dat", b"\xef\xbb\xbf" + head.encode())
put(malformed, "ansi_bytes.dat", b":\t\t\t-\t\r\n\t\t\t\xe9t\xe9\t\r\n\xff\xfe\tDot\tr\t\x80\x81\t\r\n<image 2>c:\\\xe9.png\r\n")
put(malformed, "many_panels.dat", head + lines("<stratchart 300 >") + lines(*["<stratpanel 100 \"p\" 0 0 0 0 0 0 1  >"] * 1500))
put(malformed, "empty.dat", b"")
put(malformed, "old_short_prefixes.dat", lines(".\t_\t_1\t_12\t_9", "_ 1", "_1", "_12", "_99x y", "_123 4", "_é 5"))
put(malformed, "old_quotes.dat", lines('. "a "b" "" """""', '"r" "unclosed', '"', '""""', '. .. ...'))
put(malformed, "old_blank_lines.dat", "." + "\r\n" * 5000)
put(malformed, "deep_tabs.dat", ":" + "\t" * 20000 + "\r\n" + "\t" * 20000 + "x\r\n")

# ---- fuzz seeds ----
put(native, "basic.dat", head + lines("<decimals>2", "<colwidths 90 100 >"))
put(native, "empty_sheet.dat", lines(":\t"))
put(native, "keywords.dat", head + lines(
    "<image 1>/home/u/sym 1.png", "<image 8>c:\\x.png", "<decimals>0",
    "<stratchart 400 0.5 12 -1 \"Big \"\"F\"\"\" 9 10 >",
    "<stratpanel 100 \"T i\" 0 1 2 3 -1 0 0.5  >", "<stratpanel \"\" \"\" 0 0 0 0 0 0 \"\"  >",
    "<polygon 1 2 3 >", "<polygon >", "<colwidths 80 120 >"))
put(native, "quoted.dat", lines(":quoted\t\t\t-\t-\t", "\"<c\"\t\t\t\"\"\tB\t",
                                "Red\tDot\t\".r\"\t\"a\tb\"\t\"two\r\nlines\"\t", "Red\tDot\ts\t\"\"\"q\"\t\".5\"\t"))
# A chart of 1000 panels whose columns the sheet does not hold: one message
# for the file, not an error box per panel.
put(native, "stratchart-missing-columns.dat", head + lines(
    '<stratchart 300 0 10 0 "Arial" 9 1 >', *(['<stratpanel 100 "" 40 40 40 0 0 0 ""  >'] * 1000)))
# A chart of 400 panels 5 pixels wide, more than it has room for: one
# message for the file, not an error box per width.
put(native, "stratchart-bad-widths.dat", lines(":\t\t\t-\t-\t", "\t\t\tA\tB\t", "Red\tDot\tr1\t1.5\t2\t",
                                               "Blue\tX\tr2\t2\t3\t") + lines(
    '<stratchart 300 0 10 0 "Arial" 9 1 >', *(['<stratpanel 5 "" 0 1 1 0 0 0 ""  >'] * 400)))
put(native, "comma.dat", head.replace("1.5", "1,5") + lines("<stratchart 300 0,5 2,5 0 \"A\" 8,5 1 >", "<stratpanel 1,5 \"t\"  >"))
put(old, "basic.dat", lines(".zorv\t_2_Species _1x\t_7xRatio  Plain \"_3_q\"", "_12_Sample\t1.5  .\t3", "_7a  2\t\t.5 x", "",
                            "plain \"two words\"  tail", "_16_odd 1"))
put(old, "simple.dat", lines(". a b c", "r1 1 2 3", "r2 . 5 6"))
put(old, "tabs.dat", ".\tx\ty\n_3_a\t1\t2\r_15_b\t3\t4")
