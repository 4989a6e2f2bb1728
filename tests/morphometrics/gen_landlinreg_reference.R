# Reference regressions for landlinreg_test.cpp, from R's stats package:
#   Rscript tests/morphometrics/gen_landlinreg_reference.R > tests/morphometrics/landlinreg_reference.inc
# (R 4.x; no package beyond stats.) Each fixture is one independent variable
# in column 1 and 2D landmark coordinates x1 y1 x2 y2 ... in the columns
# after it, one specimen per row. As in Zorv, a missing cell first takes the
# mean of its column's known values; everything below is computed on that
# filled matrix.
#
# Per coordinate: coef(summary(lm(y ~ x))) (slope, intercept and their
# standard errors) and cor.test(x, y) (r and its two-sided p). Overall, for
# f <- lm(Y ~ x) with Y all coordinates: R^2 = sum of the squared centred
# fitted values / sum of the squared centred Y, MSE = sum(resid(f)^2) /
# ((n - 2) m); and the multivariate test in the space the coordinates span:
# Z, the scores of the q principal components of prcomp(Y) whose variance
# exceeds 1e-10 of the largest (all m for coordinates that vary freely;
# 2k - 4 for superimposed 2D configurations, 3k - 7 for 3D ones, whose other
# directions hold rounding noise only), and summary(manova(Z ~ x), test =
# "Wilks") for lambda, the approximate F, its degrees of freedom (q and
# n - q - 1) and p (only where n >= q + 2, as manova needs).
options(digits = 17)

fmt <- function(x) paste(trimws(formatC(as.vector(x), digits = 17, format = "g")), collapse = ", ")
fmtdata <- function(x, digits = 15) paste(ifelse(is.na(x), "MISSING", trimws(formatC(as.vector(x), digits = digits, format = "g"))), collapse = ", ")

fillmeans <- function(X) {
  for (j in seq_len(ncol(X))) X[is.na(X[, j]), j] <- mean(X[, j], na.rm = TRUE)
  X
}

# `free`, when given, caps q: configurations superimposed but not projected
# to the tangent space (centred, of one centroid size) span one direction
# more than their 2k - 4 (3k - 7) shape dimensions, their curvature; the
# test is made on the first `free` components.
reference <- function(name, X, digits = 15, free = NA) {
  F <- fillmeans(X)
  n <- nrow(F); m <- ncol(F) - 1
  x <- F[, 1]; Y <- F[, -1, drop = FALSE]
  sl <- se_sl <- ic <- se_ic <- r <- p <- numeric(m)
  for (c in 1:m) {
    co <- coef(summary(lm(Y[, c] ~ x)))
    ic[c] <- co[1, 1]; se_ic[c] <- co[1, 2]; sl[c] <- co[2, 1]; se_sl[c] <- co[2, 2]
    ct <- cor.test(x, Y[, c])
    r[c] <- ct$estimate; p[c] <- ct$p.value
  }
  f <- lm(Y ~ x)
  R2 <- sum(scale(fitted(f), scale = FALSE)^2) / sum(scale(Y, scale = FALSE)^2)
  MSE <- sum(resid(f)^2) / ((n - 2) * m)
  pc <- prcomp(Y)
  q <- sum(pc$sdev^2 > 1e-10 * pc$sdev[1]^2)
  if (!is.na(free)) q <- min(q, free)
  Z <- pc$x[, 1:q, drop = FALSE]
  manova_ok <- n >= q + 2
  st <- c(0, 0, 0, 0, 0)
  if (manova_ok) {
    s <- summary(manova(Z ~ x), test = "Wilks")$stats
    st <- s[1, c("Wilks", "approx F", "num Df", "den Df", "Pr(>F)")]
  }
  cat("    {\"", name, "\", ", n, ", ", m + 1, ",\n", sep = "")
  cat("     {", fmtdata(t(X), digits), "},\n", sep = "")
  cat("     {", fmt(sl), "},\n", sep = "")
  cat("     {", fmt(se_sl), "},\n", sep = "")
  cat("     {", fmt(ic), "},\n", sep = "")
  cat("     {", fmt(se_ic), "},\n", sep = "")
  cat("     {", fmt(r), "},\n", sep = "")
  cat("     {", fmt(p), "},\n", sep = "")
  cat("     ", fmt(R2), ", ", fmt(MSE), ", ", if (manova_ok) "true" else "false", ", {", fmt(st), "}},\n", sep = "")
}

