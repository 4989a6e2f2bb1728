# Anchor of bench/pointpattern_bench.cpp: the same sizes in R.
# Rscript bench/pointpattern_anchor.R [ripley|spantree|density]
# With a name, only that one runs, so that `/usr/bin/time -v` gives its peak
# resident size; R's own "max used" heap follows each time.
suppressMessages({library(spatstat.explore); library(spatstat.geom); library(vegan); library(MASS)})
which <- commandArgs(trailingOnly = TRUE)
want <- function(name) length(which) == 0 || name %in% which
peak <- function() cat("  R heap max used:", round(sum(gc()[, 6]), 1), "MB\n")
# Elapsed and CPU seconds: on a loaded machine the CPU time is the figure to compare.
timed <- function(what, expr) {
  t <- system.time(expr)
  cat(what, ":", t[["elapsed"]], "s elapsed,", t[["user.self"]] + t[["sys.self"]], "s CPU\n")
}
set.seed(5)
x <- runif(1000); y <- runif(1000)
X <- ppp(x, y, owin(range(x), range(y)))
if (want("ripley")) {
  invisible(gc(reset = TRUE))
  timed("envelope of Kest, 400 simulations",
        envelope(X, Kest, nsim = 400, correction = "isotropic", verbose = FALSE))
  peak()
}
if (want("spantree")) {
  invisible(gc(reset = TRUE))
  timed("spantree of 999 random patterns",
        for (s in 1:999) spantree(dist(cbind(runif(1000), runif(1000)))))
  peak()
}
if (want("density")) {
  x2 <- runif(2000); y2 <- runif(2000)
  invisible(gc(reset = TRUE))
  timed("kde2d, 1000 x 1000 nodes, n = 2000", kde2d(x2, y2, h = 0.2, n = 1000))
  peak()
}
