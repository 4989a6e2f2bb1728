# The anchor of linalg_bench.cpp and of the 4000 x 2000 case of pca_bench.cpp:
# R's symmetric eigen-decomposition of 1000 x 1000, SVD of 2000 x 500 and
# principal components of 4000 x 2000, uniform values in [-1, 1), with
# Debian's OpenBLAS (pthreads) on every core. Median and minimum of 5 runs.
#   Rscript bench/linalg_anchor.R
# sessionInfo() must name openblas-pthread as BLAS and LAPACK; with the
# reference BLAS: apt-get install libopenblas0-pthread and pick it with
#   update-alternatives --config libblas.so.3-x86_64-linux-gnu
si <- sessionInfo()
cat("BLAS:", si$BLAS, "\nLAPACK:", si$LAPACK, "\n")
cat("cores:", parallel::detectCores(), " OPENBLAS_NUM_THREADS:", Sys.getenv("OPENBLAS_NUM_THREADS", "(unset)"), "\n")
set.seed(1)
timed <- function(label, f, runs = 5) {
  t <- sapply(seq_len(runs), function(r) system.time(f())[["elapsed"]])
  cat(sprintf("%-28s median %.3f s  min %.3f s\n", label, median(t), min(t)))
}
n <- 1000
A <- matrix(runif(n * n, -1, 1), n)
S <- (A + t(A)) / 2
timed("eigen 1000 (symmetric)", function() eigen(S, symmetric = TRUE))
B <- matrix(runif(2000 * 500, -1, 1), 2000)
timed("svd 2000 x 500", function() svd(B))
X <- matrix(runif(4000 * 2000, -1, 1), 4000)
timed("prcomp 4000 x 2000", function() prcomp(X), runs = 3)
