# Anchor for simper_bench.cpp: 800 samples, 500 taxa, 4 groups of 200.
suppressMessages(library(vegan))
set.seed(1)
X <- matrix(sample(0:49, 800 * 500, replace = TRUE), ncol = 500)
g <- factor(rep(1:4, each = 200))
print(system.time(s <- simper(X, g, permutations = 0)))
