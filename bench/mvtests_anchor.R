# The anchor of mvtests_bench.cpp: the same work written in R (no Debian
# package has Box's M or the exact paired Hotelling test), on uniform data
# of the same shapes (one BLAS thread: a threaded OpenBLAS spends minutes
# starting threads for the 65,536 small solves):
#   OPENBLAS_NUM_THREADS=1 /usr/bin/time -v Rscript bench/mvtests_anchor.R boxm      # N = 1000, p = 10, 2 groups, 1999 permutations
#   OPENBLAS_NUM_THREADS=1 /usr/bin/time -v Rscript bench/mvtests_anchor.R paired    # n = 16, p = 10, 65,536 sign patterns
set.seed(57)
what <- commandArgs(TRUE)[1]
if (what == "boxm") {
  N <- 1000; p <- 10
  g <- factor(rep(1:2, length.out = N))
  x <- matrix(runif(N * p), N, p) * (1 + 0.1 * outer(as.integer(g), (1:p) %% 3))
  boxmstat <- function(g) {
    nk <- as.vector(table(g)); G <- length(nk)
    S <- lapply(levels(g), function(l) cov(x[g == l, , drop = FALSE]))
    P <- Reduce(`+`, Map(function(s, n) (n - 1) * s, S, nk)) / (N - G)
    (N - G) * log(det(P)) - sum((nk - 1) * log(sapply(S, det)))
  }
  el <- system.time({
    M <- boxmstat(g)
    Ms <- replicate(1999, boxmstat(sample(g)))
    p <- (sum(Ms >= M - 1e-7 * abs(M)) + 1) / 2000
  })[["elapsed"]]
  cat(sprintf("Box's M, %d x %d, 1999 permutations: %.3f s\n", N, ncol(x), el))
} else {
  n <- 16; p <- 10
  D <- matrix(runif(n * p), n, p) + 0.1 * outer(rep(1, n), (1:p) %% 4) - matrix(runif(n * p), n, p)
  T2 <- function(D) { db <- colMeans(D); drop(n * t(db) %*% solve(cov(D)) %*% db) }
  signs <- 1 - 2 * outer(0:(2^n - 1), 0:(n - 1), function(s, r) bitwAnd(s, 2^r) > 0)
  el <- system.time({
    t0 <- T2(D)
    count <- sum(apply(signs, 1, function(sg) T2(D * sg) >= t0 - 1e-7 * abs(t0)))
  })[["elapsed"]]
  cat(sprintf("Exact paired Hotelling, n = %d, p = %d: %.3f s\n", n, p, el))
}
