# Reference values of the polynomial fit (tests/linear/polynomial_test.cpp):
# ordinary least squares on raw powers of x, orders 1 to 5.
#   Rscript tests/linear/gen_polynomial_reference.R
x <- c(1.2, 2.3, 2.9, 4.1, 5.0, 6.2, 7.1, 7.9, 9.3, 10.4, 11.0, 12.6)
y <- c(3.1, 4.8, 5.2, 8.9, 9.7, 13.8, 14.1, 17.9, 21.5, 20.3, 25.2, 31.0)
for (k in 1:5) {
  f <- lm(y ~ poly(x, k, raw = TRUE))
  s <- summary(f)
  fs <- s$fstatistic
  cat(sprintf("{%d, {%s}, %.17g, %.17g, %.17g, %.17g},\n", k,
      paste(sprintf("%.17g", coef(f)), collapse = ", "),
      deviance(f), s$r.squared, fs[["value"]],
      pf(fs[["value"]], fs[["numdf"]], fs[["dendf"]], lower.tail = FALSE)))
}
# Four points of order 2: F on 2 and 1 degrees of freedom.
f <- lm(c(1, 3, 2, 6) ~ poly(c(1, 2, 3, 5), 2, raw = TRUE))
fs <- summary(f)$fstatistic
cat(sprintf("four points: F %.17g p %.17g\n", fs[["value"]],
    pf(fs[["value"]], fs[["numdf"]], fs[["dendf"]], lower.tail = FALSE)))
