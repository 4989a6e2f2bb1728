# Anchor for BM_diversitypermutation in diversity_bench.cpp: the same two
# samples of 150 taxa (total 30,000), 9999 tables of r2dtable with the same
# margins, and for each table the permuted S, D, H, 1-D, J, Fisher's alpha
# (vegan::fisher.alpha), Berger-Parker and e^H/S of both samples.
suppressMessages(library(vegan))
i <- 1:150
a <- 1 + floor(300 * exp(-0.03 * i)); b <- 1 + floor(60 * (1.1 + sin(0.3 * i)))
a[1] <- a[1] + 15000 - sum(a); b[1] <- b[1] + 15000 - sum(b)
stat <- function(x) {
  N <- sum(x); p <- x[x > 0] / N; S <- length(p); H <- -sum(p * log(p)); D <- sum(p^2)
  c(S, D, H, 1 - D, if (S > 1) H / log(S) else 0, fisher.alpha(x[x > 0]), max(x) / N, exp(H) / S)
}
set.seed(1)
print(system.time(tabs <- r2dtable(9999, a + b, c(sum(a), sum(b)))))
print(system.time(d <- sapply(tabs, function(t) stat(t[, 1]) - stat(t[, 2]))))
