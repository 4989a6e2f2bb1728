# Anchor of bench/nonlinear_bench.cpp (Rscript bench/nonlinear_anchor.R,
# Debian r-cran-minpack.lm): the Hill model on 1000 points refitted by
# minpack.lm::nls.lm (ftol = ptol = gtol = epsfcn = 1e-14, factor = 100) on
# 1999 resamples of the pairs from the fitted values, the 200 curve values of
# each replicate, then the 50th and 1950th of each parameter and position.
library(minpack.lm)
set.seed(1)
m <- 1000
x <- seq(0.1, 10, length.out = m)
y <- abs(1 + 9 / ((3 / x)^2.5 + 1) + 0.3 * rnorm(m))
hill <- function(p, x) p[4] + (p[1] - p[4]) / ((p[2] / x)^p[3] + 1)
ctl <- nls.lm.control(ftol = 1e-14, ptol = 1e-14, gtol = 1e-14, epsfcn = 1e-14, factor = 100)
fit <- nls.lm(c(9.5, 2.5, 2, 1.2), fn = function(p) y - hill(p, x), control = ctl)$par
xs <- seq(min(x), max(x), length.out = 200)
R <- 1999
reps <- matrix(0, R, 4)
curves <- matrix(0, R, 200)
t <- system.time({
  for (i in 1:R) {
    k <- sample.int(m, m, replace = TRUE)
    xi <- x[k]; yi <- y[k]
    p <- nls.lm(fit, fn = function(p) yi - hill(p, xi), control = ctl)$par
    reps[i, ] <- p
    curves[i, ] <- hill(p, xs)
  }
  q <- apply(cbind(reps, curves), 2, function(v) sort(v)[c(50, 1950)])
})
cat(sprintf("bootstrap %.3f s\n", t[["elapsed"]]))
