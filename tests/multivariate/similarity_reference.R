# Reference matrices for similarity_gui_test.cpp.
# Run once: Rscript tests/multivariate/similarity_reference.R
suppressMessages(library(vegan))
x <- matrix(c(1, 5, 3,
              2, 1, 0,
              6, 2, 2,
              0, 4, 1), ncol = 3, byrow = TRUE)
show <- function(label, m) {
  m <- as.matrix(m)
  cat("//", label, "\n{")
  cat(sprintf("%.17g", t(m)), sep = ", ")
  cat("},\n")
}
show('dist(x)', dist(x))
show('dist(x, "manhattan")', dist(x, "manhattan"))
show('1 - as.matrix(vegdist(x, "bray"))', 1 - as.matrix(vegdist(x, "bray")))
show('1 - as.matrix(vegdist(x, "horn"))', 1 - as.matrix(vegdist(x, "horn")))
show('1 - as.matrix(vegdist(x, "jaccard", binary = TRUE))', 1 - as.matrix(vegdist(x, "jaccard", binary = TRUE)))
# Geographical distance: Vincenty's inverse formula on the WGS 84 ellipsoid
# (geosphere takes longitude first). Oslo, London, Sydney.
suppressMessages(library(geosphere))
p <- rbind(c(10.75, 59.91), c(-0.1276, 51.5072), c(151.2093, -33.8688))
show('distm(p, fun = distVincentyEllipsoid)', distm(p, fun = distVincentyEllipsoid))
