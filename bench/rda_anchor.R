# The anchor of rda_bench.cpp: vegan's redundancy analysis with its
# permutation test at N = 1000, M = 5, P = 50 (uniform data).
#   Rscript bench/rda_anchor.R
suppressMessages(library(vegan))
set.seed(1)
X <- as.data.frame(matrix(runif(1000 * 5), 1000))
Y <- matrix(runif(1000 * 50), 1000)
t <- system.time(for (r in 1:3) a <- anova(rda(Y ~ ., X), permutations = 999))[["elapsed"]] / 3
cat(sprintf("anova(rda(Y ~ ., X), permutations = 999): %.3f s\n", t))
