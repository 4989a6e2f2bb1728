# Reference configuration for the non-metric MDS tests: MASS::isoMDS on the
# Euclidean distances of a small data set with two clear clusters along a
# gradient. Run: Rscript tests/ordination/gen_nmds_reference.R
library(MASS)
x <- cbind(
  c(1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16),
  c(2, 1, 4, 3, 6, 5, 12, 11, 14, 13, 16, 15),
  c(0, 1, 0, 1, 0, 1, 5, 6, 5, 6, 5, 6),
  c(3, 3, 2, 2, 1, 1, 9, 9, 8, 8, 7, 7))
d <- dist(x)
fit <- isoMDS(d, k = 2, trace = FALSE)
cat("// MASS::isoMDS(dist(x), k = 2)$points\n")
for (i in 1:nrow(x)) cat(sprintf("{%.10g, %.10g},\n", fit$points[i, 1], fit$points[i, 2]))
