# Anchor of bench/splinebootstrap_bench.cpp (Rscript bench/splinebootstrap_anchor.R):
# smooth.spline on 99 points (one replicate's leave-one-out fit at n = 100)
# with all knots at a fixed lambda, weights 1/dy^2; prints the time per fit.
set.seed(1)
n <- 99
x <- seq(0, 10, length.out = n)
y <- sqrt(x) + 0.25 * rnorm(n)
dy <- runif(n, 0.15, 0.4)
w <- 1 / dy^2
reps <- 5000
t <- system.time(for (i in 1:reps) fit <- smooth.spline(x, y, w = w, all.knots = TRUE, lambda = 1e-4))
cat(sprintf("per fit %.4f ms elapsed, %.4f ms cpu\n", 1000 * t[["elapsed"]] / reps, 1000 * t[["user.self"]] / reps))
