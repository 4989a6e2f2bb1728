# Anchor of bench/sinusoidal_bench.cpp (Rscript bench/sinusoidal_anchor.R
# [lmfit|svd]): the period search of 8 Free partials on the same 1000
# points, partial by partial over the same 2000 candidate periods (1000
# coarse, 1000 fine between the neighbours of the best coarse one), each
# candidate a least-squares fit by .lm.fit (or by svd with the 1e-5 cut);
# prints the time and the periods found.
args <- commandArgs(trailingOnly = TRUE)
how <- if (length(args) > 0) args[1] else "lmfit"
n <- 1000
i <- 1:n
x <- i + 0.3 * sin(1.7 * i)
y <- 2 + cos(2 * pi * x / 97) + 0.6 * sin(2 * pi * x / 31) + 0.3 * cos(2 * pi * x / 11) + 0.2 * sin(3.3 * i)
R <- max(x) - min(x)
xp <- (x - min(x)) * 2 * pi / R
basis <- function(P) {
  th <- outer(xp, P / R, "/")
  X <- matrix(1, n, 2 * length(P) + 1)
  X[, seq(2, by = 2, length.out = length(P))] <- cos(th)
  X[, seq(3, by = 2, length.out = length(P))] <- sin(th)
  X
}
sse <- if (how == "svd") function(X) {
  s <- svd(X)
  d <- ifelse(s$d < 1e-5 * max(s$d), 0, 1 / s$d)
  a <- s$v %*% (d * crossprod(s$u, y))
  sum((y - X %*% a)^2)
} else function(X) sum(.lm.fit(X, y)$residuals^2)
cc <- n / 2 - 0.5
t <- system.time({
  found <- numeric(0)
  for (h in 1:8) {
    best <- Inf
    for (k in 0:999) {
      P <- R / (cc * k / 1000 + 1)
      s <- sse(basis(c(found, P)))
      if (s < best) { best <- s; bk <- k; bp <- P }
    }
    lo <- R / (cc * (bk + 1) / 1000 + 1)
    below <- cc * (bk - 1) / 1000 + 1
    hi <- if (below > 0) R / below else 2 * R
    for (j in 0:999) {
      P <- lo + (j / 1000) * (hi - lo)
      s <- sse(basis(c(found, P)))
      if (s < best) { best <- s; bp <- P }
    }
    found <- c(found, bp)
  }
})
cat(sprintf("%s: %.2f s\n", how, t[["elapsed"]]))
print(found, digits = 10)
