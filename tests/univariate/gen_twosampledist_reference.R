# Reference values of the distribution and coefficient-of-variation tests
# (tests/univariate/twosampledist_test.cpp).
# Run: Rscript tests/univariate/gen_twosampledist_reference.R  (needs kSamples)
options(digits = 10)
suppressMessages(library(kSamples))
cases <- list(
  sep  = list(x = c(1, 2, 3), y = c(4, 5, 6)),
  ties = list(x = c(1, 2, 2, 3, 5), y = c(2, 3, 3, 4, 6, 7)),
  mix  = list(x = c(4.2, 5.1, 3.9, 6.3, 5.5, 4.8, 5.0), y = c(6.1, 7.2, 5.9, 6.8, 7.5, 6.0, 8.1, 6.6, 7.0)),
  tie2 = list(x = c(3, 1, 4, 1, 5, 9, 2, 6), y = c(5, 3, 5, 8, 9, 7, 9, 3, 2, 3))
)
# Kolmogorov distribution tail, as ks.test's asymptotic p but at Stephens'
# corrected argument (ks.test(exact = FALSE) omits the factor).
ksp <- function(lambda) {
  if (lambda <= 0) return(1)
  k <- 1:100
  min(1, max(0, 2 * sum((-1)^(k - 1) * exp(-2 * k^2 * lambda^2))))
}
for (nm in names(cases)) {
  x <- cases[[nm]]$x; y <- cases[[nm]]$y
  D <- suppressWarnings(ks.test(x, y)$statistic)
  ne <- sqrt(length(x) * length(y) / (length(x) + length(y)))
  ad <- ad.test(x, y, method = "asymptotic")$ad
  cat(nm, "D", D, "p", ksp((ne + 0.12 + 0.11 / ne) * D),
      "A2", ad[1, 1], "Z", (ad[1, 1] - 1) / ad.test(x, y, method = "asymptotic")$sig, "\n")
}
# Permutation distribution of D (the merge of ks.test) for the seeded check.
set.seed(1)
x <- cases$mix$x; y <- cases$mix$y; z <- c(x, y); d0 <- suppressWarnings(ks.test(x, y)$statistic)
B <- 20000; cnt <- 0
for (b in 1:B) { s <- sample(z); if (suppressWarnings(ks.test(s[1:7], s[8:16])$statistic) >= d0 * (1 - 1e-12)) cnt <- cnt + 1 }
cat("mix permutation p of D", cnt / B, "\n")
x <- cases$tie2$x; y <- cases$tie2$y; z <- c(x, y)
a0 <- ad.test(x, y, method = "asymptotic")$ad[1, 1]; cnt <- 0; B <- 5000
for (b in 1:B) { s <- sample(z); if (ad.test(s[1:8], s[9:18], method = "asymptotic")$ad[1, 1] >= a0 * (1 - 1e-12)) cnt <- cnt + 1 }
cat("tie2 permutation p of A2", cnt / B, "\n")

# The coefficient-of-variation test, step by step.
cvtest <- function(x, y) {
  dev <- function(v) {
    l <- log(v); m <- median(l)
    cand <- which(l >= m); skip <- cand[which.min(l[cand])]
    abs(l[-skip] - m)
  }
  e1 <- dev(x); e2 <- dev(y); d <- c(e1, e2); M <- length(d); N <- length(x) + length(y)
  r <- rank(d, ties.method = "first")
  a <- qnorm(1/2 + r / (2 * (M + 1)))^2
  abar <- ave(a, signif(d, 12)) # deviations equal to 12 digits tie
  if (length(x) < length(y)) { idx <- seq_along(e1); k <- length(e1) } else { idx <- length(e1) + seq_along(e2); k <- length(e2) }
  T <- sum(abar[idx]); A <- mean(abar); E <- A * k
  V <- (length(x) - 1) * (length(y) - 1) / (M * (M - 1)) * sum((abar - A)^2)
  z <- (T - E) / sqrt(V)
  cat("CV", 100 * sd(x) / mean(x), 100 * sd(y) / mean(y), "T", T, "E", E, "z", z,
      "p1", pnorm(-abs(z)), "p2", 2 * pnorm(-abs(z)), "\n")
}
cvtest(c(1, 2, 3), c(1, 4, 9))
cvtest(c(4.2, 5.1, 3.9, 6.3, 5.5, 4.8, 5.0), c(6.1, 7.2, 5.9, 6.8, 7.5, 6.0, 8.1, 6.6, 7.0))
cvtest(c(2, 2, 4, 8, 8, 3), c(1, 1, 5, 7))
# Deviations tying only in exact arithmetic (log(3/6), log(12/6));
# hugevalues_test.cpp runs it at several scales.
cvtest(c(12, 15, 9, 14, 11, 22, 19, 25, 21, 18, 30, 27, 33, 29, 35),
       c(3, 7, 4, 6, 5, 9, 12, 8, 11, 10, 4, 6, 3, 7, 5))
