# Anchor of bench/linregress_bench.cpp (Rscript bench/linregress_anchor.R):
# multivariate multiple regression, n = 2000, 50 independent and 10
# dependent variables: the fit, the overall Wilks test and the type II Wilks
# test of each independent variable (car::Anova).
# With "multiple" (Rscript bench/linregress_anchor.R multiple [repeats]): the
# anchor of BM_multipleregression_100000x20, lm of one dependent on 20
# independent variables over 100,000 rows with its coefficient table
# (summary), its time and growth_MB, the rise of the peak resident size over
# the size with the data made, as the benchmark measures it.
args <- commandArgs(trailingOnly = TRUE)
if (length(args) > 0 && args[1] == "multiple") {
  repeats <- if (length(args) > 1) as.integer(args[2]) else 1L
  status <- function(field) {
    l <- grep(paste0("^", field, ":"), readLines("/proc/self/status"), value = TRUE)
    as.numeric(gsub("[^0-9]", "", l)) / 1024
  }
  set.seed(1)
  n <- 100000; p <- 20
  X <- matrix(runif(n * p), n, p)
  y <- runif(n) + X %*% (0.1 * (1:p))
  for (r in seq_len(repeats)) {
    invisible(gc())
    base <- status("VmRSS")
    writeLines("5", "/proc/self/clear_refs")
    t <- system.time(s <- summary(lm(y ~ X)))[["elapsed"]]
    cat(sprintf("lm + summary, n = %d, p = %d: %.4f s growth_MB %.1f R2 %.6f\n", n, p, t,
                status("VmHWM") - base, s$r.squared))
    rm(s)
  }
  quit(save = "no")
}
suppressMessages(library(car))
set.seed(1)
n <- 2000; Q <- 50; P <- 10
X <- matrix(runif(n * Q), n, Q); colnames(X) <- paste0("x", 1:Q)
Y <- X[, 1:P] + 0.5 * X[, 2 * (1:P)] + matrix(runif(n * P), n, P)
d <- data.frame(X)
t <- system.time({
  fit <- lm(Y ~ ., data = d)
  overall <- anova(fit, update(fit, . ~ 1), test = "Wilks")
  a <- Anova(fit, type = "II", test.statistic = "Wilks")
})[["elapsed"]]
cat(sprintf("lm + overall + car::Anova, n = %d, Q = %d, P = %d: %.3f s\n", n, Q, P, t))
