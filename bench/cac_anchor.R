# Anchor of bench/cac_bench.cpp (Rscript bench/cac_anchor.R): the common
# allometric component and the residual shape components of M specimens
# (200, then 100) in 4 groups with 10,000 coordinates, in base R: the
# coordinates centred within the groups and on the column means, the
# direction crossprod(X, s) made unit length, R = X - (X a) a' centred, svd(R)
# with eigenvalues d^2 / (M - 1), the sign rule, the scores of the
# grand-centred coordinates and R2 from lm. The same kind of data as the
# benchmark: a random mean shape moved by log size, group and a shape factor,
# plus noise.
N <- 10000; ng <- 4
for (M in c(200, 100)) {
  set.seed(1)
  mean <- runif(N, -1, 1); fa <- rnorm(N); fg <- rnorm(N); f2 <- rnorm(N)
  g <- (0:(M - 1)) %% ng + 1
  s <- 1 + 0.2 * g + rnorm(M, sd = 0.3)
  X <- t(sapply(1:M, function(i) mean + 0.15 * s[i] * fa + 0.1 * g[i] * fg + rnorm(1, sd = 0.05) * f2 +
                  rnorm(N, sd = 0.02)))
  numcomp <- if (M - 1 < N) M - 1 else N - 3
  tm <- system.time({
    Xc <- X - (rowsum(X, g) / as.vector(table(g)))[g, ]
    Xc <- scale(Xc, scale = FALSE)
    a <- crossprod(Xc, s); a <- a / sqrt(sum(a^2))
    R <- scale(Xc - (Xc %*% a) %*% t(a), scale = FALSE)
    sv <- svd(R)
    K <- numcomp - 1
    d <- sv$d[1:K]^2 / (M - 1)
    V <- sv$v[, 1:K]
    V <- sweep(V, 2, ifelse(colSums(V) < 0, -1, 1), "*")
    C <- scale(X, scale = FALSE)
    cacscores <- C %*% a
    scores <- C %*% V
    r2 <- sum(fitted(lm(Xc ~ s))^2) / sum(Xc^2)
  })
  cat(sprintf("common allometric component M = %d, N = %d: %.2f s elapsed\n", M, N, tm[["elapsed"]]))
}
