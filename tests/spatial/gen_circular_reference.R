# Reference values of the circular statistics tests (circular_test.cpp).
# Run: Rscript gen_circular_reference.R   (R with r-cran-circular); the output
# was pasted into the tests by hand, each value beside the call that made it.
suppressMessages(library(circular))
options(digits = 15)
d <- function(x) circular(x, units = "degrees", template = "none", modulo = "asis")

# Samples: a concentrated one (12 angles), a spread one (20), 60 angles.
x12 <- c(43, 45, 52, 61, 75, 88, 88, 279, 357, 12, 30, 66)
x20 <- c(10, 40, 85, 95, 120, 135, 170, 200, 210, 250, 260, 280, 300, 310, 330, 340, 355, 15, 55, 190)
set.seed(1)
x60 <- round(as.numeric(rvonmises(60, circular(pi / 3), 2)) * 180 / pi, 1)
cat("x60 <-", paste(x60, collapse = ", "), "\n")

kappa_part <- function(x, axial = FALSE) {
  m <- if (axial) 2 else 1
  th <- m * x * pi / 180
  n <- length(x)
  Rbar <- sqrt(sum(cos(th))^2 + sum(sin(th))^2) / n
  k <- if (Rbar > 0.9999) 10000 else
    uniroot(function(k) besselI(k, 1, TRUE) / besselI(k, 0, TRUE) - Rbar, c(1e-4, 1e4), tol = 1e-10)$root
  if (n <= 15) k <- if (k < 2) max(k - 2 / (n * k), 0) else (n - 1)^3 * k / (n^3 + n)
  k
}
# Watson's U^2 by the 1000-step rectangle sum of the von Mises density.
u2_part <- function(x, mu, k) {
  x <- sort(x %% 360) * pi / 180
  n <- length(x)
  W <- sapply(x, function(t) t / 1000 * sum(exp(k * cos(t * (0:999) / 1000 - mu) - log(besselI(k, 0, TRUE)) - k)) / (2 * pi))
  sum((W - (2 * (1:n) - 1) / (2 * n))^2) - n * (mean(W) - 0.5)^2 + 1 / (12 * n)
}
one <- function(name, x) {
  cx <- d(x)
  n <- length(x)
  k <- kappa_part(x)
  mu <- as.numeric(mean.circular(d(x))) %% 360
  cat(name, ": mean", mu,
      " Rbar", as.numeric(rho.circular(cx)),
      " kappa", k,
      " kappa(mle.vonmises bias)", mle.vonmises(conversion.circular(cx, units = "radians"), bias = TRUE)$kappa,
      " rayleigh p", if (n < 50) rayleigh.test(cx)$p.value else NA,
      " rao U", rao.spacing.test(cx)$statistic,
      " U2", u2_part(x, mu * pi / 180, k), "\n")
  nb <- if (n > 39) 8 else 4
  cnt <- hist(x %% 360, breaks = seq(0, 360, l = nb + 1), right = TRUE, plot = FALSE)$counts
  e <- n / nb
  chi <- sum((cnt - e)^2 / e)
  cat("   chi2 counts", cnt, " chi2", chi, " p", pchisq(chi, nb - 1, lower.tail = FALSE), "\n")
  th <- x * pi / 180; phi <- atan2(sum(sin(th)), sum(cos(th)))
  Rbar <- sqrt(sum(cos(th))^2 + sum(sin(th))^2) / n
  rho2 <- min(1, sum(cos(2 * (th - phi))) / n)
  a <- 1.96 * sqrt((1 - rho2) / (2 * n * Rbar^2))
  dl <- (if (a > 1) pi / 2 else asin(a)) * 180 / pi
  cat("   large-sample interval", mu - dl, mu + dl, "\n")
}
one("x12", x12)
one("x20", x20)
one("x60", x60)
# Equal angles: U^2 stays finite for 15 and 20 of them.
for (n in c(15, 20)) {
  x <- rep(30, n); k <- kappa_part(x)
  cat("equal", n, ": kappa", k, " U2", u2_part(x, 30 * pi / 180, k), "\n")
}
# Axial: 12 orientations.
xa <- c(10, 15, 170, 175, 20, 5, 160, 178, 2, 30, 150, 12)
ca <- d(2 * xa)
cat("axial: mean", (as.numeric(mean.circular(ca)) %% 360) / 2, " Rbar", as.numeric(rho.circular(ca)),
    " kappa", kappa_part(xa, TRUE), " rao U (doubled)", rao.spacing.test(d((2 * xa) %% 360))$statistic,
    " rayleigh p", rayleigh.test(ca)$p.value, "\n")

