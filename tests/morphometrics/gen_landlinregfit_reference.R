# References for the road a user takes to the landmark regression: raw
# coordinates fitted by Transform > Landmarks > Procrustes (rotated to the
# major axis, a size column added), then the regression on Size and the
# fitted coordinates. Used by landlinreg_gui_test.cpp (2D) and
# landlinreg3d_gui_test.cpp (3D):
#   Rscript tests/morphometrics/gen_landlinregfit_reference.R > tests/morphometrics/landlinregfit_reference.inc
# (R 4.x with the shapes package, for its data sets only.)
#
# The data: the gorilla skulls of shapes (gorf.dat, gorm.dat: 8 landmarks in
# 2D of 30 female and 29 male skulls) and the macaque skulls (macf.dat,
# macm.dat: 7 landmarks in 3D of 9 female and 9 male skulls), one row per
# skull: x1 y1 (z1) x2 ...
#
# The fit is done here again, independently, as Zorv's Procrustes window is
# documented to do it, with its loose stopping rules (2D: the iteration of
# rotations onto the consensus and scale factors beta_s = sqrt((P_s . C) /
# (|P_s|^2 |C|^2)) until the criterion changes by at most 1e-4; 3D: rotations
# onto the mean of the others until the summed squared distances fall by less
# than 0.1, then scale factors from the first eigenvector of the correlations
# between specimens, until the sum falls by less than 0.1). Such a fit leaves
# the configurations centred with sizes that differ slightly (2D: 0.996 to
# 1.001; 3D: 0.995 to 1.002), in proportion to their cosine to the mean, and
# not quite rotated home. The turn of the whole set to its principal axes and
# the 7 significant digits the window writes change no test statistic; both
# are done here all the same.
#
# The test is on the shape dimensions: summary(manova(prcomp(Y)$x[, 1:q] ~
# size), test = "Wilks") with q = 2k - 4 = 12 (2D) or 3k - 7 = 14 (3D), size
# the centroid size of the raw configuration. On 2k - 3 = 13 components the
# 2D test would give lambda 0.13429, F 22.31 on (13, 45); shapes::procGPA
# (scale = TRUE) fits give lambda 0.13608 and F 24.34 on (12, 46), as here to
# the digits the window shows.
options(digits = 17)
suppressMessages(library(shapes))

fmt <- function(x) paste(trimws(formatC(as.vector(x), digits = 17, format = "g")), collapse = ", ")

rot <- function(Y, T) { s <- svd(t(T) %*% Y); Y %*% (s$v %*% t(s$u)) }
prepare <- function(A) {
  S <- numeric(dim(A)[3])
  for (i in seq_along(S)) {
    X <- sweep(A[, , i], 2, colMeans(A[, , i]))
    S[i] <- sqrt(sum(X^2))
    A[, , i] <- X / S[i]
  }
  list(A = A, S = S)
}

fit2d <- function(A) {
  M <- dim(A)[3]
  for (s in 2:M) A[, , s] <- rot(A[, , s], A[, , 1])
  cons <- apply(A, c(1, 2), mean)
  Gp <- M * (1 - sum(cons^2)); rho <- rep(1, M); it <- 0
  repeat {
    for (s in 1:M) A[, , s] <- rho[s] * rot(A[, , s], cons)
    cons <- apply(A, c(1, 2), mean); m <- sum(cons^2)
    beta <- sapply(1:M, function(s) sqrt(sum(A[, , s] * cons) / (sum(A[, , s]^2) * m)))
    for (s in 1:M) A[, , s] <- beta[s] * A[, , s]
    cons <- Reduce(`+`, lapply(1:M, function(s) beta[s] * A[, , s])) / sum(beta)
    G <- M * (1 - sum(cons^2))
    rho <- rho * beta; it <- it + 1
    if (abs(Gp - G) <= 1e-4 || it >= 1000) break
    Gp <- G
  }
  A
}

pairss <- function(A) {
  n <- dim(A)[3]; s <- 0
  for (i in 1:(n - 1)) for (j in (i + 1):n) s <- s + sum((A[, , i] - A[, , j])^2)
  s
}
fit3d <- function(A) {
  n <- dim(A)[3]
  SSo <- 2147483647
  repeat {
    SSi <- 2147483647
    repeat {
      for (i in 1:n) A[, , i] <- rot(A[, , i], apply(A[, , -i, drop = FALSE], c(1, 2), sum) / (n - 1))
      SS <- pairss(A)
      if (SSi - SS >= 0.1) SSi <- SS else break
    }
    R <- cor(sapply(1:n, function(i) as.vector(A[, , i])))
    v <- rep(sqrt(1 / n), n)
    for (it in 1:100) {
      w <- as.vector(R %*% v); w <- w / sqrt(sum(w^2))
      d <- sqrt(sum((v - w)^2)); v <- w
      if (d < 0.01) break
    }
    T <- sum(A^2)
    for (i in 1:n) A[, , i] <- sqrt(T / sum(A[, , i]^2)) * v[i] * A[, , i]
    SS <- pairss(A)
    if (SSo - SS >= 0.1) SSo <- SS else break
  }
  A
}

# The pooled points turned onto their principal axes, the whole set as one.
major <- function(A) {
  d <- dim(A)[2]
  P <- do.call(rbind, lapply(1:dim(A)[3], function(i) A[, , i]))
  E <- eigen(crossprod(sweep(P, 2, colMeans(P))))$vectors
  for (i in 1:dim(A)[3]) A[, , i] <- A[, , i] %*% E
  A
}

road <- function(name, A, fit, q) {
  p <- prepare(A)
  F <- major(fit(p$A))
  Y <- signif(t(apply(F, 3, function(X) as.vector(t(X)))), 7)
  size <- signif(p$S, 7)
  s <- summary(manova(prcomp(Y)$x[, 1:q] ~ size), test = "Wilks")$stats
  raw <- t(apply(A, 3, function(X) as.vector(t(X))))
  cat("    {\"", name, "\", ", nrow(raw), ", ", ncol(raw), ",\n", sep = "")
  cat("     {", paste(trimws(formatC(as.vector(t(raw)), digits = 15, format = "g")), collapse = ", "), "},\n", sep = "")
  cat("     {", fmt(s[1, c("Wilks", "approx F", "num Df", "den Df", "Pr(>F)")]), "}},\n", sep = "")
}

cat("// Written by gen_landlinregfit_reference.R; do not edit.\n")
cat("const std::vector<Tfitroad> fitroads = {\n")
road("gorillas", array(c(gorf.dat, gorm.dat), c(8, 2, 59)), fit2d, 12)
road("macaques", array(c(macf.dat, macm.dat), c(7, 3, 18)), fit3d, 14)
cat("};\n")
