# Reference values of the outline PCA window's test (efapca_gui_test.cpp):
# elliptic Fourier coefficients by the formulas of Kuhl & Giardina (1982,
# Computer Graphics and Image Processing 18: 236-258) written out here,
# divided by the semi-major axis of the first harmonic's ellipse, then
# prcomp. Run with: Rscript gen_efapca_reference.R
options(digits = 17)

# Six outlines of ten points (x1 y1 ... x10 y10), a wobbly ellipse each,
# rounded to two decimals; the last three are the group "B".
outlines <- t(sapply(1:6, function(i) {
  t <- 2 * pi * (0:9) / 10
  r <- 1 + 0.08 * i * cos(2 * t) + 0.05 * (7 - i) * sin(3 * t) + 0.02 * ((i * 7) %% 5) * cos(t)
  sx <- if (i <= 3) 3 else 2.2
  round(as.vector(rbind(sx * r * cos(t) + i, 1.6 * r * sin(t) - i)), 2)
}))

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
  list(coef = as.vector(rbind(a, b, c, d)) / E, A0 = A0 / E, C0 = C0 / E)
}

X <- t(apply(outlines, 1, function(r) efa(r, 20)$coef))
p <- prcomp(X)
s <- ifelse(colSums(p$rotation) < 0, -1, 1)
V <- sweep(p$rotation, 2, s, "*"); S <- sweep(p$x, 2, s, "*")
ev <- p$sdev[1:5]^2
cat("outlines\n"); print(outlines)
cat("eigenvalues\n"); print(ev)
cat("percent\n"); print(100 * ev / sum(ev))
cat("scores PC1, PC2\n"); print(S[, 1:2])
cat("loadings PC1 of cosx 1 .. siny 1, siny 20\n"); print(V[c(1:4, 80), 1])
# The first point (t = 0) of the outline drawn from the coefficients m with
# the offsets of the last outline: A0 + sum of a_i, C0 + sum of c_i.
last <- efa(outlines[6, ], 20)
first <- function(m) c(last$A0 + sum(m[seq(1, 80, 4)]), last$C0 + sum(m[seq(3, 80, 4)]))
cat("first point of the mean outline\n"); print(first(colMeans(X)))
cat("at score 1 along PC 1\n"); print(first(colMeans(X) + V[, 1]))
cat("at score -2 along PC 2, eigenvalue scale\n"); print(first(colMeans(X) - 2 * sqrt(ev[2]) * V[, 2]))
