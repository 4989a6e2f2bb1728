# Anchor for mat_bench.cpp: the modern analog technique in R at the same
# size (2000 modern, 500 downcore samples, 100 taxa, squared chord, 5
# analogs with leave-one-out cross-validation): squared chord as squared
# Euclidean distances of square roots (dist), the downcore-modern
# distances by the same expansion, the default threshold as the P/10-th
# smallest modern pair, and order() per target.
set.seed(1)
nmod <- 2000; npal <- 500; ntax <- 100
counts <- matrix(sample(0:49, (nmod + npal) * ntax, replace = TRUE), ncol = ntax)
counts[counts < 10] <- 0
p <- counts / rowSums(counts)
pm <- p[1:nmod, ]; pp <- p[(nmod + 1):(nmod + npal), ]
env <- 10 + 20 * pm[, 1] / (pm[, 1] + pm[, 2] + 1e-9)
t0 <- proc.time()
sm <- sqrt(pm); sp <- sqrt(pp)
moddist <- as.matrix(dist(sm))^2
crossdist <- outer(rowSums(pp), rowSums(pm), "+") - 2 * tcrossprod(sp, sm)
lower <- sort(moddist[lower.tri(moddist)])
thr <- lower[floor(length(lower) / 10)]
recon <- function(d, leaveout) {
  o <- order(d)
  if (leaveout) o <- o[-1]
  ds <- d[o]
  if (ds[1] > thr) return(env[o[1]])
  use <- o[1:5][ds[1:5] <= thr]
  mean(env[use])
}
cv <- sapply(1:nmod, function(i) recon(moddist[i, ], TRUE))
pal <- sapply(1:npal, function(i) recon(crossdist[i, ], FALSE))
rmsep <- sqrt(mean((cv - env)^2))
print(proc.time() - t0)
cat("RMSEP", rmsep, "\n")
