# Anchor of bench/landpca_bench.cpp (Rscript bench/landpca_anchor.R):
# principal components of 100 landmark configurations of 2000 coordinates
# with stats::prcomp (covariances), then 200 bootstrap replicates, each
# prcomp of 100 rows drawn with replacement, its first 99 components
# matched to the full data's by the largest absolute inner product of the
# eigenvectors and their percentages of variance taken, with 2.5% and 97.5%
# limits. The same kind of data as the benchmark: a random mean shape plus
# two shape factors and noise.
M <- 100; N <- 2000; B <- 200
set.seed(1)
mean <- runif(N, -1, 1); f1 <- rnorm(N); f2 <- rnorm(N)
X <- t(sapply(1:M, function(i) mean + rnorm(1, sd = 0.10) * f1 + rnorm(1, sd = 0.05) * f2 + rnorm(N, sd = 0.02)))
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
