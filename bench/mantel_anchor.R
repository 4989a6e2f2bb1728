# The anchor of BM_mantel (bench/mantel_bench.cpp): vegan's mantel and
# mantel.partial on the same 500 objects (blocks of 5, 5 and 3 columns,
# Euclidean), at P permutations
# (Rscript bench/mantel_anchor.R [P] [partial], default 9999, plain).
suppressMessages(library(vegan))
args <- commandArgs(trailingOnly = TRUE)
P <- if (length(args) > 0) as.integer(args[1]) else 9999L
partial <- length(args) > 1 && args[2] == "partial"
n <- 500
block <- function(k, m) outer(1:n, 1:m, function(i, j) 10 * sin(1.37 * (10 * i + j) + k) + (if (k == 1) 0.05 * i else 0))
d1 <- dist(block(0, 5)); d2 <- dist(block(1, 5)); d3 <- dist(block(2, 3))
set.seed(1)
t <- system.time(m <- if (partial) mantel.partial(d1, d2, d3, permutations = P, parallel = 1)
                      else mantel(d1, d2, permutations = P, parallel = 1))[["elapsed"]]
cat(if (partial) "partial" else "mantel", "r", m$statistic, "p", m$signif, "in", t, "s\n")
