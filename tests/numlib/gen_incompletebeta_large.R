# Reference values of the regularised incomplete beta function with large
# parameters for tests/numlib/special_test.cpp: R's pbeta(x, a, b), near the
# mean where the t and F tails of huge degrees of freedom fall, and with one
# parameter small.
# Run: Rscript tests/numlib/gen_incompletebeta_large.R   (R 4.2; prints C++ initialisers)
options(digits = 17)
d <- rbind(c(1e6, 1e6, 0.5), c(1e6, 1e6, 0.5005), c(1e10, 1e10, 0.5), c(1e10, 1e10, 0.500001),
           c(1e8, 1e8, 0.49995), c(1e5, 1e5, 0.501), c(1000, 1000, 0.45), c(10, 10, 0.5),
           c(12, 15, 0.3), c(5e5, 0.5, 0.999999), c(1e10, 0.5, 1 - 1e-10), c(0.5, 1e10, 1e-10),
           c(1e9, 0.5, 1 - 3e-9), c(2.5, 1e4, 2e-4), c(1e4, 2.5, 1 - 2e-4), c(50, 2e6, 2.5e-5),
           c(20, 1e6, 2e-5), c(1e3, 5e5, 0.002))
cat("    // pbeta(x, a, b): a, b, x, value\n")
cat(sprintf("    {%.17g, %.17g, %.17g, %.17g},\n", d[, 1], d[, 2], d[, 3], pbeta(d[, 3], d[, 1], d[, 2])), sep = "")
