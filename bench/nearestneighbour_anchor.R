# The anchor of bench/nearestneighbour_bench.cpp: each point's nearest
# neighbour among N uniform points in the unit square, N = 10^4, 10^5 and
# 10^6, by FNN's get.knn (a k-d tree, k = 1; Debian r-cran-fnn), and the
# mean nearest distance and Clark-Evans R with the hull area. CPU and wall
# time of the search per N.
#   Rscript bench/nearestneighbour_anchor.R
suppressMessages(library(FNN))
set.seed(190)
for (N in c(1e4, 1e5, 1e6)) {
  x <- runif(N); y <- runif(N)
  t <- system.time(k <- get.knn(cbind(x, y), k = 1, algorithm = "kd_tree"))
  h <- chull(x, y)
  A <- abs(sum(x[h] * c(y[h][-1], y[h][1]) - c(x[h][-1], x[h][1]) * y[h])) / 2
  R <- mean(k$nn.dist) / (sqrt(A / N) / 2)
  cat(sprintf("N %d: get.knn %.3f s (CPU %.3f s), mean distance %.6g, R %.4f\n", N, t[["elapsed"]],
              t[["user.self"]] + t[["sys.self"]], mean(k$nn.dist), R))
}
