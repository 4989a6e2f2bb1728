# The anchor of network_bench.cpp: R's distance matrix, the same rescaling
# and cutoff, and igraph's Fruchterman-Reingold layout (200 iterations, no
# grid) at 1,000 and 2,000 rows of 5 uniform columns.
#   Rscript bench/network_anchor.R [n ...]   (default: both sizes)
library(igraph)
set.seed(1)
sizes <- as.integer(commandArgs(TRUE))
if (length(sizes) == 0) sizes <- c(1000, 2000)
for (n in sizes) {
  x <- matrix(runif(n * 5, 0, 10), n)
  el <- system.time({
    s <- -as.matrix(dist(x))
    s <- (s - min(s)) * 100 / (max(s) - min(s))
    g <- graph_from_adjacency_matrix((s >= 50 & !diag(n)) + 0, "undirected")
    l <- layout_with_fr(g, niter = 200, grid = "nogrid")
  })[["elapsed"]]
  cat(sprintf("n = %d: %.2f s (%d edges)\n", n, el, ecount(g)))
}
