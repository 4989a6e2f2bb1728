# Reference values of the proportion, count-ratio, combining-errors and
# F-and-t tests (tests/anova/proportion_gui_test.cpp,
# tests/anova/proportions_gui_test.cpp, tests/univariate/fandt_gui_test.cpp).
# Run once with Rscript; the printed values are pasted into the tests.
options(digits = 15)

cat("# Exact intervals: binom.test(x, N)$conf.int\n")
for (case in list(c(3, 10), c(0, 10), c(10, 10), c(2, 10), c(4, 10), c(0, 20), c(20, 20), c(2, 5), c(7, 13),
                  c(45, 80), c(18, 25))) {
    ci <- binom.test(case[1], case[2])$conf.int
    cat(sprintf("x %d N %d: %.12f %.12f\n", case[1], case[2], ci[1], ci[2]))
}

cat("# Single proportion 0.3, N 10, p0 0.5\n")
p <- 0.3; N <- 10; p0 <- 0.5
z <- (p - p0) / sqrt(p0 * (1 - p0) / N)
cat(sprintf("z %.10f p %.10f normal %.10f %.10f\n", z, 2 * pnorm(-abs(z)),
            p - 1.96 * sqrt(p * (1 - p) / N), p + 1.96 * sqrt(p * (1 - p) / N)))
p <- 0.7; N <- 25; p0 <- 0.4
z <- (p - p0) / sqrt(p0 * (1 - p0) / N)
cat(sprintf("0.7 N 25 p0 0.4: z %.10f p %.10f normal %.10f %.10f\n", z, 2 * pnorm(-abs(z)),
            p - 1.96 * sqrt(p * (1 - p) / N), p + 1.96 * sqrt(p * (1 - p) / N)))
for (p in c(0, 1)) {
    z <- (p - 0.5) / sqrt(0.25 / 10)
    cat(sprintf("p %g N 10 p0 0.5: z %.10f p %.10f\n", p, z, 2 * pnorm(-abs(z))))
}

cat("# Combining errors: metafor::rma(yi = x, sei = s, method = 'FE')\n")
library(metafor)
m <- rma(yi = c(10, 12, 11), sei = c(1, 2, 1), method = "FE")
cat(sprintf("mean %.10f se %.10f\n", coef(m), m$se))
m <- rma(yi = c(3.2, 4.1, 2.7, 3.9), sei = c(0.5, 0.8, 0.3, 1.2), method = "FE")
cat(sprintf("mean %.10f se %.10f\n", coef(m), m$se))

cat("# F and t from parameters: pt and pf\n")
ft <- function(m1, v1, n1, m2, v2, n2) {
    df <- n1 + n2 - 2
    t <- (m1 - m2) / sqrt(((n1 - 1) * v1 + (n2 - 1) * v2) / df * (1 / n1 + 1 / n2))
    a <- v1 / n1; b <- v2 / n2
    tw <- (m1 - m2) / sqrt(a + b)
    dfw <- (a + b)^2 / (a^2 / (n1 - 1) + b^2 / (n2 - 1))
    if (v1 > v2) { F <- v1 / v2; d1 <- n1 - 1; d2 <- n2 - 1 } else { F <- v2 / v1; d1 <- n2 - 1; d2 <- n1 - 1 }
    pF <- 2 * pf(F, d1, d2, lower.tail = FALSE); if (pF > 1) pF <- 2 - pF
    cat(sprintf("F %.10f p %.10f t %.10f df %g p %.10f welch %.10f df %.10f p %.10f\n", F, pF, t, df,
                2 * pt(-abs(t), df), tw, dfw, 2 * pt(-abs(tw), dfw)))
}
ft(10, 4, 10, 12, 4, 10)
ft(5.1, 2.5, 12, 4.2, 6.3, 8)
ft(3, 1, 5, 3, 9, 20)
