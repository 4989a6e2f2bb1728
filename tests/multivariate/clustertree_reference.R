# Reference cophenetic correlations for clustertree_test.cpp.
# Run once: Rscript tests/multivariate/clustertree_reference.R
# The window correlates similarities with similarity levels (-d and -level
# for distance entries, 1 - d and 1 - level for Bray-Curtis); both are
# linear maps of R's distances and cophenetic distances, so r is the same.
suppressMessages(library(vegan))
x <- matrix(c(1.0, 4.2, 2.5,
              1.3, 3.9, 2.2,
              5.1, 0.7, 3.3,
              4.6, 1.4, 3.9,
              2.9, 2.0, 7.4,
              3.8, 2.6, 6.1), ncol = 3, byrow = TRUE)
show <- function(label, v) cat(sprintf('{"%s", %.17g},\n', label, v))
d <- dist(x)
b <- vegdist(x, "bray")
m <- dist(x, "manhattan")
show('cor(cophenetic(hclust(dist(x), "average")), dist(x))', cor(cophenetic(hclust(d, "average")), d))
show('cor(cophenetic(hclust(dist(x), "single")), dist(x))', cor(cophenetic(hclust(d, "single")), d))
show('cor(cophenetic(hclust(vegdist(x, "bray"), "average")), vegdist(x, "bray"))', cor(cophenetic(hclust(b, "average")), b))
show('cor(cophenetic(hclust(vegdist(x, "bray"), "single")), vegdist(x, "bray"))', cor(cophenetic(hclust(b, "single")), b))
show('cor(cophenetic(hclust(dist(x, "manhattan"), "average")), dist(x, "manhattan"))', cor(cophenetic(hclust(m, "average")), m))
