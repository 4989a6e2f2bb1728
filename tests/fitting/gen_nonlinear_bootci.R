# The basic bootstrap interval of boot.ci (Debian r-cran-boot) on 1999
# replicates given by a formula that the test computes too, about theta = 2:
# t_i = ((i * 1103) %% 1999)^1.5 / 1000 + sin(i), i = 1..1999.
# Run: Rscript tests/fitting/gen_nonlinear_bootci.R
library(boot)
set.seed(1)
b <- boot(1:10, function(d, i) mean(d[i]), R = 1999)
i <- 1:1999
b$t <- matrix(((i * 1103) %% 1999)^1.5 / 1000 + sin(i), ncol = 1)
b$t0 <- 2
ci <- boot.ci(b, type = "basic")$basic
cat(sprintf("%.17g, %.17g\n", ci[4], ci[5]))
