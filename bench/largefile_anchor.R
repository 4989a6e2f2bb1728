# The anchor of BM_openlargenativefile, BM_savelargenativefile and
# BM_importlargetextfile (largefile_bench.cpp): data.table writing and reading
# a tab-separated table of 1,000,000 rows by 10 columns of uniform numbers
# with 6 significant digits (as measurements are), with a header line of
# column names. All threads data.table uses by default.
#   Rscript bench/largefile_anchor.R            both, timed
#   Rscript bench/largefile_anchor.R read       only the reading (for its peak
#                                               memory, e.g. under /usr/bin/time -v)
#   Rscript bench/largefile_anchor.R write      only the making and writing
#                                               (elapsed and CPU seconds of
#                                               one fwrite)
#   Rscript bench/largefile_anchor.R fresh      one fread of the file the
#                                               last "write" left, as a user
#                                               opens a file once in a fresh
#                                               process (the anchor of
#                                               BM_openlargenativefile_fresh):
#                                               its time, cpu_s (user and
#                                               system seconds of all its
#                                               threads) and growth_MB, the
#                                               rise of the peak resident size
#                                               over the size before it
#   Rscript bench/largefile_anchor.R widewrite  a table of 1000 rows by
#                                               100,000 columns of the same
#                                               numbers, written once
#   Rscript bench/largefile_anchor.R widefresh  one fread of it in a fresh
#                                               process (the anchor of
#                                               BM_openwidenativefile_fresh),
#                                               with the figures of "fresh"
#   Rscript bench/largefile_anchor.R nul        the anchor of BM_opennulfile:
#                                               a header and 10, 20, 40 and
#                                               80 MB of NUL bytes, read with
#                                               readBin and searched for line
#                                               ends; elapsed and CPU seconds
#   Rscript bench/largefile_anchor.R write ROWS, fresh ROWS
#                                               the same with another number
#                                               of rows (10^5 to 4 * 10^6 for
#                                               the growth with the file)
reps <- 3
args <- commandArgs(trailingOnly = TRUE)
mode <- if (length(args) == 0) "both" else args[1]
rows <- if (length(args) > 1) as.numeric(args[2]) else 1e6
if (mode == "nul") {
  path <- file.path(Sys.getenv("TMPDIR", "/tmp"), "zorv_anchor_nul.dat")
  for (mb in c(10, 20, 40, 80)) {
    con <- file(path, "wb")
    writeBin(charToRaw(":\t\t\t-\t\r\n\t\t\tV1\t\r\nBlack\tDot\t1\t"), con)
    writeBin(raw(mb * 2^20), con)
    close(con)
    t <- system.time(for (r in 1:reps) {
      x <- readBin(path, "raw", file.size(path))
      ends <- which(x == as.raw(10) | x == as.raw(13))
    })
    cat(sprintf("nul %d MB: %.4f s elapsed, %.4f s CPU (%d line ends)\n", mb, t[["elapsed"]] / reps,
                (t[["user.self"]] + t[["sys.self"]]) / reps, length(ends)))
  }
  unlink(path)
  quit(save = "no")
}
suppressPackageStartupMessages(library(data.table))
path <- file.path(Sys.getenv("TMPDIR", "/tmp"),
                  if (rows == 1e6) "zorv_anchor_large.tsv" else sprintf("zorv_anchor_large_%d.tsv", as.integer(rows)))
if (mode == "widewrite") {
  set.seed(1)
  fwrite(as.data.table(matrix(signif(runif(1000 * 1e5), 6), 1000)),
         file.path(Sys.getenv("TMPDIR", "/tmp"), "zorv_anchor_wide.tsv"), sep = "\t")
  quit(save = "no")
}
if (mode == "widefresh") {
  path <- file.path(Sys.getenv("TMPDIR", "/tmp"), "zorv_anchor_wide.tsv")
  mode <- "fresh"
}
if (mode == "fresh") {
  status <- function(field) {
    l <- grep(paste0("^", field, ":"), readLines("/proc/self/status"), value = TRUE)
    as.numeric(gsub("[^0-9]", "", l)) / 1024
  }
  invisible(gc())
  base <- status("VmRSS")
  writeLines("5", "/proc/self/clear_refs")
  t <- system.time(x <- fread(path, sep = "\t"))
  cat(sprintf("fread %.4f s cpu_s %.4f growth_MB %.1f (%d threads, %d x %d)\n", t[["elapsed"]],
              t[["user.self"]] + t[["sys.self"]], status("VmHWM") - base, getDTthreads(), nrow(x), ncol(x)))
  quit(save = "no")
}
if (mode != "read") {
  set.seed(1)
  dt <- as.data.table(matrix(signif(runif(rows * 10), 6), rows))
  tw <- system.time(for (r in 1:reps) fwrite(dt, path, sep = "\t"))
  cat(sprintf("fwrite %.4f s cpu_s %.4f (%d threads, %.1f MB)\n", tw[["elapsed"]] / reps,
              (tw[["user.self"]] + tw[["sys.self"]]) / reps, getDTthreads(), file.size(path) / 1e6))
  rm(dt)
  invisible(gc())
}
if (mode != "write") {
  tr <- system.time(for (r in 1:reps) x <- fread(path, sep = "\t"))[["elapsed"]] / reps
  cat(sprintf("fread %.4f s (%d threads, %d x %d)\n", tr, getDTthreads(), nrow(x), ncol(x)))
}
if (mode == "both") unlink(path)
