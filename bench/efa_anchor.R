# Anchor of BM_EfapcaBootstrap in bench/efa_bench.cpp (Rscript bench/efa_anchor.R):
# principal components of a 300 x 160 coefficient matrix (300 outlines at 40
# harmonics) with stats::prcomp (covariances), then 1000 bootstrap
# replicates, each prcomp of 300 rows drawn with replacement, its first 160
# components matched to the full data's by the largest absolute inner
# product of the eigenvectors and their percentages of variance taken, with
# 2.5% and 97.5% limits. The matrix: a mean vector falling off as 1/k^2 over
# the harmonics, two factors and noise of the same fall-off, as normalised
# coefficients of smooth outlines look.
M <- 300; N <- 160; B <- 1000
set.seed(1)
fall <- 1 / rep(1:(N / 4), each = 4)^2
mean <- runif(N, -1, 1) * fall; f1 <- rnorm(N) * fall; f2 <- rnorm(N) * fall
X <- t(sapply(1:M, function(i) mean + rnorm(1, sd = 0.10) * f1 + rnorm(1, sd = 0.05) * f2 + rnorm(N, sd = 0.02) * fall))
k <- min(N, M - 1)
tm <- system.time({
  p <- prcomp(X, scale. = FALSE)
  pct <- matrix(0, k, B)
  for (b in 1:B) {
    q <- prcomp(X[sample.int(M, M, replace = TRUE), ], scale. = FALSE)
    ev <- q$sdev[1:k]^2
    # components matched to the full data's by the largest |inner product|
    C <- abs(crossprod(q$rotation[, 1:k], p$rotation[, 1:k]))
    perm <- 1:k
    for (j in 1:k) {
      bk <- (j:k)[which.max(C[perm[j:k], j])]
      if (bk != j) { t <- ev[j]; ev[j] <- ev[bk]; ev[bk] <- t; t <- perm[j]; perm[j] <- perm[bk]; perm[bk] <- t }
    }
    pct[, b] <- 100 * ev / sum(ev)
  }
  lim <- apply(pct, 1, quantile, c(0.025, 0.975))
})
cat(sprintf("prcomp M = %d, N = %d with %d replicates: %.2f s elapsed\n", M, N, B, tm[["elapsed"]]))
