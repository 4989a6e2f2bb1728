# Anchor of bench/mantelcorr_bench.cpp (Rscript bench/mantelcorr_anchor.R,
# Debian r-cran-vegan): 1,000 rows of 50 variables, x[i, j] = 5 + 4 sin(0.37 i
# + 1.3 j); Bray-Curtis similarity 1 - vegdist(x, "bray"), the subdiagonal
# means, their cosine spectrum and the Gaussian-smoothed scalogram as plain
# R loops over the separations and positions. Prints the time of the whole
# and the checking sum r[2] + spec[2] + w[10, 500] of the benchmark.
suppressMessages(library(vegan))
M <- 1000; N <- 50
x <- outer(1:M, 1:N, function(i, j) 5 + 4 * sin(0.37 * i + 1.3 * j))
t <- system.time({
  s <- 1 - as.matrix(vegdist(x, "bray"))
  r <- sapply(0:(M %/% 2), function(k) mean(s[cbind((1 + k):M, 1:(M - k))]))
  L <- length(r); cc <- r - mean(r)
  spec <- sapply(0:(L - 2), function(k) abs(sum(cc * cos(pi * k * (0:(L - 1)) / L)) / L))
  A <- matrix(NA, M, M); W <- matrix(NA, M, M)
  for (p in 2:M) { q <- 1:(p - 1); A[cbind((p + q) %/% 2, p - q)] <- s[p, q] }
  for (d in 1:M) { h <- d / 4; e <- trunc(h)
    for (m in 1:M) if (!is.na(A[m, d])) {
      tt <- (m - e):(m + e); tt <- tt[tt >= 1 & tt <= M]; tt <- tt[!is.na(A[tt, d])]
      g <- exp(-((tt - m) / h)^2); W[d, m] <- sum(g * A[tt, d]) / sum(g) } }
})
cat(sprintf("Mantel correlogram M = %d, N = %d, Bray-Curtis: %.2f s; check %.10f\n", M, N, t[["elapsed"]],
            r[2] + spec[2] + W[10, 500]))
