# The anchor of bench/nmds_bench.cpp: vegan's monoMDS on Bray-Curtis
# dissimilarities of the same n x 50 abundances, from a random start, with
# its stopping rules switched off (smin = 0, sfgrmin = 0, sratmax = 1) so that
# every run makes exactly maxit iterations, as the benchmark does: 10 runs of
# 200 iterations at n = 250 and 500, 5 of 100 at 1000, 3 of 50 at 2000.
# Prints the time of one iteration (elapsed and CPU) and the sum of the
# dissimilarities (the benchmark's dissimilarity_sum).
# Run: Rscript bench/nmds_anchor.R [n] [iterations] [runs]
suppressMessages(library(vegan))
args <- commandArgs(trailingOnly = TRUE)
n <- if (length(args) > 0) as.integer(args[1]) else 500L
maxit <- if (length(args) > 1) as.integer(args[2]) else 200L
runs <- if (length(args) > 2) as.integer(args[3]) else 10L
m <- 50
x <- outer(1:n, 1:m, function(i, j) 5 + 5 * sin(1.37 * (50 * i + j)) + 0.1 * ((i - 1) %% 10 + 1) * j)
d <- vegdist(x, method = "bray")
set.seed(17)
iters <- 0
t <- system.time(for (r in 1:runs) {
  y <- matrix(runif(n * 2), n, 2)
  f <- monoMDS(d, y, k = 2, maxit = maxit, smin = 0, sfgrmin = 0, sratmax = 1)
  iters <- iters + f$iters
})
cat("dissimilarity sum", format(sum(d), digits = 15), "\n")
cat("n", n, ":", iters, "iterations in", t[["elapsed"]], "s:", 1000 * t[["elapsed"]] / iters,
    "ms per iteration,", 1000 * (t[["user.self"]] + t[["sys.self"]]) / iters, "ms CPU; stress", f$stress, "\n")
