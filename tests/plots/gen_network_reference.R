# Reference similarities of the network plot's tests: the similarity matrix
# rescaled over all entries, the diagonal included, to 0..100.
# Run: Rscript tests/plots/gen_network_reference.R
library(vegan)
x <- matrix(c(1, 2, 3,
              4, 0, 1,
              2, 2, 2,
              0, 5, 1), nrow = 4, byrow = TRUE)
rescale <- function(s) (s - min(s)) * 100 / (max(s) - min(s))
show <- function(label, s) {
  cat(label, "\n")
  cat(sprintf("%.15g", t(rescale(s))), sep = ", ")
  cat("\n")
}
show("1 - vegdist(x, \"bray\")", 1 - as.matrix(vegdist(x, "bray")))
show("-dist(x)", -as.matrix(dist(x)))
