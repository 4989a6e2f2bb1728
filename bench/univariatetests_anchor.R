# Times the R anchors of bench/univariatetests_bench.cpp (999 replicates each;
# multiply by about 10 for 9,999).
# Run: Rscript bench/univariatetests_anchor.R   (needs r-cran-nortest, r-cran-boot, r-cran-e1071)
suppressMessages({library(nortest); library(boot); library(e1071)})
jb <- function(v) { d <- v - mean(v); m2 <- mean(d^2)
  length(v) / 6 * ((mean(d^3) / m2^1.5)^2 + (mean(d^4) / m2^2 - 3)^2 / 4) }
set.seed(1)
t <- system.time(for (r in 1:999) { v <- rnorm(5000); ad.test(v); lillie.test(v); jb(v) })
cat("normality Monte Carlo, 999 replicates of n = 5000:", t[["elapsed"]], "s\n")
x <- sin(1.37 * (1:10000)) * 10 + 0.3 * ((1:10000) %% 5) + 0.05
stats <- function(d, i) { v <- d[i]; m <- mean(v); s <- sd(v)
  c(m, s, var(v), median(v), quantile(v, c(.25, .75), type = 6, names = FALSE),
    skewness(v, type = 2), kurtosis(v, type = 2), if (all(v > 0)) exp(mean(log(v))) else 0, 100 * s / m) }
t <- system.time(b <- boot(x, stats, R = 999))
cat("boot::boot, ten statistics, 999 replicates of n = 10000:", t[["elapsed"]], "s\n")
