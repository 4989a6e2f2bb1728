# Reference values of the one-sample and paired tests (onesampletests_test.cpp).
# Run: Rscript tests/univariate/gen_onesample_reference.R   (needs r-cran-coin)
suppressMessages(library(coin))
p <- function(label, v) cat(label, ":", formatC(v, digits = 15, format = "g"), "\n")

x <- c(1.8, 3.2, 4.1, 2.6, 5.9, 3.3, 0.4, 4.8, 6.1, 2.2)
for (m0 in c(2.45)) {
  cat("== x against", m0, "\n")
  tt <- t.test(x, mu = m0)
  p("t, p, conf.int", c(tt$statistic, tt$p.value, tt$conf.int))
  w <- wilcox.test(x, mu = m0, exact = FALSE, correct = FALSE)
  p("normal p", w$p.value)
  d <- x - m0; d <- d[d != 0]
  if (anyDuplicated(abs(d)) == 0) {
    p("exact p (wilcox.test)", wilcox.test(x, mu = m0, exact = TRUE)$p.value)
  } else {
    p("exact p (coin)", pvalue(wilcoxsign_test(x ~ rep(m0, length(x)), zero.method = "Wilcoxon",
                                               distribution = "exact")))
  }
}
y <- c(3, 7, 1, 5, 9, 2, 6, 5, 8, 4, 10, 6)
cat("== y against 5 (ties and zeros)\n")
tt <- t.test(y, mu = 5)
p("t, p", c(tt$statistic, tt$p.value))
p("normal p", wilcox.test(y, mu = 5, exact = FALSE, correct = FALSE)$p.value)
p("exact p (coin)", pvalue(wilcoxsign_test(y ~ rep(5, length(y)), zero.method = "Wilcoxon", distribution = "exact")))
cat("== single case 7.5 against x\n")
n <- length(x); Z <- (7.5 - mean(x)) / sd(x); t <- (7.5 - mean(x)) / (sd(x) * sqrt((n + 1) / n))
p("Z, pZ, t, pt", c(Z, 2 * pnorm(-abs(Z)), t, 2 * pt(-abs(t), n - 1)))
cat("== binomial: 7 of 20 against 0.5, 0 of 20, 20 of 20\n")
p("conf.int 7/20", binom.test(7, 20)$conf.int)
p("Z^2 7/20", prop.test(7, 20, p = 0.5, correct = FALSE)$statistic)
p("conf.int 0/20", binom.test(0, 20)$conf.int)
p("conf.int 20/20", binom.test(20, 20)$conf.int)

cat("== paired\n")
a <- c(12.1, 14.3, 11.8, 15.2, 13.7, 12.9, 16.4, 14.1, 13.3, 15.8, 12.2, 14.9)
b <- c(11.4, 14.6, 10.9, 13.8, 13.7, 12.1, 15.2, 14.5, 12.6, 14.1, 12.9, 13.8)
tt <- t.test(a, b, paired = TRUE)
p("t, p, conf.int", c(tt$statistic, tt$p.value, tt$conf.int))
d <- a - b
# The exact sign-flipping t test by enumeration of the 2^N sign patterns, on
# the differences in tenths (whole numbers, so compared exactly).
N <- length(d); pats <- as.matrix(expand.grid(rep(list(c(1, -1)), N)))
di <- round(d * 10)
p("exact t p", mean(abs(pats %*% di) >= abs(sum(di))))
d0 <- d[d != 0]
r <- max(sum(d0 < 0), sum(d0 > 0))
p("sign r, p", c(r, binom.test(r, length(d0))$p.value))
# The differences 0.7, 0.7 and -0.7 are equal to 12 significant digits but
# not in floating point: ranked as signif(d, 12), and the exact p by
# enumerating the 2^11 sign patterns of those ranks.
ds <- signif(d0, 12)
p("wilcoxon normal p", wilcox.test(ds, exact = FALSE, correct = FALSE)$p.value)
# The normal approximation's z in the direction of the differences: R's own
# z of its statistic V (the rank sum of the positive differences), without
# continuity correction, for a - b and for b - a.
for (dd in list(ds, -ds)) {
  V <- wilcox.test(dd, exact = FALSE, correct = FALSE)$statistic
  n0 <- length(dd); tt <- table(abs(dd)); ties <- sum(tt^3 - tt)
  p("wilcoxon V", V)
  p("wilcoxon z of V", (V - n0 * (n0 + 1) / 4) / sqrt(n0 * (n0 + 1) * (2 * n0 + 1) / 24 - ties / 48))
}
rs <- rank(abs(ds)); tot <- sum(rs); Ws <- max(sum(rs[ds > 0]), tot - sum(rs[ds > 0]))
plus <- as.matrix(expand.grid(rep(list(c(TRUE, FALSE)), length(ds)))) %*% rs
p("wilcoxon exact p (patterns)", mean(pmax(plus, tot - plus) >= Ws))
cat("== sign test balances\n")
p("1:1, 5:5, 7:3", c(binom.test(1, 2)$p.value, binom.test(5, 10)$p.value, binom.test(7, 10)$p.value))

# Ties of derived values: one-decimal pairs whose differences are equal in
# exact arithmetic but not in floating point; ranked as equal to 12
# significant digits (onesampletests_test.cpp and anova/repmeas_test.cpp).
a <- c(7.3, 8.2, 6.1, 9.4, 5.2, 7.7, 6.6, 8.8)
b <- c(7.0, 8.5, 6.5, 8.9, 5.6, 7.1, 6.0, 8.1)
d <- a - b; n <- length(d)
r <- rank(signif(abs(d), 12)); total <- sum(r)
V <- sum(r[d > 0]); W <- max(V, total - V)
cnt <- 0
for (s in 0:(2^n - 1)) {
  plus <- sum(r[bitwAnd(s, 2^(0:(n - 1))) > 0])
  if (max(plus, total - plus) >= W) cnt <- cnt + 1
}
tt <- table(signif(abs(d), 12)); ties <- sum(tt^3 - tt)
z <- (W - n * (n + 1) / 4) / sqrt(n * (n + 1) * (2 * n + 1) / 24 - ties / 48)
p("ties of derived values: W", W)
p("z", z)
p("normal p", wilcox.test(signif(d, 12), exact = FALSE, correct = FALSE)$p.value)
p("exact p (patterns of 256)", cnt)
