# The anchor of BM_opennativefile and BM_savenativefile (nativefile_bench.cpp):
# data.table reading and writing a tab-separated table of 1000 rows by 1000
# columns of uniform numbers with 15 significant digits, with a header line
# as the native file's column names. All threads data.table uses by default.
#   Rscript bench/nativefile_anchor.R
suppressPackageStartupMessages(library(data.table))
set.seed(1)
dt <- as.data.table(matrix(signif(runif(1000 * 1000), 15), 1000))
path <- tempfile(fileext = ".tsv")
fwrite(dt, path, sep = "\t")
reps <- 10
tw <- system.time(for (r in 1:reps) fwrite(dt, path, sep = "\t"))[["elapsed"]] / reps
tr <- system.time(for (r in 1:reps) x <- fread(path, sep = "\t"))[["elapsed"]] / reps
cat(sprintf("fwrite %.4f s, fread %.4f s (%d threads, %.1f MB)\n", tw, tr, getDTthreads(),
            file.size(path) / 1e6))
unlink(path)
