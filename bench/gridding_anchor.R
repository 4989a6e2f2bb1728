# Anchor of bench/gridding_bench.cpp (Rscript bench/gridding_anchor.R):
# gstat's ordinary kriging of 500 points onto 200 x 200 nodes with variances,
# and krige.cv with nfold = n of 200 points, spherical model, as R users
# write them (r-cran-gstat, r-cran-sp). R's heap "max used" follows each;
# Rscript bench/gridding_anchor.R krige (or cv) runs one alone, so that
# `/usr/bin/time -v` gives its peak resident size.
suppressMessages({library(gstat); library(sp)})
set.seed(5)
pts <- function(n) { d <- data.frame(x = runif(n, 0, 100), y = runif(n, 0, 100))
  d$z <- 0.02 * d$x - 0.01 * d$y + rnorm(n); coordinates(d) <- ~x + y; d }
which <- commandArgs(trailingOnly = TRUE)
want <- function(name) length(which) == 0 || name %in% which
peak <- function() cat("  R heap max used:", round(sum(gc()[, 6]), 1), "MB\n")
m <- vgm(1, "Sph", 40, 0.2)
p500 <- pts(500)
nodes <- expand.grid(x = seq(0, 100, length.out = 200), y = seq(0, 100, length.out = 200))
coordinates(nodes) <- ~x + y
p200 <- pts(200)
if (want("krige")) {
  invisible(gc(reset = TRUE))
  t1 <- system.time(k <- krige(z ~ 1, p500, nodes, model = m, debug.level = 0))
  cat(sprintf("krige n = 500 on 200 x 200: %.2f s elapsed\n", t1[["elapsed"]]))
  peak()
}
if (want("cv")) {
  invisible(gc(reset = TRUE))
  t2 <- system.time(cv <- krige.cv(z ~ 1, p200, model = m, nfold = 200, verbose = FALSE))
  cat(sprintf("krige.cv n = 200, nfold = 200: %.2f s elapsed\n", t2[["elapsed"]]))
  peak()
}
