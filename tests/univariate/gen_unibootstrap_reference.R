# Reference limits of the summary statistics bootstrap (unibootstrap_test.cpp).
# Run: Rscript tests/univariate/gen_unibootstrap_reference.R   (needs r-cran-boot, r-cran-e1071)
#
# The resamples are those the test's stub generator draws: the bare minimal
# standard generator from state 1 (s <- 16807 s mod 2^31 - 1, u = s / (2^31 - 1)),
# r[l] = x[trunc(u n) + 1], resample after resample. Their ten statistics are
# fed to boot::boot.ci (basic and perc); BCa follows the published formulas
# with the acceleration of the jackknife about the jackknife mean (Efron and
# Tibshirani 1993, eq. 14.15). boot's empinf(type = "jack") takes the
# differences about t0 instead: the two agree for the mean and the variance
# (whose jackknife mean is t0), printed at the end, not for the others.
suppressMessages({library(boot); library(e1071)})
x <- sort(c(2.1, 3.5, 0.7, 4.4, 9.8, 5.0, 6.3, 1.2, 3.3, 7.7, 2.9, 4.1))
n <- length(x); B <- 9999
stats <- function(v) { m <- mean(v); s <- sd(v)
  c(m, s, var(v), median(v), quantile(v, c(.25, .75), type = 6, names = FALSE),
    skewness(v, type = 2), kurtosis(v, type = 2), if (all(v > 0)) exp(mean(log(v))) else 0, 100 * s / m) }
s <- 1; T <- matrix(0, B, 10)
for (j in 1:B) {
  idx <- integer(n)
  for (l in 1:n) { s <- (16807 * s) %% 2147483647; idx[l] <- floor(s / 2147483647 * n) + 1 }
  T[j, ] <- stats(x[idx])
}
t0 <- stats(x)
bo <- boot(x, function(d, i) stats(d[i]), R = 2)
bo$t <- T; bo$R <- B; bo$t0 <- t0
# Rows "Sum" .. "Coeff. var": the statistic each is read from and its transform.
rowstat <- c(1, 1, 3, 3, 2, 4, 5, 6, 7, 8, 9, 10)
f <- list(function(v) n * v, identity, function(v) sqrt(pmax(0, v) / n), identity, identity, identity,
          identity, identity, identity, identity, identity, identity)
z <- 1.959964
out <- function(type) {
  for (r in 1:12) {
    k <- rowstat[r]
    if (type == "bca") {
      t <- sort(T[, k]); cnt <- sum(t < t0[k]); z0 <- qnorm(cnt / (B + 1))
      jack <- sapply(1:n, function(i) stats(x[-i])[k]); d <- mean(jack) - jack
      a <- sum(d^3) / (6 * sum(d^2)^1.5)
      a1 <- pnorm(z0 + (z0 - z) / (1 - a * (z0 - z))); a2 <- pnorm(z0 + (z0 + z) / (1 - a * (z0 + z)))
      lim <- t[pmin(B, pmax(1, floor((B + 1) * c(a1, a2))))]
    } else {
      ci <- boot.ci(bo, type = if (type == "simple") "basic" else "perc", index = k)
      lim <- if (type == "simple") ci$basic[4:5] else ci$percent[4:5]
    }
    cat(sprintf("    {%.15g, %.15g},\n", f[[r]](lim[1]), f[[r]](lim[2])))
  }
}
for (type in c("simple", "percentile", "bca")) { cat("//", type, "\n"); out(type) }
for (k in c(1, 3)) {
  jack <- sapply(1:n, function(i) stats(x[-i])[k]); d <- mean(jack) - jack
  L <- empinf(bo, index = k, type = "jack")
  cat("// acceleration of statistic", k, ":", sprintf("%.15g", sum(d^3) / (6 * sum(d^2)^1.5)),
      " boot:", sprintf("%.15g", sum(L^3) / (6 * sum(L^2)^1.5)), "\n")
}
