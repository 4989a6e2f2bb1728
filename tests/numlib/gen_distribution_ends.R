# Reference values at the ends of the domains of the normal, chi-square and
# Student t quantiles for tests/numlib/distributions_test.cpp: qnorm(p),
# qchisq(p, df, lower.tail = FALSE) with dchisq at that quantile (the
# bisection's tolerance is on the probability) and qt(p, df).
# Run: Rscript tests/numlib/gen_distribution_ends.R   (R 4.2; prints C++ initialisers)
options(digits = 17)
p <- c(1e-300, 1e-100, 1e-20, 1e-10, 1e-6, 1e-4, 1 - 1e-6, 1 - 1e-10, 1 - 2^-53)
cat("    // qnorm(p)\n")
cat(sprintf("    {%.17g, %.17g},\n", p, qnorm(p)), sep = "")
cat("    // qchisq(p, df, lower.tail = FALSE), dchisq(that, df)\n")
for (df in c(0.01, 0.5, 1, 2, 30, 31, 100, 1e6, 1e20, 1e300)) {
  p <- if (df < 1e20) c(1e-300, 1e-20, 1e-10, 1e-4, 1 - 1e-4, 1 - 1e-10, 1 - 2^-53) else c(1e-10, 1 - 1e-4)
  q <- qchisq(p, df, lower.tail = FALSE)
  cat(sub("Inf", "kInf", sprintf("    {%.17g, %.17g, %.17g, %.17g},\n", df, p, q, dchisq(q, df))), sep = "")
}
cat("    // qt(p, df)\n")
for (df in c(1, 3, 4, 5, 6, 7, 30, 1000)) {
  p <- c(1e-300, 1e-20, 1e-10, 1 - 1e-10, 1 - 2^-53)
  cat(sprintf("    {%.17g, %.17g, %.17g},\n", df, p, qt(p, df)), sep = "")
}
