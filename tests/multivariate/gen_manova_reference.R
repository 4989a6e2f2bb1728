# Reference values of tests/multivariate/manova_test.cpp.
#   Rscript tests/multivariate/gen_manova_reference.R
# Constraints 0: R's own summary.manova (tests "Wilks" and "Pillai").
# Constraints c > 0 and the pairwise tests: the formulas written out in R
# (D2 = d' C^-1 d with C the covariance pooled over all groups, F on
# p = n - c and N1 + N2 - p - 1 degrees of freedom, pf upper tail,
# p.adjust(, "holm") over the tested pairs).
options(digits = 17)
x <- rbind(c(2,3,1), c(3,5,2), c(4,4,4), c(3,6,2), c(5,5,3),
           c(6,7,3), c(5,9,5), c(7,8,4), c(6,6,6), c(8,9,4),
           c(4,2,8), c(5,3,7), c(3,4,9), c(6,2,8), c(4,3,6),
           c(5,5,5), c(6,4,6))
g <- factor(c(rep(1,5), rep(2,5), rep(3,5), 4, 4))
fit <- manova(x ~ g)
print(summary(fit, test = "Wilks")$stats)
print(summary(fit, test = "Pillai")$stats)

partformulas <- function(x, g, cc) {
  m <- nrow(x); n <- ncol(x); k <- nlevels(g); p <- n - cc
  W <- Reduce(`+`, lapply(levels(g), function(l) { y <- x[g == l, , drop = FALSE]; crossprod(scale(y, scale = FALSE)) }))
  T <- crossprod(scale(x, scale = FALSE)); B <- T - W
  ev <- pmax(Re(eigen(solve(W) %*% B)$values), 0)
  L <- prod(1 / (1 + ev)); q <- k - 1; t <- p^2 + q^2 - 5
  s <- if (t > 0) sqrt((p^2 * q^2 - 4) / t) else 1
  df1 <- p * q; df2 <- s * (m - k - (p - k + 2) / 2) - (p * q - 2) / 2
  F <- (1 - L^(1/s)) / L^(1/s) * df2 / df1
  cat("Wilks", L, df1, df2, F, pf(F, df1, df2, lower.tail = FALSE), "\n")
  V <- sum(ev / (1 + ev)); s <- min(p, k - 1); df1 <- p * (k - 1); df2 <- s * (m - k - p + s)
  F <- (V / s / df1) / ((1 - V / s) / df2)
  cat("Pillai", V, df1, df2, F, pf(F, df1, df2, lower.tail = FALSE), "\n")
  C <- W / (m - k); Ci <- solve(C); pv <- c(); d2 <- c()
  for (i in 2:k) for (j in 1:(i - 1)) {
    d <- colMeans(x[g == levels(g)[i], , drop = FALSE]) - colMeans(x[g == levels(g)[j], , drop = FALSE])
    N1 <- sum(g == levels(g)[i]); N2 <- sum(g == levels(g)[j])
    D2 <- drop(t(d) %*% Ci %*% d)
    if (N1 + N2 > n + 1) {
      df2 <- N1 + N2 - p - 1; F <- N1 * N2 * df2 * D2 / ((N1 + N2) * (N1 + N2 - 2) * p)
      pv <- c(pv, pf(F, p, df2, lower.tail = FALSE))
    } else pv <- c(pv, NA)
    d2 <- c(d2, D2)
    cat("pair", i, j, D2, tail(pv, 1), "\n")
  }
  cat("holm", p.adjust(pv[!is.na(pv)], "holm") < 0.05, "\n")
  cat("bonferroni", pv * length(pv), "\n")
}
partformulas(x, g, 0)
partformulas(x, g, 1)
# Two groups of two rows with three variables: pair (2, 1) is not tested.
y <- rbind(c(1,2,3), c(2,2,5), c(3,5,4), c(4,4,4), c(2,6,1), c(5,3,2), c(6,5,3), c(4,7,5), c(3,3,3))
h <- factor(c(1,1,2,2,3,3,3,3,3))
partformulas(y, h, 0)
