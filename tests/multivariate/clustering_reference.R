# Reference cophenetic levels and Ward merges for clustering_test.cpp.
# Run once: Rscript tests/multivariate/clustering_reference.R
suppressMessages(library(vegan))
x <- matrix(c(1.0, 4.2, 2.5,
              1.3, 3.9, 2.2,
              5.1, 0.7, 3.3,
              4.6, 1.4, 3.9,
              2.9, 2.0, 7.4,
              3.8, 2.6, 6.1), ncol = 3, byrow = TRUE)
u <- matrix(c(0, 3, 7, 8, 9,
              3, 0, 6, 9, 10,
              7, 6, 0, 2, 5.5,
              8, 9, 2, 0, 4,
              9, 10, 5.5, 4, 0), ncol = 5, byrow = TRUE)
show <- function(label, m) {
  cat("//", label, "\n{")
  cat(sprintf("%.17g", m[lower.tri(m)]), sep = ", ")
  cat("},\n")
}
show('cophenetic(hclust(dist(x), "average"))', as.matrix(cophenetic(hclust(dist(x), "average"))))
show('cophenetic(hclust(dist(x), "single"))', as.matrix(cophenetic(hclust(dist(x), "single"))))
show('cophenetic(hclust(vegdist(x, "bray"), "average"))', as.matrix(cophenetic(hclust(vegdist(x, "bray"), "average"))))
show('cophenetic(hclust(vegdist(x, "bray"), "single"))', as.matrix(cophenetic(hclust(vegdist(x, "bray"), "single"))))
show('cophenetic(hclust(as.dist(u), "average"))', as.matrix(cophenetic(hclust(as.dist(u), "average"))))
show('cophenetic(hclust(as.dist(u), "single"))', as.matrix(cophenetic(hclust(as.dist(u), "single"))))
print(hclust(dist(x), "ward.D2")$merge)
