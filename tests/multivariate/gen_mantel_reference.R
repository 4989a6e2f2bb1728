# Reference values of the Mantel tests (mantel_test.cpp): vegan's mantel and
# mantel.partial on three blocks of 12 objects. Run: Rscript gen_mantel_reference.R
suppressMessages(library(vegan))
set.seed(59)
n <- 12
x1 <- matrix(round(rnorm(n * 3), 3), n, 3)
x2 <- round(x1[, 1:2] + matrix(rnorm(n * 2, sd = 1.5), n, 2), 3)
x2 <- cbind(x2, round(runif(n), 3), round(runif(n), 3))
x3 <- matrix(round(rnorm(n * 2), 3), n, 2)
x3[, 1] <- round(x3[, 1] + x1[, 1], 3)
fmt <- function(m) cat(apply(m, 1, function(r) paste0("{", paste(sprintf("%.3f", r), collapse = ", "), "}")), sep = ",\n")
cat("x1:\n"); fmt(x1); cat("x2:\n"); fmt(x2); cat("x3:\n"); fmt(x3)
d1 <- dist(x1); d2 <- dist(x2, method = "manhattan"); d3 <- dist(x3)
m <- mantel(d1, d2, method = "pearson", permutations = 99999)
cat(sprintf("mantel r %.17g p %.6g\n", m$statistic, m$signif))
mp <- mantel.partial(d1, d2, d3, method = "pearson", permutations = 99999)
cat(sprintf("partial r %.17g p %.6g\n", mp$statistic, mp$signif))
