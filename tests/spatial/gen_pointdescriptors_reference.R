# Reference values of the point pattern tests (tests/spatial/pointdescriptors_test.cpp),
# computed once with R 4.x, spatstat, vegan and spdep and pasted into the tests.
# moran.test takes adjust.n = FALSE: the correlogram keeps n, the number of
# points, also in classes where some points have no partner.
# Run: Rscript tests/spatial/gen_pointdescriptors_reference.R
suppressMessages({library(spatstat.geom); library(spatstat.explore); library(vegan); library(spdep)})
options(digits = 17)

# --- nearest neighbours: ten points
x <- c(0.3, 1.7, 2.2, 3.9, 4.1, 0.8, 2.9, 3.3, 1.1, 4.8)
y <- c(0.5, 0.2, 1.9, 0.7, 3.6, 2.8, 4.4, 2.5, 4.0, 1.8)
W <- owin(range(x), range(y))
X <- ppp(x, y, window = W)
cat("nndist:", format(nndist(X), digits = 17), "\n")
cat("wrap:", format(apply(pairdist(X, periodic = TRUE) + diag(Inf, 10), 1, min), digits = 17), "\n")
cat("hull area:", format(area(convexhull.xy(x, y)), digits = 17), "\n")
ce <- clarkevans(X, correction = c("none", "Donnelly"))
cat("clarkevans R none, Donnelly:", format(ce, digits = 17), "\n")
# Z and p by the formulas of the window (spatstat keeps the naive se)
N <- 10; A <- diff(range(x)) * diff(range(y)); P <- 2 * (diff(range(x)) + diff(range(y)))
dm <- mean(nndist(X))
d0 <- sqrt(A / N) / 2; se0 <- sqrt(A * (4 - pi) / (4 * pi * N^2))
z0 <- (dm - d0) / se0
cat("rect none: delta", d0, "Z", z0, "p", 2 * pnorm(-abs(z0)), "\n")
dd <- d0 + (0.0412 / sqrt(N) + 0.0514) * P / N; sed <- sqrt(0.07 * A / N^2 + 0.037 * P * sqrt(A / N^5))
zd <- (dm - dd) / sed
cat("rect Donnelly: delta", dd, "Z", zd, "p", 2 * pnorm(-abs(zd)), "\n")
dmw <- mean(apply(pairdist(X, periodic = TRUE) + diag(Inf, 10), 1, min))
Ah <- area(convexhull.xy(x, y)); dh <- sqrt(Ah / N) / 2; seh <- sqrt(Ah * (4 - pi) / (4 * pi * N^2))
zh <- (dmw - dh) / seh
cat("hull wrap: dmean", dmw, "delta", dh, "Z", zh, "p", 2 * pnorm(-abs(zh)), "\n")

# --- quadrat counts
q <- c(0, 3, 1, 7, 2, 0, 5, 1, 4, 2)
print(dispindmorisita(matrix(q, ncol = 1)))
n <- length(q); S1 <- sum(q); I <- n * (sum(q^2) - S1) / (S1^2 - S1); F <- (I * (S1 - 1) + n - S1) / (n - 1)
cat("F", F, "p", 2 * min(pf(F, n - 1, 99999), pf(F, n - 1, 99999, lower.tail = FALSE)), "\n")
qf <- c(1.5, 2.25, 0.5, 6.75, 3)
print(dispindmorisita(matrix(qf, ncol = 1)))
n <- length(qf); S1 <- sum(qf); I <- n * (sum(qf^2) - S1) / (S1^2 - S1); F <- (I * (S1 - 1) + n - S1) / (n - 1)
cat("fractional F", F, "p", 2 * min(pf(F, n - 1, 99999), pf(F, n - 1, 99999, lower.tail = FALSE)), "\n")
# exact permutation p of 1, 1, 1: allocations of 3 points to 3 quadrats
al <- expand.grid(1:3, 1:3, 1:3); Is <- apply(al, 1, function(a) { c <- tabulate(a, 3); 3 * (sum(c^2) - 3) / 6 })
cat("exact p of 1,1,1:", mean(abs(Is - 1) >= abs(0 - 1)), "\n")

# --- Moran's I correlogram: twelve points
mx <- c(0.0, 1.0, 2.0, 3.0, 0.5, 1.5, 2.5, 3.5, 0.2, 1.2, 2.2, 3.2)
my <- c(0.0, 0.1, 0.0, 0.2, 1.0, 1.1, 0.9, 1.0, 2.0, 2.1, 1.9, 2.2)
mz <- c(1.0, 2.0, 2.5, 4.0, 1.5, 2.2, 3.1, 4.4, 0.7, 1.9, 3.3, 5.0)
xy <- cbind(mx, my); nb <- 5
maxx <- max(dist(xy)); w <- maxx / nb
zc <- mz - mean(mz); n <- 12; b2 <- n * sum(zc^4) / sum(zc^2)^2
for (o in 1:nb) {
  lo <- max(0, (o - 1.5) * w); hi <- (o - 0.5) * w
  nbl <- dnearneigh(xy, lo, hi, bounds = c("GE", "LT"))
  i <- sum(card(nbl)) / 2
  I <- if (i > 0) moran.test(mz, nb2listw(nbl, style = "B", zero.policy = TRUE), zero.policy = TRUE, adjust.n = FALSE)$estimate[1] else NA
  S0 <- 2 * i; S1 <- 4 * i; S2 <- 8 * i
  E2 <- n * ((n^2 - 3 * n + 3) * S1 - n * S2 + 3 * S0^2) / ((n - 1) * (n - 2) * (n - 3) * S0^2)
  V <- E2 - b2 * ((n^2 - n) * S1 - 2 * n * S2 + 6 * S0^2) / ((n - 1) * (n - 2) * (n - 3) * S0^2) - 1 / (n - 1)^2
  L <- if (4 * (n - sqrt(n)) < S0 && S0 <= 4 * (2 * n - 3 * sqrt(n) + 1)) sqrt(0.5) else 1
  crit <- min(1, 1.6452 * sqrt(V) - L / (n - 1))
  cat("class", o, "pairs", i, "I", format(I, digits = 17), "crit", format(crit, digits = 17), "\n")
}
