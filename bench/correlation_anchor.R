# Anchors of bench/correlation_bench.cpp (Rscript bench/correlation_anchor.R).
set.seed(1)
a <- runif(500); b <- runif(500) + 0.3 * a
t <- system.time(for (k in 1:999) cor(a, sample(b), method = "kendall"))[["elapsed"]]
cat(sprintf("Kendall, 999 permutations, n = 500: %.2f s (x 10 for 9,999: %.1f s)\n", t, 10 * t))

X <- matrix(runif(1000 * 200), 1000, 200)
for (j in 2:200) X[, j] <- X[, j] + 0.3 * X[, j - 1]
t <- system.time(P <- -cov2cor(solve(cov(X))))[["elapsed"]]
cat(sprintf("Partial by -cov2cor(solve(cov(X))): %.3f s\n", t))
pairs <- 0
t <- system.time(for (i in 2:11) for (j in 1:(i - 1)) {
  Z <- cbind(1, X[, -c(i, j)])
  e <- lm.fit(Z, X[, i])$residuals; f <- lm.fit(Z, X[, j])$residuals
  cor(e, f); pairs <- pairs + 1
})[["elapsed"]]
cat(sprintf("Partial per pair by lm.fit: %.4f s a pair (x 19,900: %.0f s)\n", t / pairs, 19900 * t / pairs))
