# Reference limits for pcacompute_test.cpp's bootstrap of a size axis: the
# eight objects of pca_gui_test.cpp (PC1 94.8 per cent, loadings 0.69, 0.51,
# 0.51), 200 replicates drawn by the test's linear congruential resampler
# lcg(3), each analysed by svd() and matched to the full-data components by
# the largest absolute inner product of the unit eigenvectors (signs aligned
# so that it is not negative); percentile limits at positions
# trunc(0.025 B) + 1 and trunc(0.975 B) of the sorted values.
# Run: Rscript tests/shared/gen_pca_bootstrap_reference.R   (R 4.x)
options(digits = 17)
x <- matrix(c(2.1,3.4,1.0, 3.5,2.9,2.2, 4.0,5.1,2.9, 5.2,4.4,3.7, 6.1,6.8,4.0,
              7.3,6.0,5.5, 8.0,8.2,5.1, 9.4,7.7,6.6), ncol = 3, byrow = TRUE)
M <- nrow(x); N <- ncol(x); nc <- min(N, M - 1); B <- 200
V <- prcomp(x)$rotation
V <- sweep(V, 2, ifelse(colSums(V) < 0, -1, 1), "*")
state <- 3
draw <- function(range) {  # the test's lcg: state = 1664525 state + 1013904223 mod 2^32
  state <<- (state * 1664525 + 1013904223) %% 2^32
  floor(state * range / 2^32)
}
P <- matrix(0, nc, B); L1 <- matrix(0, N, B)
for (b in 1:B) {
  idx <- sapply(1:M, function(r) draw(M)) + 1
  S <- scale(x[idx, ], center = TRUE, scale = FALSE)
  s <- svd(S); w <- s$d[1:nc]^2 / (M - 1); Vb <- s$v
  perm <- 1:nc
  for (j in 1:nc) {
    best <- -1; bk <- j
    for (k in j:nc) { r <- abs(sum(Vb[, perm[k]] * V[, j])); if (r > best) { best <- r; bk <- k } }
    if (bk != j) { t <- w[j]; w[j] <- w[bk]; w[bk] <- t; t <- perm[j]; perm[j] <- perm[bk]; perm[bk] <- t }
  }
  P[, b] <- 100 * w / sum(abs(w))
  sg <- sign(sum(Vb[, perm[1]] * V[, 1])); if (sg == 0) sg <- 1
  L1[, b] <- sg * Vb[, perm[1]]
}
lo <- floor(0.025 * B) + 1; hi <- floor(0.975 * B)
lim <- function(v) { v <- sort(v); c(v[lo], v[hi]) }
cat("percent limits (component: lo, hi)\n"); for (j in 1:nc) cat(j, sprintf("%.17g", lim(P[j, ])), "\n")
cat("PC1 loading limits (variable: lo, hi)\n"); for (i in 1:N) cat(i, sprintf("%.17g", lim(L1[i, ])), "\n")
