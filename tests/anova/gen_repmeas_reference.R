# Reference values of tests/anova/repmeas_test.cpp: the repeated-measures
# ANOVA, Levene's tests, Tukey's p, the within-subject permutation p, the
# Friedman test, the Wilcoxon signed-rank tests and the two-way ANOVA
# without replication. Run once with `Rscript gen_repmeas_reference.R` (R
# with the car and coin packages); the printed values are pasted into the
# test by hand. CI never runs it.
suppressMessages({ library(car); library(coin) })
options(digits = 10)

# Six subjects (rows) by three treatments (columns).
x <- matrix(c(8.2, 9.1, 10.5,
              7.4, 8.0,  9.9,
              9.1, 9.8,  9.5,
              6.5, 7.9,  8.8,
              8.8, 8.4, 10.2,
              7.7, 9.0,  9.4), ncol = 3, byrow = TRUE)
n <- nrow(x); k <- ncol(x)
d <- data.frame(y = as.vector(x), t = factor(rep(1:k, each = n)), s = factor(rep(1:n, k)))
cat("== aov\n"); print(summary(aov(y ~ t + Error(s / t), data = d)))
cat("== levene\n")
print(leveneTest(y ~ t, data = d, center = mean)[1, "Pr(>F)"])
print(leveneTest(y ~ t, data = d, center = median)[1, "Pr(>F)"])
a <- anova(lm(y ~ s + t, data = d))
MSE <- a["Residuals", "Mean Sq"]; dfE <- a["Residuals", "Df"]
m <- colMeans(x)
cat("== tukey Q and p (pairs 1-2, 1-3, 2-3)\n")
for (p in list(c(1, 2), c(1, 3), c(2, 3))) {
  Q <- abs(m[p[1]] - m[p[2]]) / sqrt(MSE / n)
  cat(Q, ptukey(Q, k, dfE, lower.tail = FALSE), "\n")
}
cat("== permutation within subjects, 99999 replicates\n")
Fstat <- function(y) { a <- anova(lm(as.vector(y) ~ d$s + d$t)); a[2, "F value"] }
set.seed(1)
F0 <- Fstat(x)
B <- 99999
cnt <- 0
for (b in 1:B) {
  xp <- t(apply(x, 1, sample))
  if (Fstat(xp) >= F0 * (1 - 1e-12)) cnt <- cnt + 1
}
cat(F0, (cnt + 1) / (B + 1), "\n")

cat("== friedman\n")
print(friedman.test(x)$statistic)
r <- t(apply(x, 1, rank)); R <- colSums(r)
S <- sum((R - n * (k + 1) / 2)^2)
Q <- 12 * S / (n * k * (k + 1))
Qc <- 12 * n * (k - 1) * (S - 1) / (n^2 * (k^3 - k) + 24)
cat("Q", Q, "Qc", Qc, "p", pchisq(Qc, k - 1, lower.tail = FALSE), "\n")
cat("== ties within subjects\n")
print(friedman.test(rbind(c(1, 1, 2), c(1, 2, 3), c(2, 2, 1), c(3, 1, 2)))$statistic)
cat("== 3x3 same order: Qc 5.1\n")
print(pchisq(5.1, 2, lower.tail = FALSE))

# Exact signed-rank p of the nonzero differences v: wilcox.test without
# ties, coin's exact test (the same count of sign patterns) with ties.
exactp <- function(v) {
  v <- v[v != 0]
  if (anyDuplicated(abs(v))) {
    z <- rep(0, length(v))
    return(pvalue(wilcoxsign_test(v ~ z, zero.method = "Wilcoxon", distribution = "exact")))
  }
  wilcox.test(v, exact = TRUE)$p.value
}
cat("== wilcoxon pairs of x (b, a): p exact\n")
pw <- c()
for (p in list(c(2, 1), c(3, 1), c(3, 2))) {
  pw <- c(pw, exactp(x[, p[1]] - x[, p[2]]))
  cat(p, pw[length(pw)], "\n")
}
cat("holm < 0.05:", p.adjust(pw, "holm") < 0.05, "\n")

cat("== signed rank tests of differences\n")
diffs <- list(
  allpos5 = c(1, 2, 3, 4, 5),
  m10 = c(1.5, -0.3, 2.2, 0.7, -1.1, 3.4, 2.9, -0.6, 1.8, 4.1),
  ties8 = c(1, -1, 2, 2, 3, -3, 4, 5),
  m19 = c(0.11, -0.23, 0.35, 0.47, -0.52, 0.68, 0.74, 0.86, -0.91, 1.03, 1.15, 1.27, -1.39, 1.41, 1.56, 1.62,
          1.78, -1.83, 1.99),
  m20 = c(0.11, -0.23, 0.35, 0.47, -0.52, 0.68, 0.74, 0.86, -0.91, 1.03, 1.15, 1.27, -1.39, 1.41, 1.56, 1.62,
          1.78, -1.83, 1.99, 2.04),
  ties25 = c(1, 1, -1, 2, 2, 2, -3, 3, 4, 4, -4, 5, 6, 6, 7, -7, 8, 9, 9, 10, 11, -12, 12, 13, 14))
for (nm in names(diffs)) {
  v <- diffs[[nm]]
  m <- length(v)
  p <- if (m >= 20) wilcox.test(v, exact = FALSE, correct = FALSE)$p.value else exactp(v)
  rk <- rank(abs(v))
  cat(nm, "W", max(sum(rk[v > 0]), sum(rk[v < 0])), "p", p, "\n")
}

cat("== two-way without replication, 3 x 4\n")
y <- matrix(c(12, 15, 11, 18,
              14, 19, 13, 21,
              10, 16, 12, 15), nrow = 3, byrow = TRUE)
dd <- data.frame(y = as.vector(y), row = factor(rep(1:3, 4)), col = factor(rep(1:4, each = 3)))
print(anova(lm(y ~ row + col, data = dd)))

cat("== additive tables (every subject shifted by a constant): no error\n")
for (x in list(matrix(c(1, 2, 4, 2, 3, 5, 5, 6, 8), 3, byrow = TRUE),
               matrix(c(1.1, 2.3, 4.7, 2.2, 3.4, 5.8, 5.3, 6.5, 8.9), 3, byrow = TRUE))) {
  d <- data.frame(y = c(t(x)), s = factor(rep(1:3, each = 3)), t = factor(rep(1:3, 3)))
  print(summary(aov(y ~ t + Error(s / t), data = d)))
}
