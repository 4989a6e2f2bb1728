# Anchor of bench/linmod_bench.cpp (Rscript bench/linmod_anchor.R): the exact
# Durbin-Watson p of lmtest::dwtest at 400 points (its Pan procedure over the
# eigenvalues of M A), and 9999 permutations of the covariance at 10,000
# points, on the same data as the benchmark.
suppressMessages(library(lmtest))
n <- 400
i <- 1:n
x <- i + sin(i) / 2
y <- 2 + 0.3 * x + cos(0.37 * i^2) + 0.5 * sin(1.3 * i)
t <- system.time(for (k in 1:5) dwtest(y ~ x, alternative = "greater", exact = TRUE))[["elapsed"]] / 5
cat(sprintf("dwtest(exact = TRUE), n = %d: %.3f s\n", n, t))
n <- 10000
i <- 1:n
x <- i
y <- 0.001 * i + cos(0.37 * i^2)
set.seed(2)
t <- system.time(replicate(9999, cov(x, sample(y))))[["elapsed"]]
cat(sprintf("replicate(9999, cov(x, sample(y))), n = %d: %.3f s\n", n, t))
# One robustbase::ltsReg fit on a line with 20% outliers at 600 and 5000
# points, the mean of five, and 1999 times that: the cost of the bootstrap
# of a robust line.
suppressMessages(library(robustbase))
for (n in c(600L, 5000L)) {
  i <- 1:n
  x <- 10 * (i %% 97) / 97 + 0.01 * sin(i)
  y <- 1 + 2 * x + cos(0.37 * i^2) / 2
  y[i %% 5 == 0] <- 40 + 20 * (0.5 + 0.5 * sin(1.7 * i[i %% 5 == 0]))
  set.seed(1)
  t <- system.time(for (k in 1:5) ltsReg(y ~ x, alpha = 0.5))[["elapsed"]] / 5
  cat(sprintf("ltsReg, n = %d: %.3f s per fit, %.0f s for 1999 fits\n", n, t, 1999 * t))
}
