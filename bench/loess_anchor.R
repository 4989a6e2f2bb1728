# Anchor of bench/loess_bench.cpp (Rscript bench/loess_anchor.R):
# lowess(x, y, f = 0.2, iter = 2, delta = 0) on 2000 points of a noisy sine;
# prints the time per smoothing.
set.seed(1)
n <- 2000
x <- sort(runif(n, 0, 20))
y <- sin(x / 2) + 0.4 * rnorm(n)
reps <- 200
t <- system.time(for (i in 1:reps) s <- lowess(x, y, f = 0.2, iter = 2, delta = 0))
cat(sprintf("per smoothing %.2f ms elapsed, %.2f ms cpu\n", 1000 * t[["elapsed"]] / reps, 1000 * t[["user.self"]] / reps))
