# Reference values for tests/stratigraphy/rangeconf_test.cpp and
# rangeconf_gui_test.cpp, from the published formulas, independently of Zorv.
# Run: Rscript tests/stratigraphy/gen_rangeconf_reference.R
#
# Classical intervals (Strauss & Sadler 1989; Marshall 1990): with H
# fossiliferous horizons spread at random over the true range, the one-sided
# extension of either end at confidence C is alpha = (1 - C)^(-1/(H - 1)) - 1
# times the observed range; the total range at confidence C is extended by
# r at both ends, r the root of
#   1 - 2 (1 + r)^-(H - 1) + (1 + 2 r)^-(H - 1) = C.
# Distribution-free intervals (Marshall 1994): with N gaps, the C quantile of
# the gap sizes lies between the gaps of ranks l + 1 and u + 1 with 95 %
# confidence, l the largest i with pbinom(i, N, C) < 0.025 and u the smallest
# with pbinom(i, N, C) > 0.975 (strict on both sides).

fx <- function(a, H, C) 1 - (2 * (1 + a)^-(H - 1) - (1 + 2 * a)^-(H - 1) + C)

# The bisection as the program runs it: halve from the end where fx < 0, keep
# the end of the last bracket at which fx is negative.
rtbis <- function(a, b, eps, H, C) {
  fb <- fx(b, H, C); fa <- fx(a, H, C)
  if (fa * fb >= 0) return(0)
  if (fa < 0) { x <- a; dx <- b - a } else { x <- b; dx <- a - b }
  for (j in 1:100) {
    dx <- dx / 2; m <- x + dx; fm <- fx(m, H, C)
    if (fm < 0) x <- m
    if (abs(dx) < eps || fm == 0) break
  }
  x
}

levels <- c(0.8, 0.95, 0.99)
upper <- c(7, 29, 150)
cat("# classical factors: H, C, alpha, uniroot, rtbis\n")
for (H in c(2, 3, 5, 10, 50, 1000)) for (k in 1:3) {
  C <- levels[k]
  alpha <- (1 - C)^(-1 / (H - 1)) - 1
  root <- uniroot(fx, c(0, upper[k]), H = H, C = C, tol = 1e-12)$root
  cat(sprintf("{%d, %.2f, %.15g, %.15g, %.15g},\n", H, C, alpha, root, rtbis(0, upper[k], 0.00005, H, C)))
}

report <- function(H, x1, x2) {
  d <- x2 - x1
  al <- (1 - levels)^(-1 / (H - 1)) - 1
  r <- sapply(1:3, function(k) rtbis(0, upper[k], 0.00005, H, levels[k]))
  g <- function(v) formatC(signif(v, 5), digits = 5, format = "g")
  cat(sprintf("# report H = %d, x1 = %g, x2 = %g\n", H, x1, x2))
  for (k in 1:3) cat("oldest", g(x1 - al[k] * d), g(x1), "\n")
  for (k in 1:3) cat("youngest", g(x2), g(x2 + al[k] * d), "\n")
  for (k in 1:3) cat("total", g(x1 - r[k] * d), g(x2 + r[k] * d), "\n")
}
report(5, 0, 1)
report(2, 0, 1)
report(10, 100, 150)
report(5, 1, 0)

cat("# distribution-free ranks: N, C, l, u (u = N means none below N)\n")
ranks <- function(N, C) {
  P <- pbinom(0:N, N, C)
  l <- if (any(P < 0.025)) max(which(P < 0.025)) - 1 else -1
  u <- min(which(P > 0.975)) - 1
  c(l, u)
}
for (N in c(5, 9, 1035, 2000)) for (C in c(0.5, 0.8, 0.95)) {
  r <- ranks(N, C)
  cat(sprintf("{%d, %.2f, %d, %d},\n", N, C, r[1], r[2]))
}
cat("# the >= rule at N = 2000, C = 0.8: qbinom(0.025, 2000, 0.8) =", qbinom(0.025, 2000, 0.8), "\n")
