# The anchor of pco_bench.cpp: R's classical scaling of M x 20 uniform data,
# distances and decomposition timed apart, at M = 500 and 1000.
#   Rscript bench/pco_anchor.R   (single-threaded reference BLAS)
set.seed(1)
for (m in c(500, 1000)) {
  x <- matrix(runif(m * 20), m)
  td <- system.time(for (r in 1:5) d <- dist(x))[["elapsed"]] / 5
  tc <- system.time(for (r in 1:5) p <- cmdscale(d, k = 2, eig = TRUE))[["elapsed"]] / 5
  cat(sprintf("M = %d: dist %.3f s, cmdscale %.3f s\n", m, td, tc))
}
