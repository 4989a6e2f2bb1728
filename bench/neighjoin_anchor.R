# Anchors for neighjoin_bench.cpp. Run one part per process:
#   Rscript bench/neighjoin_anchor.R nj     ape::nj(d) of 1000 rows x 40 columns
#   Rscript bench/neighjoin_anchor.R boot   100 replicates of nj on 300 x 40
#   Rscript bench/neighjoin_anchor.R hboot  100 replicates of average linkage on 300 x 40
suppressMessages(library(ape))
part <- commandArgs(trailingOnly = TRUE)[1]
set.seed(1)
if (part == "nj") {
  X <- matrix(round(runif(1000 * 40, 0, 100), 3), ncol = 40)
  d <- dist(X)
  tr <- nj(d)
} else if (part == "boot") {
  X <- matrix(round(runif(300 * 40, 0, 100), 3), ncol = 40)
  tr <- nj(dist(X))
  b <- boot.phylo(tr, X, function(x) nj(dist(x)), B = 100, quiet = TRUE)
} else {
  X <- matrix(round(runif(300 * 40, 0, 100), 3), ncol = 40)
  f <- function(x) as.phylo(hclust(dist(x), "average"))
  tr <- f(X)
  b <- boot.phylo(tr, X, f, B = 100, quiet = TRUE)
}
