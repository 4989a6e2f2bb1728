# Anchor of bench/spherical_bench.cpp (Rscript bench/spherical_anchor.R): the
# Kamb density grid of 10^4 uniform axes on a 70 x 70 equal-area grid, as R
# users write it: the nodes turned into directions, all cosines as one
# matrix product, then the weights of each smoothing summed per node and
# scaled; one timing per smoothing.
set.seed(1)
N <- 10000; sigma <- 3; ngrid <- 70
X <- matrix(rnorm(3 * N), N, 3)
X <- X / sqrt(rowSums(X^2))
h <- 2 / (ngrid - 1)
g <- expand.grid(j = 0:(ngrid - 1), i = 0:(ngrid - 1))
x <- -1 + g$i * h; y <- -1 + g$j * h
a <- x^2 + y^2; b <- sqrt(abs(2 - a))
D <- cbind(b * x, b * y, -(1 - a))
A <- sigma^2 / (N + sigma^2); t <- 1 - A; c <- sqrt(N * A * (1 - A))
kamb <- function(smooth) {
  cs <- abs(D %*% t(X))
  if (smooth == 1) {
    w <- ifelse(cs >= t, 2 / (1 - t) * (cs - t), 0); cc <- c
  } else if (smooth == 2) {
    w <- ifelse(cs >= t, 3 / (1 - t)^2 * (cs - t)^2, 0); cc <- c
  } else {
    d <- 2 * (N / sigma^2 + 1); w <- exp(d * (cs - 1)); cc <- sqrt(N * (d / 2 - 1) / d^2)
  }
  (rowSums(w) - 0.5) / cc
}
for (s in 1:3) {
  tm <- system.time(z <- kamb(s))
  cat(sprintf("smoothing %d: %.2f s elapsed (zmax %.4f)\n", s, tm[["elapsed"]], max(z)))
}