# Ten specimens of three landmarks: a triangle that widens with size, plus
# scatter; one missing size and two missing coordinates.
tenthree <- matrix(c(
  10.2, 0.11, 0.05, 4.02, 0.13, 2.10, 3.05,
  11.5, 0.02, -0.07, 4.31, 0.02, 2.21, 3.38,
  12.1, -0.08, 0.12, 4.45, -0.06, 2.19, 3.41,
  NA, 0.05, 0.01, 4.70, 0.09, 2.42, 3.52,
  13.9, 0.14, -0.02, 4.88, 0.11, 2.35, NA,
  14.6, -0.03, 0.08, 5.10, -0.04, 2.61, 3.93,
  15.3, 0.07, -0.10, NA, 0.06, 2.58, 4.02,
  16.8, -0.12, 0.04, 5.62, 0.01, 2.83, 4.27,
  17.2, 0.01, 0.09, 5.71, -0.09, 2.88, 4.35,
  18.9, 0.09, -0.05, 6.15, 0.05, 3.04, 4.71), ncol = 7, byrow = TRUE)

# Seven specimens of two landmarks, the variable far from 0.
seventwo <- matrix(c(
  1001, 1.2, 3.4, 5.1, 0.7,
  1003, 1.5, 3.1, 5.6, 0.9,
  1004, 1.1, 3.9, 5.2, 1.4,
  1007, 1.9, 3.3, 6.3, 1.1,
  1008, 2.2, 3.0, NA, 1.6,
  1010, 2.0, 3.8, 6.9, 1.2,
  1012, 2.6, 3.5, 7.2, 1.9), ncol = 5, byrow = TRUE)

# Three specimens of one landmark: one residual degree of freedom per
# coordinate, too few cases for the MANOVA.
threeone <- matrix(c(
  1, 2.0, 5.5,
  2, 2.9, 5.1,
  4, 5.2, 4.6), ncol = 3, byrow = TRUE)

# Generalized Procrustes superimposition of n configurations of k landmarks
# in d dimensions (A: k x d x n): each centred and scaled to unit centroid
# size, rotated onto the mean (reflections allowed, as in Zorv's fit) until
# the mean settles, then rotated once more onto the final mean and projected
# onto the plane tangent to the shape space there. The fitted coordinates
# keep d (centring) + d(d - 1)/2 (rotation) + 1 (size) fewer dimensions than
# the kd coordinates: 2k - 4 in 2D, 3k - 7 in 3D.
# With project = FALSE the fits are left as they are (unit centroid size, on
# the curved shape space), as Zorv's Procrustes window writes them.
gpa <- function(A, project = TRUE) {
  n <- dim(A)[3]
  for (i in 1:n) {
    X <- sweep(A[, , i], 2, colMeans(A[, , i]))
    A[, , i] <- X / sqrt(sum(X^2))
  }
  rot <- function(Y, T) { s <- svd(t(Y) %*% T); Y %*% s$u %*% t(s$v) }
  mean <- A[, , 1]
  for (it in 1:200) {
    for (i in 1:n) A[, , i] <- rot(A[, , i], mean)
    new <- apply(A, c(1, 2), mean); new <- new / sqrt(sum(new^2))
    done <- sum((new - mean)^2) < 1e-28
    mean <- new
    if (done) break
  }
  for (i in 1:n) A[, , i] <- rot(A[, , i], mean)
  if (!project) return(A)
  mu <- as.vector(mean)
  for (i in 1:n) {
    v <- as.vector(A[, , i])
    A[, , i] <- v - sum(v * mu) * mu
  }
  A
}

# Skull-like configurations of k landmarks in d dimensions in two groups (the
# sexes), each specimen at its own position, orientation and centroid size;
# the shape changes with log size and between the groups. One row per
# specimen: its centroid size, then its fitted coordinates x1 y1 (z1) x2 ...
superimposed <- function(n1, n2, k, d, seed, project = TRUE) {
  set.seed(seed)
  n <- n1 + n2
  g <- rep(0:1, c(n1, n2))
  base <- matrix(runif(k * d, -1, 1), k, d)
  allo <- matrix(rnorm(k * d, sd = 0.15), k, d)
  sex <- matrix(rnorm(k * d, sd = 0.05), k, d)
  cs <- exp(rnorm(n, 0, 0.12) + 0.15 * g) * 100
  A <- array(0, c(k, d, n))
  for (i in 1:n) {
    X <- base + log(cs[i] / 100) * allo + g[i] * sex + matrix(rnorm(k * d, sd = 0.03), k, d)
    Q <- qr.Q(qr(matrix(rnorm(d * d), d)))
    A[, , i] <- cs[i] * (X %*% Q) + matrix(rep(rnorm(d, sd = 20), each = k), k, d)
  }
  for (i in 1:n) {
    X <- sweep(A[, , i], 2, colMeans(A[, , i]))
    cs[i] <- sqrt(sum(X^2))
  }
  P <- gpa(A, project)
  cbind(cs, t(apply(P, 3, function(X) as.vector(t(X)))))
}

