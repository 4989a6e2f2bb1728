# The anchor of bench/nmds_bench.cpp: vegan's monoMDS on Bray-Curtis
# dissimilarities of the same n x 50 abundances, from random starts, with its
# stopping rules switched off (smin = 0, sfgrmin = 0, sratmax = 1) so that
# every run makes exactly maxit iterations. The time of one iteration is the
# difference of two forced counts: runs of it1 and of it2 iterations from the
# same starts, (time(it2) - time(it1)) / (runs (it2 - it1)), so that monoMDS's
# set-up (its copy and sort of the dissimilarities, its start) cancels and is
# not counted as iterations, as the benchmark times its side: 10 runs of 100
# and 200 iterations at n = 250 and 500, 5 of 50 and 100 at 1000, 3 of 25 and
# 50 at 2000.
# Prints the time of one iteration (CPU, and elapsed for reference) and the
# sum of the dissimilarities (the benchmark's dissimilarity_sum). Pin it to
# one core, as the benchmark: taskset -c N Rscript bench/nmds_anchor.R ...
# Run: Rscript bench/nmds_anchor.R [n] [it1] [it2] [runs]
suppressMessages(library(vegan))
args <- commandArgs(trailingOnly = TRUE)
n <- if (length(args) > 0) as.integer(args[1]) else 500L
it1 <- if (length(args) > 1) as.integer(args[2]) else 100L
it2 <- if (length(args) > 2) as.integer(args[3]) else 200L
runs <- if (length(args) > 3) as.integer(args[4]) else 10L
m <- 50
x <- outer(1:n, 1:m, function(i, j) 5 + 5 * sin(1.37 * (50 * i + j)) + 0.1 * ((i - 1) %% 10 + 1) * j)
d <- vegdist(x, method = "bray")
set.seed(17)
starts <- lapply(1:runs, function(r) matrix(runif(n * 2), n, 2))
timed <- function(maxit) {
  iters <- 0
  t <- system.time(for (r in 1:runs) {
    f <- monoMDS(d, starts[[r]], k = 2, maxit = maxit, smin = 0, sfgrmin = 0, sratmax = 1)
    iters <- iters + f$iters
  })
  stopifnot(iters == runs * maxit)
  c(cpu = t[["user.self"]] + t[["sys.self"]], elapsed = t[["elapsed"]], stress = f$stress)
}
# A first call loads monoMDS's code, which neither count should pay for.
invisible(monoMDS(d, starts[[1]], k = 2, maxit = 2, smin = 0, sfgrmin = 0, sratmax = 1))
t1 <- timed(it1)
t2 <- timed(it2)
per <- 1000 * (t2 - t1) / (runs * (it2 - it1))
cat("dissimilarity sum", format(sum(d), digits = 15), "\n")
cat("n", n, ": runs of", it1, "and", it2, "iterations:", per[["cpu"]], "ms CPU per iteration,",
    per[["elapsed"]], "ms elapsed; whole runs", 1000 * t1[["cpu"]] / runs, "and", 1000 * t2[["cpu"]] / runs,
    "ms CPU; stress", t2[["stress"]], "\n")
