# Reference values for tests/anova/contingency_test.cpp and
# tests/anova/twobytwo_test.cpp (Rscript, with r-cran-vcd and
# r-cran-epitools). Run once; the printed values are pasted into the tests.
library(vcd)
library(epitools)
options(digits = 15)

tables <- list(
  t1 = matrix(c(12, 5, 7, 8, 15, 4, 6, 9, 14), 3, byrow = TRUE),
  t2 = matrix(c(10, 20, 30, 40), 2, byrow = TRUE),
  t3 = matrix(c(3, 0, 5, 8, 4, 6, 2, 1), 2, byrow = TRUE),
  # The 3 x 2 table with an empty middle row, without it: the empty row adds
  # nothing to the statistic and is not counted in the degrees of freedom.
  t4reduced = matrix(c(5, 7, 3, 9), 2, byrow = TRUE))
for (n in names(tables)) {
  x <- tables[[n]]
  r <- suppressWarnings(chisq.test(x, correct = FALSE))
  cat("==", n, "\n")
  print(c(r$statistic, r$parameter, r$p.value))
  print(r$residuals); print(r$stdres); print(r$expected)
  a <- assocstats(x)
  print(c(V = a$cramer, C = a$contingency))
  print(fisher.test(x)$p.value)
}

# Monte Carlo p of the independence test, seed 1.
set.seed(1)
print(chisq.test(tables$t1, simulate.p.value = TRUE, B = 9999)$p.value)

# Goodness of fit, sums agreeing.
o <- c(18, 25, 32, 25); e <- c(20, 30, 30, 20)
g <- chisq.test(o, p = e / sum(e))
print(c(g$statistic, g$parameter, g$p.value))
set.seed(1)
print(chisq.test(o, p = e / sum(e), simulate.p.value = TRUE, B = 9999)$p.value)

# Mantel-Haenszel, strata (a, b / c, d).
strata <- list(c(12, 5, 3, 9), c(8, 6, 4, 10), c(15, 10, 7, 12))
arr <- array(unlist(lapply(strata, function(s) c(s[1], s[3], s[2], s[4]))), c(2, 2, length(strata)))
m <- mantelhaen.test(arr, correct = TRUE)
print(c(m$statistic, m$p.value, m$estimate))
D <- sum(sapply(strata, function(s) s[1] - (s[1] + s[2]) * (s[1] + s[3]) / sum(s)))
print(D) # |D| >= 0.5: R applies the correction too
# A single stratum: mantelhaen.test wants K >= 2, so twice the same stratum
# halves nothing but doubles D and V; the single-stratum values come from the
# formula directly.
a <- 12; b <- 3; c <- 5; d <- 9; n <- a + b + c + d
D <- a - (a + b) * (a + c) / n; V <- (a + b) * (a + c) * (b + d) * (c + d) / (n^2 * (n - 1))
print(c((abs(D) - 0.5)^2 / V, pchisq((abs(D) - 0.5)^2 / V, 1, lower.tail = FALSE), a * d / (b * c)))

# Risk and odds, rows (a, b) and (c, d); epitools wants the exposed group in
# the second row and the event in the second column.
for (t in list(c(10, 90, 20, 80), c(15, 35, 8, 42))) {
  a <- t[1]; b <- t[2]; c <- t[3]; d <- t[4]
  mm <- matrix(c(d, c, b, a), 2, byrow = TRUE)
  cat("== risk/odds", t, "\n")
  print(riskratio(mm, method = "wald")$measure)
  print(oddsratio(mm, method = "wald")$measure)
  print(sqrt(prop.test(c(a, c), c(a + b, c + d), correct = FALSE)$statistic))
}
