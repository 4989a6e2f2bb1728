# The anchor of ternarygrid_bench.cpp: the same gridded-map pipeline in R
# (dist, solve of the n + 3 system, evaluation by outer) at 1,000 and 3,000
# distinct points.  Rscript bench/ternarygrid_anchor.R [n ...]   (default: both)
s <- sqrt(3) / 2
set.seed(12345)
sizes <- as.integer(commandArgs(TRUE))
if (length(sizes) == 0) sizes <- c(1000, 3000)
for (n in sizes) {
  p <- matrix(runif(3 * n, 0.01, 1), ncol = 3)
  t <- rowSums(p)
  x <- (p[, 3] + p[, 1] / 2) / t
  y <- s * p[, 1] / t
  z <- runif(n, 0, 100)
  u <- (0:79) / 79
  v <- (68:0) * s / 68
  el <- system.time({
    d <- as.matrix(dist(cbind(x, y)))
    a <- rbind(cbind(d, 1, x, y), cbind(rbind(1, x, y), matrix(0, 3, 3)))
    w <- solve(a, c(z, 0, 0, 0))
    nodes <- expand.grid(u = u, v = v)
    du <- outer(nodes$u, x, "-")
    dv <- outer(nodes$v, y, "-")
    f <- w[n + 1] + w[n + 2] * nodes$u + w[n + 3] * nodes$v + sqrt(du^2 + dv^2) %*% w[1:n]
  })[["elapsed"]]
  cat(sprintf("n = %d: %.2f s\n", n, el))
}
