# Reference values of the abundance models from R (vegan): the geometric
# series as a line of log10 abundance on rank, the broken stick of
# rad.null, Fisher's alpha of fisherfit and chi-square tails of pchisq.
# Rscript tests/fitting/gen_abundance_reference.R
suppressMessages(library(vegan))
A <- c(120, 80, 45, 30, 22, 15, 10, 8, 6, 5, 4, 3, 2, 2, 1, 1, 1)
co <- coef(lm(log10(A) ~ seq_along(A)))
cat(sprintf("geometric: a %.15g b %.15g k %.15g\n", co[1], co[2], 1 - 10^co[2]))
cat("brokenstick:", sprintf("%.15g", fitted(rad.null(A))), "\n")
cat("brokenstick 3 taxa:", sprintf("%.15g", fitted(rad.null(c(3, 2, 1)))), "\n")
big <- round(1e6 * 0.5^(1:10) / sum(0.5^(1:10)))
big[1] <- big[1] + (1e6 - sum(big))
cases <- list(A = A, ones = rep(1, 5), onehalf = c(2, 2, 1, 1), big = big,
              mid = round(5200 * 0.8^(1:20) / sum(0.8^(1:20))))
for (nm in names(cases)) {
  a <- cases[[nm]]
  cat(sprintf("fisherfit %s: N %.15g S %d alpha %.15g\n", nm, sum(a), length(a), fisherfit(a)$estimate))
}
cat(sprintf("pchisq: %.15g %.15g %.15g\n", pchisq(3.7, 4, lower.tail = FALSE),
            pchisq(12.25, 7, lower.tail = FALSE), pchisq(0.5, 1, lower.tail = FALSE)))
# The goodness of fit over the ranks with an expected abundance of at least 2.
gof <- function(o, e, k) { s <- e >= 2; chs <- sum((o[s] - e[s])^2 / e[s])
  cat(sprintf("  chi2 %.15g p %.15g\n", chs, pchisq(chs, sum(s) - k, lower.tail = FALSE))) }
cat("geometric gof:"); gof(A, 10^fitted(lm(log10(A) ~ seq_along(A))), 2)
cat("broken stick gof:"); gof(A, fitted(rad.null(A)), 1)
