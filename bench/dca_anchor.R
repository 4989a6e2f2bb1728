# The anchor of dca_bench.cpp: vegan's decorana(X) with its defaults on
# random tables of the same shapes, each row with exactly 30% of its cells
# positive counts 1..9 (the data differ from the benchmark's, the shape and
# the number of entries do not), one table per run for a clean peak memory:
#   /usr/bin/time -v Rscript bench/dca_anchor.R 1
suppressMessages(library(vegan))
sparsetable <- function(rows, cols, fill) {
  k <- round(fill * cols)
  X <- matrix(0, rows, cols)
  for (i in seq_len(rows)) X[i, sample.int(cols, k)] <- sample.int(9, k, replace = TRUE)
  X
}
set.seed(7)
shapes <- list(c(1000, 300), c(3333, 1000))
args <- commandArgs(TRUE)
for (i in if (length(args)) as.integer(args) else seq_along(shapes)) {
  X <- sparsetable(shapes[[i]][1], shapes[[i]][2], 0.3)
  el <- system.time(m <- decorana(X))[["elapsed"]]
  cat(sprintf("%d x %d, %d entries: %.3f s, evals.decorana[1] %.6f\n",
              nrow(X), ncol(X), sum(X > 0), el, m$evals.decorana[1]))
}
