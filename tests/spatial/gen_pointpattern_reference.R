# Reference values of tests/spatial/pointpattern_test.cpp: Ripley's K
# (spatstat.explore::Kest, isotropic correction), the pair-distance and
# spanning-tree classes (dist, cut, vegan::spantree), the Monte Carlo
# envelopes and p values of patterns drawn from the golden-ratio stub
# u_j = frac(j phi), and the kernel density maps (MASS::kde2d for the
# Gaussian, the kernels' formulas summed directly for the others).
# Run once: Rscript gen_pointpattern_reference.R; values pasted into the test.
suppressMessages({library(spatstat.explore); library(spatstat.geom); library(vegan); library(MASS)})
options(digits = 17)
x <- c(0.31, 2.47, 1.13, 3.92, 4.05, 0.88, 2.71, 3.35, 1.64, 4.48, 0.12, 2.02)
y <- c(1.27, 0.44, 3.81, 2.66, 0.93, 2.14, 3.07, 1.58, 0.21, 3.49, 3.96, 2.31)
n <- length(x)
widen <- function(lo, hi) { c0 <- (lo + hi) / 2; h <- (hi - lo) / 2; c(c0 - 1.001 * h, c0 + 1.001 * h) }
wx <- widen(min(x), max(x)); wy <- widen(min(y), max(y))
A <- diff(wx) * diff(wy)
bins <- 10
R <- min(diff(wx), diff(wy)) / 2
d <- (1:bins) * R / bins
kfun <- function(px, py) {
  k <- Kest(ppp(px, py, owin(wx, wy)), r = c(0, d), correction = "isotropic")$iso[-1]
  k * (n - 1) / n  # our K divides by n^2, spatstat by n(n - 1)
}
cat("K observed:\n"); print(kfun(x, y))
phi <- 0.6180339887498949
stub <- function(j) { v <- j * phi; v - floor(v) }
pattern <- function(s) {  # pattern s of the stub's sequence, x then y per point
  j <- (s - 1) * 2 * n + 1:(2 * n)
  u <- stub(j)
  list(x = wx[1] + u[c(TRUE, FALSE)] * diff(wx), y = wy[1] + u[c(FALSE, TRUE)] * diff(wy))
}
sims <- t(sapply(1:400, function(s) { p <- pattern(s); kfun(p$x, p$y) }))
cat("K envelope lo (10th of 400):\n"); print(apply(sims, 2, function(v) sort(v)[10]))
cat("K envelope hi (390th of 400):\n"); print(apply(sims, 2, function(v) sort(v)[390]))

diag <- sqrt(diff(range(x))^2 + diff(range(y))^2)
classes <- function(l, D, B) as.vector(table(cut(l, seq(0, D, length = B + 1), right = FALSE)))
lengthstats <- function(px, py, spantree, D, B) {
  l <- if (spantree) spantree(dist(cbind(px, py)))$dist else as.vector(dist(cbind(px, py)))
  list(counts = classes(l, D, B), mean = mean(l))
}
for (tree in c(FALSE, TRUE)) {
  D <- if (tree) diag / 8 else diag / 2
  B <- if (tree) 4 else 10
  o <- lengthstats(x, y, tree, D, B)
  cat(if (tree) "spanning tree" else "pair distances", "counts:\n"); print(o$counts)
  cat("mean:\n"); print(o$mean)
  if (tree) { cat("sorted edges:\n"); print(sort(spantree(dist(cbind(x, y)))$dist)) }
  sim <- lapply(1:999, function(s) { p <- pattern(s); lengthstats(p$x, p$y, tree, D, B) })
  means <- sapply(sim, `[[`, "mean"); counts <- sapply(sim, `[[`, "counts")
  m <- mean(means)
  cat("simulated mean:\n"); print(m)
  cat("p:\n"); print((sum(abs(means - m) >= abs(o$mean - m)) + 1) / 1000)
  cat("lo 25th:\n"); print(apply(counts, 1, function(v) sort(v)[25]))
  cat("hi 974th:\n"); print(apply(counts, 1, function(v) sort(v)[974]))
  cat("mean counts:\n"); print(rowMeans(counts))
}

# Kernel density on the gridded square, 6 rows x 5 columns, radius 0.9.
half <- 1.05 * max(diff(range(x)), diff(range(y))) / 2
cx <- mean(range(x)); cy <- mean(range(y))
lims <- c(cx - half, cx + half, cy - half, cy + half)
r <- 0.9; M <- 6; N <- 5
z <- 2 * n * kde2d(x, y, h = 4 * r, n = c(N, M), lims = lims)$z  # z[column j, y from the bottom]
cat("Gaussian rows top to bottom:\n"); print(t(z)[M:1, ])
gx <- seq(lims[1], lims[2], length = N); gy <- seq(lims[4], lims[3], length = M)
direct <- function(K) outer(gy, gx, Vectorize(function(yy, xx) {
  d2 <- (xx - x)^2 + (yy - y)^2
  sum(ifelse(d2 < r^2, K(d2), 0)) / (pi * r^2)
}))
cat("Paraboloid:\n"); print(direct(function(d2) 1.5 * (1 - d2 / r^2)))
cat("Triangular:\n"); print(direct(function(d2) 2 * (1 - sqrt(d2) / r)))
cat("Uniform:\n"); print(direct(function(d2) 1 + 0 * d2))

# Ripley's K of a wide rectangle, 60 points many of whose circles cross two
# edges or pass a corner: x_j = 6 frac(j phi), y_j = 2.5 frac(j sqrt 2).
fr <- function(v) v - floor(v)
x <- 6 * fr((1:60) * 0.6180339887498949); y <- 2.5 * fr((1:60) * 1.4142135623730951)
n <- length(x)
wx <- widen(min(x), max(x)); wy <- widen(min(y), max(y))
bins <- 25
R <- min(diff(wx), diff(wy)) / 2
d <- (1:bins) * R / bins
cat("K of the wide pattern:\n"); print(kfun(x, y))
