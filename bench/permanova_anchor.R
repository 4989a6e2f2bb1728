# The anchor of bench/permanova_bench.cpp: vegan's adonis2 on the same
# 1000 x 10 data, one-way in 10 groups of 100 with its 45 pairs (each on the
# pair's rows with distances recomputed), and two-way in 2 x 5 cells of 100,
# at P permutations (Rscript bench/permanova_anchor.R [P] [part], default
# 999 and both parts; part "oneway" or "twoway" runs one).
suppressMessages(library(vegan))
args <- commandArgs(trailingOnly = TRUE)
P <- if (length(args) > 0) as.integer(args[1]) else 999L
part <- if (length(args) > 1) args[2] else "both"
i <- 1:1000
g <- factor((i - 1) %% 10 + 1)
A <- factor((i - 1) %% 2 + 1); B <- factor((i - 1) %% 5 + 1)
x <- outer(i, 1:10, function(i, j) 10 * sin(1.37 * (10 * i + j)) + 0.1 * ((i - 1) %% 10 + 1) * j)
d <- dist(x)
set.seed(1)
if (part != "twoway") {
  t1 <- system.time(a <- adonis2(d ~ g, permutations = P))[["elapsed"]]
  cat("one-way: F", a$F[1], "p", a[["Pr(>F)"]][1], "in", t1, "s\n")
  F21 <- NA
  t2 <- system.time(for (ga in 2:10) for (gb in 1:(ga - 1)) {
    rows <- g == ga | g == gb
    gp <- droplevels(g[rows])
    b <- adonis2(dist(x[rows, ]) ~ gp, permutations = P)
    if (ga == 2 && gb == 1) F21 <- b$F[1]
  })[["elapsed"]]
  cat("45 pairs in", t2, "s; F of pair 2-1", F21, "\n")
}
if (part != "oneway") {
  t3 <- system.time(t2w <- adonis2(d ~ A * B, by = "terms", permutations = P))[["elapsed"]]
  cat("two-way: F", t2w$F[1:3], "in", t3, "s\n")
}
