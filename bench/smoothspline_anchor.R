# Anchor of bench/smoothspline_bench.cpp (Rscript bench/smoothspline_anchor.R):
# smooth.spline on 999 points with all knots at a fixed lambda (R's own
# parameterisation, so no search for the smoothing parameter), weights 1/dy^2;
# prints the time per fit.
set.seed(1)
n <- 999
x <- seq(0, 10, length.out = n)
y <- sqrt(x) + 0.25 * rnorm(n)
dy <- runif(n, 0.15, 0.4)
w <- 1 / dy^2
reps <- 400
t <- system.time(for (i in 1:reps) fit <- smooth.spline(x, y, w = w, all.knots = TRUE, lambda = 1e-4))
cat(sprintf("per fit %.3f ms\n", 1000 * t[["elapsed"]] / reps))
