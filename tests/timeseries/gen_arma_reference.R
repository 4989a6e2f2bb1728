#!/usr/bin/Rscript
# Reference values of the ARMA likelihood, fit and intervention analysis
# (arma_test.cpp), written to arma_reference.inc. Run from this folder:
#   Rscript gen_arma_reference.R
# R 4.2 (Debian 12), package stats only.
#
# Conventions: our internal phi is R's ar; our internal theta is minus R's ma
# (R writes the MA polynomial with a plus sign); the window's a = -phi and
# b = R's ma.
set.seed(20261212)
fmt <- function(v) paste(sprintf("%.17g", v), collapse = ", ")
out <- character()
emit <- function(...) out <<- c(out, paste0(...))

# Series: "s1" ARMA(1,1) n = 80, "s2" ARMA(2,1) near the unit circle n = 150,
# "s3" MA(1) theta = 0.95 n = 200.
s1 <- as.numeric(arima.sim(list(ar = 0.7, ma = 0.4), 80))
s2 <- as.numeric(arima.sim(list(ar = c(1.6, -0.9), ma = -0.5), 150))
s3 <- as.numeric(arima.sim(list(ma = 0.95), 200))
series <- list(s1 = s1, s2 = s2, s3 = s3)
emit("const std::vector<std::vector<double>> refseries = {")
for (s in series) emit("    {", fmt(s), "},")
emit("};")

# Exact log-likelihood at fixed coefficients:
#   arima(y, c(p,0,q), include.mean = FALSE, fixed = c(phi, ma),
#         transform.pars = FALSE, method = "ML", SSinit = "Rossignol2011")$loglik
# (Rossignol's initialisation: the exact stationary covariance, also near
# the unit circle).
loglikat <- function(y, phi, ma) {
  arima(y, order = c(length(phi), 0, length(ma)), include.mean = FALSE, fixed = c(phi, ma),
        transform.pars = FALSE, method = "ML", SSinit = "Rossignol2011")$loglik
}
cases <- list(
  list(1, c(0.95), c()), list(1, c(), c(0.95)), list(1, c(0.5, -0.3), c()),
  list(2, c(1.6, -0.9), c(-0.5)), list(2, c(0.3), c(0.2, 0.6)), list(1, c(0.9, -0.2, 0.1), c(0.4, 0.1, -0.3)),
  list(3, c(), c(0.95)), list(3, c(), c(0.5, 0.9, 0.3)), list(1, c(-0.98), c(0.97)),
  list(2, c(0.5, 0.3, -0.4), c()), list(1, c(0.7), c(0.4))
)
emit("// series index, p, q, phi (R's ar), R's ma, R's loglik")
emit("const std::vector<Tlkcase> lkcases = {")
for (cs in cases) {
  y <- series[[cs[[1]]]]
  phi <- cs[[2]]; ma <- cs[[3]]
  emit("    {", cs[[1]] - 1, ", ", length(phi), ", ", length(ma), ", {", fmt(phi), "}, {", fmt(ma), "}, ",
       sprintf("%.17g", loglikat(y, phi, ma)), "},")
}
emit("};")

# The objective at unconstrained x: the partial autocorrelations tanh(x/2)
# turned into coefficients by the Durbin-Levinson recursion (textbook form),
# phi for the AR part and -ma for the MA part; -2 loglik as above.
dl <- function(r) {
  k <- length(r); if (k == 0) return(numeric())
  phi <- r[1]
  if (k > 1) for (i in 2:k) phi <- c(phi - r[i] * rev(phi), r[i])
  phi
}
xcases <- list(list(1, 2, 0, c(1.2, -0.4)), list(3, 0, 1, c(3.5)), list(1, 1, 1, c(1.5, 0.8)),
               list(2, 2, 1, c(2.5, -2.0, -1.0)), list(2, 3, 0, c(4.0, -3.0, 0.5)))
emit("// series index, p, q, x, R's -2 loglik at the model of x")
emit("const std::vector<Txcase> xcases = {")
for (cs in xcases) {
  y <- series[[cs[[1]]]]; p <- cs[[2]]; q <- cs[[3]]; x <- cs[[4]]
  phi <- dl(tanh(x[seq_len(p)] / 2)); ma <- -dl(tanh(x[p + seq_len(q)] / 2))
  emit("    {", cs[[1]] - 1, ", ", p, ", ", q, ", {", fmt(x), "}, ", sprintf("%.17g", -2 * loglikat(y, phi, ma)), "},")
}
emit("};")

# Moving-average weights psi_1..psi_m: ARMAtoMA(ar, ma, m); autocovariances
# gamma_0..gamma_{g-1} for unit innovation variance:
# ARMAacf(ar, ma, g - 1) * (1 + sum(ARMAtoMA(ar, ma, 20000)^2)).
wcases <- list(list(c(0.5), c()), list(c(), c(0.6)), list(c(1.6, -0.9), c(-0.5)),
               list(c(0.3), c(0.2, 0.6)), list(c(0.9, -0.2, 0.1), c(0.4, 0.1, -0.3)))
