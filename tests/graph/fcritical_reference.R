# Reference values of the F critical value and the inverse incomplete beta
# for elements_test.cpp. Run with: Rscript tests/graph/fcritical_reference.R
# and paste the two tables into the test. R's qf and qbeta (TOMS 708 based),
# printed to 17 significant digits.
df1 <- c(1, 1.5, 2, 3, 4.7, 10, 25.3)
df2 <- c(1, 2.5, 4, 10, 33.3, 120)
alpha <- c(0.9, 0.5, 0.05, 0.01, 0.0009, 1e-5)
g <- expand.grid(alpha = alpha, df2 = df2, df1 = df1)
for (i in seq_len(nrow(g)))
  cat(sprintf("    {%s, %s, %s, %.17g},\n", format(g$df1[i]), format(g$df2[i]), format(g$alpha[i]),
              qf(g$alpha[i], g$df1[i], g$df2[i], lower.tail = FALSE)))
cat("\n")
a <- c(0.3, 0.8, 1, 2.5, 7, 40)
b <- c(0.5, 1.7, 3, 12, 60)
y <- c(1e-6, 0.0004, 0.025, 0.3, 0.5, 0.77, 0.999)
h <- expand.grid(y = y, b = b, a = a)
# every second row: y has an odd number of levels, so each (a, b) pair
# still meets most levels of y
h <- h[seq(1, nrow(h), by = 2), ]
for (i in seq_len(nrow(h)))
  cat(sprintf("    {%s, %s, %s, %.17g},\n", format(h$a[i]), format(h$b[i]), format(h$y[i]),
              qbeta(h$y[i], h$a[i], h$b[i])))
