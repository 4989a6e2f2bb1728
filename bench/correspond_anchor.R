# Anchor of bench/correspond_bench.cpp (Rscript bench/correspond_anchor.R):
# vegan::cca of random count tables of the benchmark's shapes.
suppressMessages(library(vegan))
set.seed(5)
for (shape in list(c(1000, 200), c(200, 1000))) {
  X <- matrix(sample(1:20, shape[1] * shape[2], replace = TRUE), shape[1], shape[2])
  t <- system.time(for (k in 1:5) m <- cca(X))[["elapsed"]] / 5
  cat(sprintf("cca, %d x %d: %.1f ms\n", shape[1], shape[2], 1000 * t))
}
# The same analysis written out: svd of the standardised residuals.
ca <- function(X) {
  P <- X / sum(X); r <- rowSums(P); c <- colSums(P)
  S <- (P - outer(r, c)) / sqrt(outer(r, c))
  svd(S)
}
set.seed(5)
for (shape in list(c(1000, 200), c(200, 1000))) {
  X <- matrix(sample(1:20, shape[1] * shape[2], replace = TRUE), shape[1], shape[2])
  t <- system.time(for (k in 1:5) s <- ca(X))[["elapsed"]] / 5
  cat(sprintf("svd of residuals, %d x %d: %.1f ms\n", shape[1], shape[2], 1000 * t))
}
