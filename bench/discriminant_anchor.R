# The anchor of discriminant_bench.cpp: MASS's lda with leave-one-out on
# uniform data of the same shape (2000 x 20, 4 groups of 500):
#   /usr/bin/time -v Rscript bench/discriminant_anchor.R
suppressMessages(library(MASS))
set.seed(7)
n <- 2000; p <- 20
g <- factor(rep(1:4, length.out = n))
X <- matrix(runif(n * p), n, p) + 0.1 * outer(as.integer(g), (1:p) %% 3)
el <- system.time(fit <- lda(X, g, CV = TRUE))[["elapsed"]]
cat(sprintf("%d x %d, 4 groups: %.3f s\n", n, p, el))
