# Anchor of bench/wapls_bench.cpp (Rscript bench/wapls_anchor.R): WA-PLS of
# 5 components with leave-one-out cross-validation on 500 modern samples,
# 100 downcore samples and 100 taxa, the published algorithm in R
# (tests/multivariate/wapls_published.R; run from the source folder).
source("tests/multivariate/wapls_published.R")

set.seed(3)
nmod <- 500; npal <- 100; ntax <- 100
g <- runif(nmod + npal, 0, 30)
opt <- 30 * ((1:ntax) - 0.5) / ntax
Y <- floor(20 * exp(-outer(g, opt, "-")^2 / 18) * matrix(runif((nmod + npal) * ntax), nmod + npal) +
           0.3 * matrix(runif((nmod + npal) * ntax), nmod + npal))
Y[, 1] <- Y[, 1] + 1
x <- g[1:nmod] + runif(nmod) - 0.5
M <- Y[1:nmod, ]; P <- Y[(nmod + 1):(nmod + npal), ]
t <- system.time({
  full <- wapls_fit(M, x, 5)
  xpal <- apply(P, 1, function(t) wapls_predict(full, t))
  cv <- sapply(1:nmod, function(s) wapls_predict(wapls_fit(M[-s, ], x[-s], 5), M[s, ]))
  rmsep <- sqrt(mean((x - cv)^2))
})[["elapsed"]]
cat(sprintf("WA-PLS, 5 components, leave-one-out, 500 x 100: %.3f s (RMSEP %.4f)\n", t, rmsep))
