# Anchor of bench/mixture_bench.cpp (Rscript bench/mixture_anchor.R, Debian
# r-cran-mclust): the same 100,000 values (eight normal components of 12,500
# at the quantiles (i - 0.5)/12,500, means 0, 10, .., 70, deviations 1, 1.2,
# .., 2.4) fitted by Mclust(x, G = 8, modelNames = "V"): its own start, then
# EM to its default relative tolerance. Prints the time, the log
# likelihood (ours is this plus N ln sqrt(2 pi)) and the means. Mclust starts
# from a random subset (seed 1). Then 20 iterations of mclust's own EM (emV)
# from the start of BM_mixture_em_iteration (means 10k + 3, variances 9,
# proportions 1/8), for the time of one iteration.
suppressMessages(library(mclust))
each <- 12500
q <- qnorm(((1:each) - 0.5) / each)
x <- unlist(lapply(0:7, function(k) 10 * k + (1 + 0.2 * k) * q))
set.seed(1)
t <- system.time(m <- Mclust(x, G = 8, modelNames = "V", verbose = FALSE))
cat(sprintf("Mclust G = 8, V: %.2f s, loglik %.6f (+ N ln sqrt(2 pi): %.6f)\n", t[["elapsed"]], m$loglik,
            m$loglik + length(x) * log(sqrt(2 * pi))))
cat("means", sprintf("%.4f", sort(m$parameters$mean)), "\n")
start <- list(pro = rep(1 / 8, 8), mean = 10 * (0:7) + 3,
              variance = list(modelName = "V", d = 1, G = 8, sigmasq = rep(9, 8)))
steps <- 20
t2 <- system.time(e <- emV(x, parameters = start, control = emControl(tol = c(1e-300, 1e-300), itmax = c(steps, steps)),
                           warn = FALSE))
cat(sprintf("emV, %d iterations (%d done): %.3f ms per iteration\n", steps, abs(attr(e, "info")[["iterations"]]),
            1000 * t2[["elapsed"]] / abs(attr(e, "info")[["iterations"]])))
