# Reference values of the correlation matrix tests (correlation_test.cpp).
# Run: Rscript tests/univariate/gen_correlation_reference.R > tests/univariate/correlation_reference.inc
f <- function(name, v) cat(sprintf("constexpr double %s = %.15g;\n", name, v))

x <- c(2.1, 3.4, 1.9, 5.6, 4.4, 6.1, 3.3, 7.2, 5.0, 2.8)
y <- c(1.2, 2.9, 2.2, 4.1, 4.9, 5.5, 2.0, 6.8, 3.9, 3.1)
w <- c(3.0, 1.0, 4.0, 1.5, 5.0, 9.0, 2.6, 5.3, 5.8, 9.7)

# Pearson: cor.test(x, y)
ct <- cor.test(x, y)
f("pearson_r", ct$estimate); f("pearson_p", ct$p.value)
ct <- cor.test(x, w)
f("pearson_r_xw", ct$estimate); f("pearson_p_xw", ct$p.value)

# Spearman rs, t-based: cor.test(method = "spearman", exact = FALSE) (n = 10)
ct <- cor.test(x, y, method = "spearman", exact = FALSE)
f("spearman_rs", ct$estimate); f("spearman_p", ct$p.value)
# n = 7 without ties, exact: cor.test(method = "spearman", exact = TRUE)
ct <- cor.test(x[1:7], w[1:7], method = "spearman", exact = TRUE)
f("spearman7_rs", ct$estimate); f("spearman7_pexact", ct$p.value)

# Spearman's D and its normal p by hand (no ties):
# E D = (n^3 - n)/6, var D = (n - 1) n^2 (n + 1)^2 / 36
n <- length(x)
D <- sum((rank(x) - rank(y))^2)
z <- (D - (n^3 - n) / 6) / sqrt((n - 1) * n^2 * (n + 1)^2 / 36)
f("spearman_D", D); f("spearman_Dp", 2 * pnorm(-abs(z)))

# Kendall: cor(method = "kendall"), cor.test(exact = FALSE, continuity = FALSE)
f("kendall_tau", cor(x, y, method = "kendall"))
f("kendall_p", cor.test(x, y, method = "kendall", exact = FALSE, continuity = FALSE)$p.value)

# Partial: four columns, one missing value (NA) filled with its column mean;
# cor(resid(lm(x ~ Z)), resid(lm(y ~ Z))), p from pt at n - q - 2 df.
A <- cbind(x, y, w, c(5, 3, NA, 8, 2, 9, 4, 6, 7, 1))
A[3, 4] <- mean(A[, 4], na.rm = TRUE)
for (i in 2:4) for (j in 1:(i - 1)) {
  Z <- A[, -c(i, j)]
  r <- cor(resid(lm(A[, i] ~ Z)), resid(lm(A[, j] ~ Z)))
  nu <- nrow(A) - ncol(Z) - 2
  t <- r * sqrt(nu / (1 - r^2))
  f(sprintf("partial_r_%d%d", i, j), r); f(sprintf("partial_p_%d%d", i, j), 2 * pt(-abs(t), nu))
}

# Polyserial by optimize on the likelihood: thresholds qnorm of the
# cumulative proportions, z with divisor n; X^2 = 2 (F(0) - F(rho)).
polys <- function(x, codes) {
  n <- length(x)
  codes <- codes - min(codes) + 1
  K <- max(codes)
  tau <- qnorm(cumsum(tabulate(codes, K)) / n)
  z <- (x - mean(x)) / sqrt(sum((x - mean(x))^2) / n)
  F <- function(r) {
    a <- sqrt(1 - r^2)
    P <- ifelse(codes == 1, pnorm((tau[1] - r * z) / a),
         ifelse(codes == K, 1 - pnorm((tau[pmax(K - 1, 1)] - r * z) / a),
                pnorm((tau[pmin(codes, K)] - r * z) / a) - pnorm((tau[pmax(codes - 1, 1)] - r * z) / a)))
    -sum(log(pmax(P, 1e-200)))
  }
  o <- optimize(F, c(-0.999999, 0.999999), tol = 1e-10)
  c(o$minimum, 2 * (F(0) - o$objective))
}
codes <- c(0, 1, 0, 2, 1, 2, 1, 2, 0, 1)
ps <- polys(x, codes)
f("polyserial_rho", ps[1]); f("polyserial_X2", ps[2]); f("polyserial_p", pchisq(ps[2], 1, lower.tail = FALSE))

# Phi: p = cor.test(a + b, a - b)$p.value, a and b the centred log ratios.
px <- c(2.1, 3.4, 1.9, 5.6, 4.4, 6.1, 3.3, 7.2, 5.0, 2.8)
py <- c(1.2, 2.9, 2.2, 4.1, 4.9, 5.5, 2.0, 6.8, 3.9, 3.1)
a <- log(px / exp(mean(log(px)))); b <- log(py / exp(mean(log(py))))
f("phi_phi", var(log(px / py)) / var(a))
f("phi_p", cor.test(a + b, a - b)$p.value)

# Permutation p of Pearson's r for x, w: 1e6 permutations in R,
# mean(abs(cor(x, sample(w))) >= abs(cor(x, w))) with its own pair counted.
set.seed(1)
B <- 1000000
obs <- abs(sum((x - mean(x)) * (w - mean(w))))
cnt <- sum(replicate(B, abs(sum((x - mean(x)) * (sample(w) - mean(w)))) >= obs * (1 - 1e-12)))
f("perm_pearson_xw", (cnt + 1) / (B + 1))
