# Reference values of the summary statistics window's tests.
# Run: Rscript tests/univariate/gen_unisummary_reference.R   (needs r-cran-e1071)
library(e1071)
show <- function(label, x) {
  cat(label, "\n")
  v <- c(length(x), min(x), max(x), sum(x), mean(x), sd(x) / sqrt(length(x)), var(x), sd(x),
         median(x), quantile(x, c(.25, .75), type = 6), skewness(x, type = 2), kurtosis(x, type = 2),
         if (all(x > 0)) exp(mean(log(x))) else 0, 100 * sd(x) / mean(x))
  cat(formatC(v, digits = 15, format = "g"), sep = ", ")
  cat("\n")
}
show("eight values", c(2.1, 3.5, 0.7, 4.4, 9.8, 5.0, 6.3, 1.2))
show("with a negative value", c(-1.5, 2, 2, 3.25, 7, 11))
show("far from zero", c(1e6 + 0.1, 1e6 + 0.4, 1e6 + 0.2, 1e6 + 0.9, 1e6 + 0.3))
show("one to four", c(1, 2, 3, 4))
