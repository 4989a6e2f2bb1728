# Anchor of bench/arma_bench.cpp (Rscript bench/arma_anchor.R): an ARMA(2, 2)
# series of n = 5000 with a step at n/2 + 1 decaying by 0.6 (the same model;
# R's generator, so other values), the ML fit of the first half by
# arima(method = "ML"), then for each of 1001 deltas the regressor filtered
# by stats::filter and passed through the fitted model by KalmanRun (its
# prediction errors), regressed through the origin on the residuals. Prints
# both times and the best delta.
set.seed(2026)
n <- 5000
y <- as.numeric(arima.sim(list(ar = c(0.5, -0.3), ma = c(0.4, 0.2)), n))
y[(n / 2 + 1):n] <- y[(n / 2 + 1):n] + 2 * as.numeric(stats::filter(rep(1, n / 2), 0.6, "recursive"))
first <- y[1:(n / 2)]
mu <- mean(first)
tfit <- system.time(fit <- arima(first - mu, c(2, 0, 2), include.mean = FALSE, method = "ML"))[["elapsed"]]
mod <- makeARIMA(fit$model$phi, fit$model$theta, numeric())
prederr <- function(z) KalmanRun(z, mod)$resid
k <- n / 2 + 1
e <- prederr(y - mu)
tsearch <- system.time({
  best <- 1e10; bestd <- 0; d <- 0
  for (m in 1:1001) {
    x <- numeric(n); x[k:n] <- 1
    r <- prederr(as.numeric(stats::filter(x, d, "recursive")))
    t <- k:n
    syy <- sum(r[t]^2)
    ss <- sum((e[t] - sum(e[t] * r[t]) / syy * r[t])^2)
    if (ss < best) { best <- ss; bestd <- d }
    d <- d + 0.001
  }
})[["elapsed"]]
cat(sprintf("arima ML fit: %.3f s; 1001 KalmanRun passes: %.3f s; sum %.3f s; best delta %.3f\n",
            tfit, tsearch, tfit + tsearch, bestd))
