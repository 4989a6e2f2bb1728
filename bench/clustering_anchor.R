# Anchor for clustering_bench.cpp: 2000 rows, 50 columns.
suppressMessages(library(vegan))
set.seed(1)
X <- matrix(round(runif(2000 * 50, 0, 100), 1), ncol = 50)
print(system.time(d <- vegdist(X)))
print(system.time(hclust(d, "average")))
print(system.time(e <- dist(X)))
print(system.time(hclust(e, "ward.D2")))
