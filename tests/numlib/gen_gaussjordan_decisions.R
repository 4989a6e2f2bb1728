# Which systems R's solve() refuses (LAPACK dgesv, then dgecon's reciprocal
# condition number below .Machine$double.eps), for the decision table of
# linsolve_test.cpp.   Rscript tests/numlib/gen_gaussjordan_decisions.R
hilbert <- function(n) outer(1:n, 1:n, function(i, j) 1 / (i + j - 1))
# The bordered thin-plate system of landmarks as tpsfit builds it: centred on
# the centroid and divided by the power of two at or below the largest
# coordinate magnitude, kernel r^2 log r.
bordered <- function(x, y) {
  x <- x - mean(x); y <- y - mean(y)
  s <- 2^floor(log2(max(abs(c(x, y)))))
  x <- x / s; y <- y / s
  d <- as.matrix(dist(cbind(x, y)))
  K <- ifelse(d > 0, d^2 * log(d), 0)
  P <- cbind(1, x, y)
  rbind(cbind(K, P), cbind(t(P), matrix(0, 3, 3)))
}
off <- function(e) c(0, e, -e, 2 * e, 0)
cases <- list(
  hilbert11 = hilbert(11),
  hilbert12 = hilbert(12),
  tinyhilbert8 = hilbert(8) * 2^-900,
  hugehilbert8 = hilbert(8) * 2^900,
  landmarksoffline = bordered(0:4, off(1e-3)),
  landmarksnearline = bordered(0:4, off(1e-9)))
for (nm in names(cases)) {
  A <- cases[[nm]]
  solved <- tryCatch({ solve(A); TRUE }, error = function(e) FALSE)
  cat(sprintf("%-18s rcond %.3g  %s\n", nm, rcond(A), if (solved) "solved" else "refused"))
}