emit("// phi, R's ma, psi_1..psi_m, gamma_0..gamma_{m+3}")
emit("const std::vector<Twcase> wcases = {")
for (cs in wcases) {
  phi <- cs[[1]]; ma <- cs[[2]]; m <- max(length(phi), length(ma)); g <- m + 4
  psi <- ARMAtoMA(phi, ma, m)
  v <- 1 + sum(ARMAtoMA(phi, ma, 20000)^2)
  gam <- as.numeric(ARMAacf(phi, ma, g - 1)) * v
  emit("    {{", fmt(phi), "}, {", fmt(ma), "}, {", fmt(psi), "}, {", fmt(gam), "}},")
}
emit("};")

# Free fits on the centred series:
#   arima(y - mean(y), c(p,0,q), include.mean = FALSE, method = "ML")
fits <- list(list(1, 1, 0), list(1, 2, 0), list(1, 1, 1), list(2, 2, 1), list(3, 0, 1))
emit("// series index, p, q, loglik, aic, ar, ma")
emit("const std::vector<Tfitcase> fitcases = {")
for (cs in fits) {
  y <- series[[cs[[1]]]]; p <- cs[[2]]; q <- cs[[3]]
  f <- arima(y - mean(y), c(p, 0, q), include.mean = FALSE, method = "ML", optim.control = list(maxit = 5000))
  cf <- coef(f)
  emit("    {", cs[[1]] - 1, ", ", p, ", ", q, ", ", sprintf("%.17g", f$loglik), ", ", sprintf("%.17g", f$aic),
       ", {", fmt(cf[seq_len(p)]), "}, {", fmt(cf[p + seq_len(q)]), "}},")
}
emit("};")

# Intervention under AR(1) with phi fixed: the prediction errors of a series
# z are z_1 sqrt(1 - phi^2) and z_t - phi z_{t-1}. The regressor for delta is
# stats::filter(step or pulse, delta, "recursive"); for each delta on the
# grid 0, 0.001, ... (by repeated addition) the regression of the residuals
# on the filtered regressor through the origin over t = k..n, SE =
# sqrt(SS / (n - k - 2)); the smallest SS wins (ties to the smaller delta);
# then omega = Sxy/Syy and se = sqrt(SS/(n-k-2)) / sqrt(Syy) over t = 1..n.
ar1err <- function(z, phi) c(z[1] * sqrt(1 - phi^2), z[-1] - phi * z[-length(z)])
interv <- function(y, phi, first, last, pulse) {
  n <- length(y); k <- if (first == 1) last + 1 else first
  mu <- mean(y[first:last]); e <- ar1err(y - mu, phi)
  deltas <- numeric(1001); d <- 0
  for (m in 1:1001) { deltas[m] <- d; d <- d + 0.001 }
  reg <- function(d) {
    x <- numeric(n); if (pulse) { if (k <= n) x[k] <- 1 } else x[k:n] <- 1
    as.numeric(stats::filter(x, d, method = "recursive"))
  }
  se <- numeric(1001); best <- 1e10; bestd <- 0
  for (m in 1:1001) {
    r <- ar1err(reg(deltas[m]), phi); t <- k:n
    syy <- sum(r[t]^2)
    if (syy != 0) {
      ss <- sum((e[t] - sum(e[t] * r[t]) / syy * r[t])^2)
      if (ss < best) { best <- ss; bestd <- deltas[m] }
      se[m] <- sqrt(ss / (n - k - 2))
    }
  }
  r <- ar1err(reg(bestd), phi)
  omega <- sum(e * r) / sum(r^2)
  ss <- sum((e - omega * r)^2)
  list(k = k, e = e, delta = bestd, omega = omega, se = sqrt(ss / (n - k - 2)) / sqrt(sum(r^2)), sevec = se)
}
y4 <- as.numeric(arima.sim(list(ar = 0.6), 100)) + 3 * as.numeric(stats::filter(c(rep(0, 50), rep(1, 50)), 0.7, "recursive"))
emit("const std::vector<double> interseries = {", fmt(y4), "};")
icases <- list(list(1, 50, FALSE), list(1, 50, TRUE), list(30, 100, FALSE))
rows <- c(1, 2, 101, 501, 1000, 1001)
emit("// first, last, pulse, k, delta, omega, se, e[1], e[n], SE at rows 1, 2, 101, 501, 1000, 1001")
emit("const std::vector<Ticase> icases = {")
for (cs in icases) {
  r <- interv(y4, 0.6, cs[[1]], cs[[2]], cs[[3]])
  emit("    {", cs[[1]], ", ", cs[[2]], ", ", tolower(cs[[3]]), ", ", r$k, ", ", fmt(c(r$delta, r$omega, r$se)),
       ", ", fmt(c(r$e[1], r$e[100])), ", {", fmt(r$sevec[rows]), "}},")
}
emit("};")

# A simulated AR(1) (phi 0.5) with a step at 101 of magnitude 5 passed
# through delta = 0.6.
y5 <- as.numeric(arima.sim(list(ar = 0.5), 200)) + 5 * as.numeric(stats::filter(c(rep(0, 100), rep(1, 100)), 0.6, "recursive"))
emit("const std::vector<double> stepseries = {", fmt(y5), "};")
writeLines(out, "arma_reference.inc")
