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
# The exact sign-flipping t test by enumeration of the 2^N sign patterns.
N <- length(d); pats <- as.matrix(expand.grid(rep(list(c(1, -1)), N)))
sums <- abs(pats %*% d) / N
p("exact t p", mean(sums >= abs(mean(d)) * (1 - 1e-7)))
d0 <- d[d != 0]
r <- max(sum(d0 < 0), sum(d0 > 0))
p("sign r, p", c(r, binom.test(r, length(d0))$p.value))
p("wilcoxon normal p", wilcox.test(a, b, paired = TRUE, exact = FALSE, correct = FALSE)$p.value)
p("wilcoxon exact p (coin)", pvalue(wilcoxsign_test(a ~ b, zero.method = "Wilcoxon", distribution = "exact")))
cat("== sign test balances\n")
p("1:1, 5:5, 7:3", c(binom.test(1, 2)$p.value, binom.test(5, 10)$p.value, binom.test(7, 10)$p.value))
