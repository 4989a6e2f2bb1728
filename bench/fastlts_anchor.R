# Anchor of bench/fastlts_bench.cpp (Rscript bench/fastlts_anchor.R [n]): one
# robustbase::ltsReg(y ~ x, alpha = 0.5, adjust = TRUE) fit (500 subsets, then
# its reweighting) on a line with 20% outliers, for n = 599, 5000 and 50000
# or the n given.
suppressMessages(library(robustbase))
args <- commandArgs(trailingOnly = TRUE)
ns <- if (length(args) > 0) as.integer(args) else c(599L, 5000L, 50000L)
for (n in ns) {
  set.seed(1)
  x <- 10 * runif(n)
  y <- 1 + 2 * x + (runif(n) - 0.5)
  out <- runif(n) < 0.2
  y[out] <- 40 + 20 * runif(sum(out))
  t <- system.time(fit <- ltsReg(y ~ x, alpha = 0.5, adjust = TRUE))[["elapsed"]]
  cat(sprintf("ltsReg, n = %d: %.3f s\n", n, t))
}
