# Reference p values of the F test of two variances at the ends of its domain
# (p far below 1e-16, one degree of freedom against a billion) for
# tests/numlib/twosample_test.cpp: var.test's rule from the summaries,
# 2 * min(pf(F, df1, df2), pf(F, df1, df2, lower.tail = FALSE)), F = va / vb.
# Run: Rscript tests/numlib/gen_ftestvar_ends.R   (R 4.2; prints C++ initialisers)
options(digits = 17)
d <- rbind(c(10, 1, 31, 100001), c(1000, 1, 2, 1000000001), c(1e10, 1, 5, 5), c(1e100, 1, 2, 2),
           c(1e300, 1, 2, 3), c(1e10, 1, 1000000001, 2), c(1000, 1, 1000000001, 2), c(1.5, 1, 1000001, 1000001))
f <- d[, 1] / d[, 2]; df1 <- d[, 3] - 1; df2 <- d[, 4] - 1
p <- 2 * pmin(pf(f, df1, df2), pf(f, df1, df2, lower.tail = FALSE))
cat("    // va, vb, na, nb, 2 * min(pf(va / vb, na - 1, nb - 1), pf(..., lower.tail = FALSE))\n")
cat(sprintf("    {%.17g, %.17g, %d, %d, %.17g},\n", d[, 1], d[, 2], as.integer(d[, 3]), as.integer(d[, 4]), p), sep = "")
