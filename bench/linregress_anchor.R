# Anchor of bench/linregress_bench.cpp (Rscript bench/linregress_anchor.R):
# multivariate multiple regression, n = 2000, 50 independent and 10
# dependent variables: the fit, the overall Wilks test and the type II Wilks
# test of each independent variable (car::Anova).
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
