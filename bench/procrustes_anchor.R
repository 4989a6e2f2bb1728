# Anchor of bench/procrustes_bench.cpp (Rscript bench/procrustes_anchor.R
# [2|3]): generalized Procrustes superimposition of 500 specimens of 100
# landmarks with shapes::procGPA, scaled and with reflections allowed, as the
# program fits them (r-cran-shapes). The same kind of data as the benchmark:
# one random mean shape, each specimen that shape plus noise of 0.3 of its
# spread, turned, scaled and moved at random.
options(rgl.useNULL = TRUE)
suppressMessages(library(shapes))
args <- commandArgs(trailingOnly = TRUE)
d <- if (length(args) > 0) as.integer(args[1]) else 3
n <- 500; k <- 100
set.seed(1)
mean <- matrix(runif(k * d), k, d)
X <- array(0, c(k, d, n))
for (i in 1:n) {
  P <- mean + matrix(rnorm(k * d, sd = 0.3 * sd(as.vector(mean))), k, d)
  q <- qr.Q(qr(matrix(rnorm(d * d), d)))
  X[, , i] <- runif(1, 0.5, 3) * P %*% q + matrix(runif(d, -5, 5), k, d, byrow = TRUE)
}
tm <- system.time(fit <- procGPA(X, scale = TRUE, reflect = TRUE))
cat(sprintf("%dD procGPA n = %d, k = %d: %.2f s elapsed\n", d, n, k, tm[["elapsed"]]))
