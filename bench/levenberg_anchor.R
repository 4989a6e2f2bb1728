# Anchor of bench/levenberg_bench.cpp (Rscript bench/levenberg_anchor.R,
# Debian r-cran-minpack.lm): minpack.lm::nls.lm fitting the Hill model to
# 10,000 points from (9.5, 2.5, 2, 1.2) with ftol = ptol = gtol = epsfcn =
# 1e-14, factor = 100; prints the time per fit.
library(minpack.lm)
set.seed(1)
m <- 10000
x <- seq(0.1, 10, length.out = m)
y <- 1 + 9 / ((3 / x)^2.5 + 1) + 0.3 * rnorm(m)
fn <- function(p) y - (p[4] + (p[1] - p[4]) / ((p[2] / x)^p[3] + 1))
ctl <- nls.lm.control(ftol = 1e-14, ptol = 1e-14, gtol = 1e-14, epsfcn = 1e-14, factor = 100)
reps <- 20
t <- system.time(for (i in 1:reps) fit <- nls.lm(c(9.5, 2.5, 2, 1.2), fn = fn, control = ctl))
cat(sprintf("per fit %.3f ms, niter %d, info %d\n", 1000 * t[["elapsed"]] / reps, fit$niter, fit$info))
print(fit$par)
