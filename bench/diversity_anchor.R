# Anchor for diversity_bench.cpp: the same 10 samples of 200 taxa, 9999
# multinomial replicates each (rmultinom), the nine resampled indices and
# their 249th and 9749th sorted values ("Percentiles").
j <- 1:200
samples <- lapply(1:10, function(c) 1 + floor(200 * exp(-0.025 * j) * (1.2 + sin(0.7 * j + c))))
limits <- function(x, B = 9999) {
  N <- sum(x)
  r <- rmultinom(B, N, x / N)
  S <- colSums(r > 0)
  P <- r / N
  H <- -colSums(ifelse(r > 0, P * log(P), 0))
  D <- colSums(P^2)
  J <- ifelse(S > 1, H / log(S), 0)
  BP <- apply(r, 2, max) / N
  E <- exp(H) / S
  HB <- (lgamma(N + 1) - colSums(lgamma(r + 1))) / N
  C <- S + colSums(r == 1) * (colSums(r == 1) - 1) / (2 * (colSums(r == 2) + 1))
  sapply(list(S, D, H, 1 - D, J, BP, E, HB, C), function(v) sort(v)[c(249, 9749)])
}
set.seed(1)
print(system.time(out <- lapply(samples, limits)))
print(out[[1]])
