# The anchor of fisherexact_bench.cpp: R's fisher.test on the same four
# tables, one table per run for a clean peak memory:
#   /usr/bin/time -v Rscript bench/fisherexact_anchor.R 1
# (R's 32-bit node keys overflow on the two 5 x 8 tables, so its p values
# there are not the exact ones; the time is still the work R does.)
tabs <- list(
  matrix(c(1, 3, 3, 5, 2, 5, 3, 3, 4, 1, 3, 1, 0, 4, 3, 6, 2, 2, 3, 4,
           1, 6, 2, 2, 2, 3, 3, 5, 1, 3, 3, 5, 3, 4, 5, 2, 2, 4, 2, 4), 5, byrow = TRUE),
  matrix(c(2, 5, 2, 3, 5, 2, 3, 4, 2, 6, 1, 4, 1, 0, 3, 4, 3, 3, 4, 8,
           3, 2, 3, 1, 5, 3, 2, 2, 1, 5, 2, 4, 2, 1, 4, 4, 2, 2, 5, 2), 5, byrow = TRUE),
  matrix(c(0, 2, 9, 2, 8, 22, 10, 23, 44), 3, byrow = TRUE),
  matrix(c(11, 37, 62, 76, 251, 563), 2, byrow = TRUE))
args <- commandArgs(TRUE)
for (i in if (length(args)) as.integer(args) else seq_along(tabs)) {
  el <- system.time(p <- fisher.test(tabs[[i]], workspace = 2e8)$p.value)[["elapsed"]]
  cat(sprintf("table %d: p %.10g, %.3f s\n", i, p, el))
}
