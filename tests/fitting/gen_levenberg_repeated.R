# Reference of LevmarFit.RepeatedXReachTheReferenceAndThePlainResiduals:
# the Hill model on 60 points over 13 repeated x values, fitted by R's
# minpack.lm (the same MINPACK method). Prints the parameters.
#   Rscript gen_levenberg_repeated.R   (Debian r-cran-minpack.lm)
library(minpack.lm)
i <- 1:60
x <- 0.5 * (1 + (i * 7) %% 13)
y <- 1 + 9 / ((3 / x)^2.5 + 1) + 0.2 * sin(i)
hill <- function(p, x) p[4] + (p[1] - p[4]) / ((p[2] / x)^p[3] + 1)
ctl <- nls.lm.control(ftol = 1e-14, ptol = 1e-14, gtol = 1e-14, epsfcn = 1e-14, factor = 100)
fit <- nls.lm(c(9.5, 2.5, 2, 1.2), fn = function(p) y - hill(p, x), control = ctl)
cat(sprintf("%.17g", fit$par), sep = ", ")
cat("  // info", fit$info, "\n")
