#!/usr/bin/env python3
"""Writes the malformed Nexus, FASTA, PHYLIP and Arlequin files under
tests/sheet/data/malformed_sequence, the seed corpora of their fuzz targets
under fuzz/corpus, and the sample files read by R's ape (ape_sample.*). Run
from the source root; the files are kept in the tree, so this is needed only
to change them."""
import os

root = os.getcwd()
malformed = os.path.join(root, "tests/sheet/data/malformed_sequence")
corpus = os.path.join(root, "fuzz/corpus")


def put(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def lines(*ls):
    return "".join(l + "\r\n" for l in ls)


nexus_ok = lines("#NEXUS", "begin taxa;", " dimensions ntax=2;", " taxlabels 'a b' c;", "end;",
                 "begin characters;", " dimensions nchar=4;", " format missing=- gap=N interleave;",
                 " charlabels one two three four;", " matrix", "'a b' AC", "c    G(01)", "", "'a b' GT", "c    -N",
                 ";", "end;", "begin trees;", " tree t = (a,c);", "end;")
fasta_ok = lines(">s1 first", "acg", "t-", "", ">s2", "NNAC")
phylip_ok = lines("2 5", "Alpha     ACGTA", "Beta      AC-TA")
arlequin_ok = lines("[Profile]", '  Title="t"', "  DataType=DNA # comment", "  GenotypicData=1",
                    "  MissingData='-'", "[Data]", "[[Samples]]", '  SampleName="p"', "  SampleSize=2",
                    "  SampleData= {", "i1 1 A C - T", "     C C G", "i2 1 A C G T", "     A A A A", "}")

# ---- malformed ----
put(malformed, "nexus_ntax_zero_interleaved.nex",
    lines("#NEXUS", "begin data; dimensions ntax=0 nchar=4; format interleave; matrix", "x ACGT", ";", "end;"))
put(malformed, "nexus_ntax_text.nex", lines("#NEXUS", "begin data; dimensions ntax=x nchar=4; matrix", "x ACGT"))
put(malformed, "nexus_unclosed_comment.nex", "#NEXUS\r\nbegin data; [ [ nested ] dimensions ntax=1;")
put(malformed, "nexus_unclosed_quote.nex", "#NEXUS\r\nbegin data; dimensions ntax=1 nchar=3; matrix\r\n'abc DEF")
put(malformed, "nexus_unclosed_group.nex", "#NEXUS\r\nbegin data; dimensions ntax=1 nchar=3; matrix\r\nx A(CG")
put(malformed, "nexus_eof_in_matrix.nex", nexus_ok[: len(nexus_ok) * 2 // 3])
put(malformed, "nexus_huge_nchar.nex", "#NEXUS\r\nbegin data; dimensions ntax=1 nchar=2147483647; matrix\r\nx " +
    "A" * 5000)
put(malformed, "nexus_only_header.nex", "#NEXUS")
put(malformed, "fasta_header_only.fas", ">")
put(malformed, "fasta_no_breaks.fas", ">a" + "C" * 3000)
put(malformed, "fasta_binary.fas", b">\x00\xff\xfe\r\n\x80\x81\r\r\n>")
put(malformed, "phylip_huge_counts.phy", "1000000000 1000000000\r\n")
put(malformed, "phylip_short_line.phy", lines("2 5", "Alpha     ACGTA", "Beta      AC"))
put(malformed, "phylip_missing_line.phy", lines("3 2", "a         AC"))
put(malformed, "phylip_no_counts.phy", lines("Name\tX", "A\t1"))
put(malformed, "arlequin_no_data.arp", lines("[Profile]", "  DataType=DNA"))
put(malformed, "arlequin_samplesize_text.arp", lines("[Profile]", "[Data]", "[[Samples]]", "SampleSize=x",
                                                     "SampleData={", "a 1 A", "}"))
put(malformed, "arlequin_samplesize_past_end.arp", lines("[Profile]", "[Data]", "[[Samples]]", "SampleSize=10",
                                                         "SampleData={", "a 1 A", "b 1 C", "c 1 G"))
put(malformed, "arlequin_empty_lines.arp", lines("[Profile]", "", "MissingData=", "[Data]", "", "[[Samples]]", "",
                                                 "SampleSize=2", "SampleData", "", ""))
put(malformed, "arlequin_truncated.arp", arlequin_ok[: len(arlequin_ok) // 2])

# ---- fuzz seeds ----
for name, seeds in {
    "fuzz_readnexusfile": [nexus_ok, lines("#nexus", "begin data; dimensions ntax=1 nchar=2; matrix", "x 01", ";", "end;"),
                           "[c]#NEXUS begin assumptions; exset e = 1; end;"],
    "fuzz_readfastafile": [fasta_ok, lines(">x", "A" * 40), lines(">a", "AC", "   ", ">b", "GT")],
    "fuzz_readphylipfile": [phylip_ok, lines(" 1", "3 x", "One       xyz"), lines("1 2", "a         A")],
    "fuzz_readarlequinfile": [arlequin_ok,
                              lines("[Profile]", "  DataType=FREQUENCY", "[Data]", "[[Samples]]", "SampleSize=2",
                                    "SampleData={", "h1 0.25", "h2 0.75", "}"),
                              lines("[Profile]", "  LocusSeparator=NONE", "[Data]", "[[Samples]]", "SampleSize=1",
                                    "SampleData={", "i 1 ACGT", "}", "[[Structure]]")],
}.items():
    for k, seed in enumerate(seeds):
        put(os.path.join(corpus, name), "seed%d" % (k + 1), seed)

# ---- the files read by ape (gen_ape_reference.R) ----
names = ["Alpha", "Beta", "Gamma"]
rows = ["ACGTACGTAC", "AC?TTCGTAA", "GGGTACGAAC"]


def nexusrow(states):
    out = ""
    for i, s in enumerate(states):
        out += s
        if (i + 4) % 5 == 0:
            out += " "
    return out


# ape's Nexus parser refuses a matrix line with blanks inside the states, and
# our writer groups the states with a blank after the second and every fifth
# one, so only a matrix of at most two characters reaches it.
put(os.path.join(root, "tests/sheet/data"), "ape_sample.nex",
    lines("#NEXUS", "begin data;", "  dimensions ntax=3 nchar=2;", "  format missing=?;", "  matrix",
          *[n + "\t" + nexusrow(r[:2]) for n, r in zip(names, rows)], ";", "end;"))
put(os.path.join(root, "tests/sheet/data"), "ape_sample.fas",
    lines(*[x for n, r in zip(names, rows) for x in (">" + n, r)]))
