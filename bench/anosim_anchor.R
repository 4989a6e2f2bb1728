# The anchor of bench/anosim_bench.cpp: vegan's anosim on the same
# 1000 x 10 data in 10 groups of 100, the whole test and its 45 pairs (each
# on the pair's rows with distances recomputed), at P permutations
# (Rscript bench/anosim_anchor.R [P], default 999; the benchmark runs 9999).
suppressMessages(library(vegan))
args <- commandArgs(trailingOnly = TRUE)
P <- if (length(args) > 0) as.integer(args[1]) else 999L
i <- 1:1000
g <- (i - 1) %% 10 + 1
x <- outer(i, 1:10, function(i, j) 10 * sin(1.37 * (10 * i + j)) + 0.1 * ((i - 1) %% 10 + 1) * j)
set.seed(1)
t1 <- system.time(a <- anosim(dist(x), g, permutations = P))[["elapsed"]]
cat("whole test: R", a$statistic, "p", a$signif, "in", t1, "s\n")
R21 <- NA
t2 <- system.time(for (ga in 2:10) for (gb in 1:(ga - 1)) {
  rows <- g == ga | g == gb
  b <- anosim(dist(x[rows, ]), g[rows], permutations = P)
  if (ga == 2 && gb == 1) R21 <- b$statistic
})[["elapsed"]]
cat("45 pairs in", t2, "s; R of pair 2-1", R21, "\n")
