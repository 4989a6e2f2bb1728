# Reference values of the regularised incomplete gamma functions for
# tests/numlib/special_test.cpp: R's pgamma(x, a) and
# pgamma(x, a, lower.tail = FALSE), shapes from 1e-300 to 1e15, x far below,
# near and far above the mean a (a + k sqrt(a) and a multiples of a), and at
# the switch points of the method (x = 1.1, x = a + 1, the shape 100).
# R's own large-shape method loses digits from a shape near 1e16 on (its
# Q(1e16, 1e16) is above 1/2, though the median lies below the mean), so
# shapes beyond 1e15 come from gen_incgamma_huge.py instead.
# Run: Rscript tests/numlib/gen_incgamma_reference.R > tests/numlib/incgamma_reference.inc   (R 4.2)
options(digits = 17)
shapes <- c(1e-300, 1e-10, 1e-3, 0.1, 0.5, 1, 2.5, 10, 50, 99.9, 100, 150, 1000, 4000, 1e4,
            1e6, 1e8, 1e10, 1e12, 1e14, 1e15)
rows <- NULL
for (a in shapes) {
  x <- c(a * c(1e-300, 1e-3, 0.5, 0.9, 1, 1.1, 2, 10), a + c(-20, -3, -1, 1, 3, 20) * sqrt(a),
         0.5, 1.1, a + 1, 700)
  x <- unique(x[x > 0 & x < 1e300])
  rows <- rbind(rows, cbind(a, x))
}
p <- pgamma(rows[, 2], rows[, 1])
q <- pgamma(rows[, 2], rows[, 1], lower.tail = FALSE)
cat("// Rscript tests/numlib/gen_incgamma_reference.R: a, x, pgamma(x, a), pgamma(x, a, lower.tail = FALSE)\n")
cat("const Incgammacase kIncgammaR[] = {\n")
cat(sprintf("    {%.17g, %.17g, %.17g, %.17g},\n", rows[, 1], rows[, 2], p, q), sep = "")
cat("};\n")
