# Reference values of the outline common allometric component window's test
# (efacac_gui_test.cpp): elliptic Fourier coefficients by the formulas of
# Kuhl & Giardina (1982, Computer Graphics and Image Processing 18: 236-258)
# written out here (as in gen_efapca_reference.R), divided by the semi-major
# axis E of the first harmonic's ellipse; then the common allometric
# component (Mitteroecker et al. 2004, J. Hum. Evol. 46:679) in base R: the
# coefficients centred within the groups, the CAC the unit vector of X's
# with s = log(E), the residual shape components the principal components of
# X - X a a', each signed to a non-negative sum, scores of the coefficients
# centred on their grand means.
# Run with: Rscript gen_efacac_reference.R; the values are pasted into the test.
options(digits = 17)

# Eight outlines of ten points (x1 y1 ... x10 y10), rounded to two decimals:
# ellipses of growing size whose second and third harmonics grow with the log
# of the size, with a little noise of their own; the first four are the group
# "A", the last four "B" (flatter).
sc <- c(1.0, 1.7, 2.6, 3.9, 1.3, 2.1, 3.0, 4.4)
outlines <- t(sapply(1:8, function(i) {
  t <- 2 * pi * (0:9) / 10
  l <- log(sc[i])
  r <- 1 + 0.12 * l * cos(2 * t) + 0.06 * l * sin(3 * t) + 0.03 * sin(i * t + i) + 0.02 * cos((i %% 3 + 1) * t)
  ax <- if (i <= 4) 3 else 3.4
  round(as.vector(rbind(sc[i] * ax * r * cos(t) + i, sc[i] * 1.7 * r * sin(t) - 0.5 * i)), 2)
}))
group <- rep(1:2, each = 4)

efa <- function(row, H) {
  x <- row[c(TRUE, FALSE)]; y <- row[c(FALSE, TRUE)]; n <- length(x)
  dx <- c(diff(x), x[1] - x[n]); dy <- c(diff(y), y[1] - y[n])
  dt <- sqrt(dx^2 + dy^2); tp <- cumsum(dt); tm <- c(0, tp[-n]); T <- tp[n]
  ct <- dx / dt; st <- dy / dt
  a <- b <- c <- d <- numeric(H)
  for (j in 1:H) {
    k <- T / (2 * pi^2 * j^2); p <- 2 * pi * j * tp / T; q <- 2 * pi * j * tm / T
    a[j] <- k * sum(ct * (cos(p) - cos(q))); b[j] <- k * sum(ct * (sin(p) - sin(q)))
    c[j] <- k * sum(st * (cos(p) - cos(q))); d[j] <- k * sum(st * (sin(p) - sin(q)))
  }
  # The constant terms with the start point taken from the mean of the points.
  xi <- cumsum(c(0, dx[-n])) - ct * tm; de <- cumsum(c(0, dy[-n])) - st * tm
  A0 <- (x[1] - mean(x)) + sum(ct / 2 * (tp^2 - tm^2) + xi * dt) / T
  C0 <- (y[1] - mean(y)) + sum(st / 2 * (tp^2 - tm^2) + de * dt) / T
  th <- 0.5 * atan2(2 * (a[1] * b[1] + c[1] * d[1]), a[1]^2 + c[1]^2 - b[1]^2 - d[1]^2)
  E <- sqrt((a[1] * cos(th) + b[1] * sin(th))^2 + (c[1] * cos(th) + d[1] * sin(th))^2)
  list(coef = as.vector(rbind(a, b, c, d)) / E, E = E, A0 = A0 / E, C0 = C0 / E)
}

cac <- function(C, s, g) {
  M <- nrow(C)
  X <- C
  for (k in unique(g)) X[g == k, ] <- sweep(C[g == k, , drop = FALSE], 2, colMeans(C[g == k, , drop = FALSE]))
  X <- scale(X, scale = FALSE)
  a <- drop(t(X) %*% s) / sum(s^2); a <- a / sqrt(sum(a^2))
  R <- X - (X %*% a) %*% t(a); R <- scale(R, scale = FALSE)
  sv <- svd(R); d <- sv$d^2 / (M - 1); V <- sv$v
  V <- sweep(V, 2, ifelse(colSums(V) < 0, -1, 1), "*")
  G <- scale(C, scale = FALSE) # the scores are of the grand-centred coefficients
  K <- M - 1 - 1               # list positions M - 1: the CAC and M - 2 residual components
  list(a = a, d = d[1:K], percent = 100 * d[1:K] / sum(d[1:K]), V = V, cac = drop(G %*% a),
       rsc = G %*% V[, 1:K])
}

e <- lapply(1:8, function(i) efa(outlines[i, ], 20))
C <- t(sapply(e, function(z) z$coef))
s <- log(sapply(e, function(z) z$E))
r <- cac(C, s, group)
cat("outlines\n"); print(outlines)
cat("eigenvalues\n"); print(r$d)
cat("percent\n"); print(r$percent)
cat("CAC loadings of cosx 1 .. siny 1, siny 20\n"); print(r$a[c(1:4, 80)])
cat("RSC 1 loadings of cosx 1 .. siny 1, siny 20\n"); print(r$V[c(1:4, 80), 1])
cat("CAC scores\n"); print(r$cac)
cat("RSC 1 scores\n"); print(r$rsc[, 1])
# The first point (t = 0) of the outline drawn from the coefficients m with
# the offsets of the last outline: A0 + sum of a_i, C0 + sum of c_i.
last <- e[[8]]
first <- function(m) c(last$A0 + sum(m[seq(1, 80, 4)]), last$C0 + sum(m[seq(3, 80, 4)]))
m <- colMeans(C)
cat("first point of the mean outline\n"); print(first(m))
cat("at score 2 along the CAC (never scaled)\n"); print(first(m + 2 * r$a))
cat("at score -1.5 along RSC 2, eigenvalue scale\n"); print(first(m - 1.5 * sqrt(r$d[2]) * r$V[, 2]))

# Without a group column every outline is in one group.
u <- cac(C, s, rep(1, 8))
cat("one group: eigenvalues\n"); print(u$d)
cat("one group: CAC loadings of cosx 1 .. siny 1\n"); print(u$a[1:4])
