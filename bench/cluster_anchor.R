# Anchor for cluster_bench.cpp: 2000 rows, 50 columns, the tree by average
# linkage on Euclidean distances with its cophenetic correlation (the
# computation of the one-way window; R draws no two-way display).
set.seed(1)
X <- matrix(round(runif(2000 * 50, 0, 100), 3), ncol = 50)
d <- dist(X)
h <- hclust(d, "average")
r <- cor(cophenetic(h), d)
