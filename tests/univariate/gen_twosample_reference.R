# Reference values of the two-sample tests (tests/univariate/twosampletests_test.cpp).
# Run: Rscript tests/univariate/gen_twosample_reference.R
# Prints one line per case and quantity; the test pastes them with the call named.
options(digits = 10)
cases <- list(
  sep  = list(x = c(1, 2, 3), y = c(4, 5, 6)),
  mix  = list(x = c(4.2, 5.1, 3.9, 6.3, 5.5, 4.8, 5.0), y = c(6.1, 7.2, 5.9, 6.8, 7.5, 6.0, 8.1, 6.6, 7.0)),
  ties = list(x = c(1, 2, 2), y = c(2, 3, 4)),
  tie2 = list(x = c(3, 1, 4, 1, 5, 9, 2, 6), y = c(5, 3, 5, 8, 9, 7, 9, 3, 2, 3)),
  mend = list(x = c(0.2, 0.7, 0.9), y = c(2.3, 2.1, 2.7)),
  half = list(x = c(1, 4, 7), y = c(2, 3, 5, 6))
)
# The exact permutation p values: reference_twosample_exact.py (rational
# arithmetic, no tolerance).
for (nm in names(cases)) {
  x <- cases[[nm]]$x; y <- cases[[nm]]$y
  tp <- t.test(x, y, var.equal = TRUE); tw <- t.test(x, y, var.equal = FALSE)
  big <- if (var(x) >= var(y)) list(x, y) else list(y, x)
  vt <- var.test(big[[1]], big[[2]])
  w <- suppressWarnings(wilcox.test(x, y, exact = FALSE, correct = TRUE))
  g <- factor(rep(1:2, c(length(x), length(y)))); z <- c(x, y)
  mood <- suppressWarnings(chisq.test(table(z > median(z), g), correct = FALSE))
  cat(sprintf("%s pooled t %.10g p %.10g | welch t %.10g p %.10g df %.10g\n", nm,
              tp$statistic, tp$p.value, tw$statistic, tw$p.value, tw$parameter))
  cat(sprintf("%s conf x %.10g %.10g y %.10g %.10g | diff conf %.10g %.10g\n", nm,
              t.test(x)$conf.int[1], t.test(x)$conf.int[2], t.test(y)$conf.int[1], t.test(y)$conf.int[2],
              tp$conf.int[1], tp$conf.int[2]))
  cat(sprintf("%s F %.10g p %.10g df %g %g qf %.10g\n", nm, vt$statistic, vt$p.value,
              vt$parameter[1], vt$parameter[2], qf(0.975, vt$parameter[1], vt$parameter[2])))
  cat(sprintf("%s W %.10g p %.10g | mood chi2 %.10g p %.10g\n", nm, w$statistic, w$p.value,
              mood$statistic, mood$p.value))
  if (!any(duplicated(z)))
    cat(sprintf("%s wilcox exact p %.10g\n", nm, wilcox.test(x, y, exact = TRUE)$p.value))
}
# F where the sums of squares cancel badly (groups far apart, one with a tiny
# spread) and where many subsets have a constant part; their exact p values:
# reference_twosample_exact.py ("far", "flat").
for (c in list(far = list(c(1e6, 1e6 + 0.001, 1e6 + 0.003, 1e6 + 0.002), c(0, 1, 3, 2, 7)),
               flat = list(c(2, 2, 2, 5, 2), c(2, 2, 3, 2, 2, 2))))
  cat(sprintf("F %.10g\n", max(var(c[[1]]), var(c[[2]])) / min(var(c[[1]]), var(c[[2]]))))