cat("// Written by gen_landlinreg_reference.R; do not edit.\n")
cat("const std::vector<Tlinregreference> linregreferences = {\n")
reference("tenthree", tenthree)
reference("seventwo", seventwo)
reference("threeone", threeone)
# Superimposed configurations of 8 landmarks in 2D, 10 and 10 specimens, on
# their centroid sizes: 12 of the 16 coordinates vary independently. The
# coordinates with all 17 digits, so that both sides fit the same numbers.
reference("fitted2d", superimposed(10, 10, 8, 2, 2024), 17)
# The first 15 of them: fewer than m + 2 = 18 specimens, but the test on the
# 12 dimensions the coordinates span needs only 14.
reference("fitted2dfew", superimposed(10, 10, 8, 2, 2024)[1:15, ], 17)
# The gorilla skulls of the shapes package (gorf.dat, gorm.dat: 8 landmarks
# of 30 female and 29 male skulls), fitted without the projection, on their
# centroid sizes: 13 components carry variance above 1e-10 of the largest,
# the 13th (0.06 % of it) the curvature; the test on the 12 shape
# dimensions gives lambda 0.13602 and F 24.35 on (12, 46) df.
suppressMessages(library(shapes))
G <- array(c(gorf.dat, gorm.dat), c(8, 2, 59))
gcs <- apply(G, 3, function(X) sqrt(sum(sweep(X, 2, colMeans(X))^2)))
reference("gorillas", cbind(gcs, t(apply(gpa(G, FALSE), 3, function(X) as.vector(t(X))))), 17, free = 12)
# The same skulls as other programs fit them, by a full generalised
# Procrustes fit (shapes::procGPA with scale = TRUE): centred, but each
# scaled by its cosine to the mean, so that their sizes differ slightly
# (0.994 to 1.001 of their mean). The sizes follow the shapes and are no
# dimension of their own: the test is on the 12 shape dimensions,
# summary(manova(prcomp(Y)$x[, 1:12] ~ size), test = "Wilks"), lambda
# 0.13608 and F 24.34 on (12, 46) df.
full <- procGPA(G, scale = TRUE)$rotated
reference("gorillasfull", cbind(gcs, t(apply(full, 3, function(X) as.vector(t(X))))), 17, free = 12)
# Fitted by rotation alone (procGPA with scale = FALSE): centred, but of
# their own sizes, which vary as the skulls do: size is then a dimension of
# the data, and the test is on the 13 components that carry variance.
rotated <- procGPA(G, scale = FALSE)$rotated
reference("gorillasrotated", cbind(gcs, t(apply(rotated, 3, function(X) as.vector(t(X))))), 17)
cat("};\n")
cat("// 3D: superimposed configurations of 6 landmarks, 9 and 10 specimens:\n")
cat("// 11 of the 18 coordinates vary independently.\n")
cat("const std::vector<Tlinregreference> linreg3dreferences = {\n")
reference("fitted3d", superimposed(9, 10, 6, 3, 2025), 17)
# The same fits left on the curved shape space: tested on 3k - 7 = 11.
reference("curved3d", superimposed(9, 10, 6, 3, 2025, FALSE), 17, free = 11)
# Those fits scaled as a full fit scales them, each by its cosine to their
# mean: still tested on 3k - 7 = 11.
cosinescaled <- function(rows, d) {
  Y <- rows[, -1]
  mu <- colMeans(Y); mu <- mu / sqrt(sum(mu^2))
  cbind(rows[, 1], t(apply(Y, 1, function(y) y * sum(y * mu) / sqrt(sum(y^2)))))
}
reference("curvedfull3d", cosinescaled(superimposed(9, 10, 6, 3, 2025, FALSE), 3), 17, free = 11)
cat("};\n")
