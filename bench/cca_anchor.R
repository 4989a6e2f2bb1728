# The anchor of cca_bench.cpp: vegan's permutation test of a canonical
# correspondence analysis on random data of the same shape (60 sites, 5
# environmental variables, 100 species):
#   Rscript bench/cca_anchor.R
suppressMessages(library(vegan))
set.seed(7)
Y <- matrix(sample(0:9, 60 * 100, replace = TRUE), 60, 100)
env <- as.data.frame(matrix(runif(60 * 5, 0, 100), 60, 5))
m <- cca(Y ~ ., env)
for (R in c(999, 9999)) {
  el <- system.time(a <- anova(m, permutations = R))[["elapsed"]]
  cat(sprintf("%d permutations: %.3f s, p %.4f\n", R, el, a[["Pr(>F)"]][1]))
}
