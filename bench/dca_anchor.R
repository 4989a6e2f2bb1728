# The anchor of dca_bench.cpp: vegan's decorana(X) with its defaults on the
# benchmark's own tables (the same minimal standard generator, exact in
# doubles, so the same counts in the same cells), one table per run for a
# clean peak memory:
#   /usr/bin/time -v Rscript bench/dca_anchor.R 1
# The second argument repeats decorana that many times and prints the median
# and the least elapsed and CPU seconds, for the computation alone:
#   Rscript bench/dca_anchor.R 1 20
suppressMessages(library(vegan))
sparsetable <- function(rows, cols, fill, seed) {
  s <- seed
  nxt <- function(n) {
    s <<- (16807 * s) %% 2147483647
    s %% n
  }
  k <- round(fill * cols)
  X <- matrix(0, rows, cols)
  for (i in seq_len(rows)) {
    ord <- seq_len(cols)
    for (m in seq_len(k) - 1) {
      pick <- m + nxt(cols - m)
      tmp <- ord[m + 1]; ord[m + 1] <- ord[pick + 1]; ord[pick + 1] <- tmp
      X[i, ord[m + 1]] <- 1 + nxt(9)
    }
  }
  X
}
shapes <- list(c(1000, 300), c(3333, 1000), c(100000, 300))
args <- commandArgs(TRUE)
reps <- if (length(args) > 1) as.integer(args[2]) else 1
for (i in if (length(args)) as.integer(args[1]) else seq_along(shapes)) {
  X <- sparsetable(shapes[[i]][1], shapes[[i]][2], 0.3, 7)
  t <- sapply(seq_len(reps), function(r) {
    s <- system.time(m <<- decorana(X))
    c(s[["elapsed"]], s[["user.self"]] + s[["sys.self"]])
  })
  t <- matrix(t, nrow = 2)
  cat(sprintf("%d x %d, %d entries: elapsed median %.3f s (least %.3f), cpu median %.3f s (least %.3f), evals.decorana[1] %.9f\n",
              nrow(X), ncol(X), sum(X > 0), median(t[1, ]), min(t[1, ]), median(t[2, ]), min(t[2, ]),
              m$evals.decorana[1]))
}
