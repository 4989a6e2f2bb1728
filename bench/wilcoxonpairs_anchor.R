# The anchor of bench/wilcoxonpairs_bench.cpp: the 45 exact paired
# signed-rank tests of R on the same tie-free 19 x 10 data
# (Rscript bench/wilcoxonpairs_anchor.R).
x <- outer(1:19, 1:10, function(i, j) sin(1.37 * (10 * i + j)) * 10 + 0.01 * j)
run <- function() {
  p <- 0
  for (a in 2:10) for (b in 1:(a - 1))
    p <- wilcox.test(x[, a], x[, b], paired = TRUE, exact = TRUE)$p.value
  p
}
run()
reps <- 20
t <- system.time(for (r in 1:reps) run())[["elapsed"]] / reps
cat("45 exact wilcox.test(paired = TRUE) calls:", t, "s; p of the last pair", run(), "\n")
cat("p of pair 2-1:", wilcox.test(x[, 2], x[, 1], paired = TRUE, exact = TRUE)$p.value, "\n")