# Two samples: Watson-Williams F as our window computes it (with its corrections),
# and W from watson.wheeler.test times N/(N - 1) (R divides by N - 1 for two samples).
ww <- function(x1, x2, axial = FALSE) {
  m <- if (axial) 2 else 1
  t1 <- m * x1 * pi / 180; t2 <- m * x2 * pi / 180
  N <- length(x1) + length(x2)
  R1 <- sqrt(sum(sin(t1))^2 + sum(cos(t1))^2); R2 <- sqrt(sum(sin(t2))^2 + sum(cos(t2))^2)
  R <- sqrt((sum(sin(t1)) + sum(sin(t2)))^2 + (sum(cos(t1)) + sum(cos(t2)))^2)
  target <- (R1 + R2) / N
  Af <- function(k) besselI(k, 1, TRUE) / besselI(k, 0, TRUE)
  k <- if (target > Af(2000)) 2000 else if (target < Af(1e-4)) 0 else uniroot(function(k) Af(k) - target, c(1e-4, 2000), tol = 1e-10)$root
  h <- N / 2
  if (h <= 15 && k >= 2) k <- (h - 1)^3 * k / (h^3 + h)
  F <- (N - 2) * (R1 + R2 - R) / (N - R1 - R2)
  Rb <- R / N
  if (Rb < 0.45) { dv <- 1 - (k^2 / 8 - 2 / (2 * N * k^2)); if (dv > 0) F <- F / dv } else if (Rb < 0.95) F <- F * (1 + 3 / (8 * k))
  c(kappa = k, R = R, F = F, p = pf(F, 1, N - 2, lower.tail = FALSE))
}
y1 <- c(35, 45, 50, 55, 60, 70, 85, 95, 105, 120)
y2 <- c(75, 80, 90, 100, 110, 130, 135, 140, 150, 160, 165)
print(ww(y1, y2))
N <- 21
cat("W", watson.wheeler.test(list(d(y1), d(y2)))$statistic * N / (N - 1), "\n")
z1 <- c(0, 5, 10, 15, 20); z2 <- c(180, 185, 190, 195, 200)
print(ww(z1, z2))
cat("W z", watson.wheeler.test(list(d(z1), d(z2)))$statistic * 10 / 9, "\n")
# Spread samples (pooled Rbar < 0.45).
v1 <- c(10, 100, 190, 280, 45, 135, 225); v2 <- c(20, 60, 200, 300, 330, 150)
print(ww(v1, v2))
cat("W v", watson.wheeler.test(list(d(v1), d(v2)))$statistic * 13 / 12, "\n")

# Correlation.
cx <- c(10, 50, 80, 120, 150, 200, 230, 260, 300, 340, 20, 95)
cy <- c(30, 60, 70, 140, 170, 190, 250, 240, 330, 350, 50, 80)
print(cor.circular(d(cx), d(cy), test = TRUE))
r <- cor.circular(d(cx), d(cy), test = TRUE)
cat("r", r$cor, " T", r$statistic, " p", r$p.value, "\n")
r <- cor.circular(d(2 * cx), d(2 * cy), test = TRUE)
cat("axial r", r$cor, " T", r$statistic, " p", r$p.value, "\n")

# Bootstrap with the stub source u_j = frac(j * 0.6180339887498949), j = 1, 2, ...
# (indices 1 + floor(u n) drawn replicate after replicate): limits theta + the
# 125th and 4875th sorted deviations.
stubboot <- function(x, axial = FALSE) {
  m <- if (axial) 2 else 1
  n <- length(x)
  th <- m * x * pi / 180
  theta <- (atan2(sum(sin(th)), sum(cos(th))) %% (2 * pi)) * 180 / (m * pi)
  j <- 1:(5000 * n)
  u <- (j * 0.6180339887498949) %% 1
  idx <- matrix(1 + floor(u * n), nrow = n)
  dev <- apply(idx, 2, function(i) {
    dd <- (atan2(sum(sin(th[i])), sum(cos(th[i]))) %% (2 * pi)) * 180 / (m * pi) - theta
    h <- 180 / m
    while (dd > h) dd <- dd - 2 * h
    while (dd < -h) dd <- dd + 2 * h
    dd
  })
  dev <- sort(dev)
  c(theta + dev[125], theta + dev[4875])
}
cat("stub bootstrap x12", stubboot(x12), "\n")
cat("stub bootstrap axial", stubboot(xa, TRUE), "\n")
# A seeded percentile bootstrap for comparison with ours (Monte Carlo error).
set.seed(7)
b <- replicate(20000, { i <- sample(12, replace = TRUE); (atan2(sum(sin(x12[i] * pi / 180)), sum(cos(x12[i] * pi / 180))) * 180 / pi) })
cat("R percentile bootstrap x12", quantile(b, c(0.025, 0.975)), "\n")

# The windows' reports (circtwo_gui_test.cpp): means, resultant lengths and
# the Mardia-Watson-Wheeler p of y1, y2; the means of cx, cy.
cat("y1, y2:", as.numeric(mean.circular(d(y1))), as.numeric(mean.circular(d(y2))),
    length(y1) * as.numeric(rho.circular(d(y1))), length(y2) * as.numeric(rho.circular(d(y2))),
    pchisq(3.86218353768, 2, lower.tail = FALSE), "\n")
cat("cx, cy:", as.numeric(mean.circular(d(cx))) %% 360, as.numeric(mean.circular(d(cy))) %% 360, "\n")
# A large concentration (20 angles within 6 degrees of 90; no bias rule above 15).
xk <- 90 + c(-6, -5, -4, -3, -2, -1.5, -1, -0.5, 0, 0, 0.5, 1, 1.5, 2, 3, 4, 5, 6, 2.5, -2.5)
cat("large kappa:", kappa_part(xk), "\n")
