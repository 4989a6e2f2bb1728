# Anchor of bench/pointpattern_bench.cpp: the same sizes in R.
# Rscript bench/pointpattern_anchor.R
suppressMessages({library(spatstat.explore); library(spatstat.geom); library(vegan); library(MASS)})
set.seed(5)
x <- runif(1000); y <- runif(1000)
X <- ppp(x, y, owin(range(x), range(y)))
cat("envelope of Kest, 400 simulations:", system.time(
  envelope(X, Kest, nsim = 400, correction = "isotropic", verbose = FALSE))["elapsed"], "s\n")
cat("spantree of 999 random patterns:", system.time(
  for (s in 1:999) spantree(dist(cbind(runif(1000), runif(1000)))))["elapsed"], "s\n")
x2 <- runif(2000); y2 <- runif(2000)
cat("kde2d, 1000 x 1000 nodes, n = 2000:", system.time(
  kde2d(x2, y2, h = 0.2, n = 1000))["elapsed"], "s\n")
