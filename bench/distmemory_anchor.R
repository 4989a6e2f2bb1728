# The memory anchor of the benchmarks that hold a distance matrix of 4000
# rows of 100 columns (BM_mantel_memory, BM_anosim_memory,
# BM_permanova_memory, BM_NetworkMatrix, BM_mantelcorrelogram_memory): the
# most R's heap rose over its size with the data made (gc's "max used"
# after gc(reset = TRUE)), and the time, for the same computation in R on
# the same values. One part per process:
#   Rscript bench/distmemory_anchor.R dist|mantel|partial|anosim|permanova|network|correlogram
suppressMessages(library(vegan))
part <- commandArgs(trailingOnly = TRUE)[1]
n <- 4000; m <- 100
survey <- function() {
  i <- 1:n
  outer(i, 1:m, function(i, j) 10 * sin(1.37 * (10 * i + j)) + 0.1 * ((i - 1) %% 10 + 1) * j)
}
block <- function(k) outer(1:n, 1:m, function(i, j) 10 * sin(1.37 * (10 * i + j) + k) + (if (k == 1) 0.05 * i else 0))
x <- switch(part,
  mantel = , partial = list(block(0), block(1), block(2)),
  correlogram = outer(1:n, 1:m, function(i, j) 5 + 4 * sin(0.37 * i + 1.3 * j)),
  survey())
g <- factor(((1:n) - 1) %% 10 + 1)
base <- sum(gc(reset = TRUE)[, 2])
set.seed(1)
t <- system.time(switch(part,
  dist = d <- dist(x),
  mantel = r <- mantel(dist(x[[1]]), dist(x[[2]]), permutations = 99, parallel = 1)$statistic,
  partial = r <- mantel.partial(dist(x[[1]]), dist(x[[2]]), dist(x[[3]]), permutations = 99, parallel = 1)$statistic,
  anosim = r <- anosim(dist(x), g, permutations = 99)$statistic,
  permanova = r <- adonis2(dist(x) ~ g, permutations = 99)$F[1],
  network = {
    s <- -as.matrix(dist(x))
    s <- (s - min(s)) * 100 / (max(s) - min(s))
    r <- max(rowSums(s >= 50 & !diag(n)))
  },
  correlogram = {
    s <- -as.matrix(dist(x))
    r <- sapply(0:(n %/% 2), function(k) mean(s[cbind((1 + k):n, 1:(n - k))]))
  }))
peak <- sum(gc()[, 6])
cat(sprintf("%s: growth %.0f MB, %.2f s elapsed, %.2f s CPU\n", part, peak - base, t[["elapsed"]],
            t[["user.self"]] + t[["sys.self"]]))
