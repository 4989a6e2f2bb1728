#!/bin/sh
# Reads an .xls written by our writer with two independent readers,
# python3-xlrd and R readxl (r-cran-readxl), and compares every cell with the
# sheet's cells. Not run by CI. From the source root, after a build:
#   mkdir -p /tmp/xd && ZORV_XLS_DUMP=/tmp/xd build/asan/tests/sheet/sheet_xls_tests \
#       --gtest_also_run_disabled_tests --gtest_filter='*DumpForOtherReaders'
#   sh tests/sheet/check_xls_readers.sh /tmp/xd
set -eu
dir=$1
/usr/bin/python3 - "$dir" <<'PY'
import re, sys, xlrd
d = sys.argv[1]
rows = [l.split("\t") for l in open(d + "/export.tsv", encoding="utf-8").read().split("\n")[:-1]]
sh = xlrd.open_workbook(d + "/export.xls").sheet_by_index(0)
num = re.compile(r"^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$")
bad = 0
for r, row in enumerate(rows):
    for c, want in enumerate(row):
        got = sh.cell_value(r, c) if r < sh.nrows and c < sh.ncols else ""
        ok = float(want) == got if num.match(want) else want == got
        if not ok:
            bad += 1
            print("xlrd: cell", r, c, repr(want), repr(got))
print("xlrd: %d cells, %d differ" % (sum(map(len, rows)), bad))
PY
Rscript - "$dir" <<'R'
d <- commandArgs(trailingOnly = TRUE)[1]
want <- strsplit(readLines(file.path(d, "export.tsv"), encoding = "UTF-8"), "\t", fixed = TRUE)
got <- readxl::read_xls(file.path(d, "export.xls"), col_names = FALSE, col_types = "list", .name_repair = "minimal")
bad <- 0; n <- 0
for (r in seq_along(want)) for (c in seq_along(want[[r]])) {
  w <- want[[r]][c]; n <- n + 1
  g <- if (r <= nrow(got) && c <= ncol(got)) got[[c]][[r]] else NA
  ok <- if (w == "") is.na(g) else if (grepl("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$", w))
    is.numeric(g) && as.numeric(w) == g else is.character(g) && identical(enc2utf8(g), w)
  if (!isTRUE(ok)) { bad <- bad + 1; cat("readxl: cell", r - 1, c - 1, w, format(g), "\n") }
}
cat(sprintf("readxl: %d cells, %d differ\n", n, bad))
R
