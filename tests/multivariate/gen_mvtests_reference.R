# Reference values of tests/multivariate/pairhotel_test.cpp, boxm_test.cpp
# and multinorm_test.cpp.
#   Rscript tests/multivariate/gen_mvtests_reference.R
# (mnormt from Debian's r-cran-mnormt.)
options(digits = 17)

cat("== Paired Hotelling: base R\n")
pairedT2 <- function(D) {
  n <- nrow(D); db <- colMeans(D)
  drop(n * t(db) %*% solve(cov(D)) %*% db)
}
paired <- function(D, exact = TRUE) {
  n <- nrow(D); p <- ncol(D); T2 <- pairedT2(D)
  F <- T2 * (n - p) / (p * (n - 1))
  cat("T2", T2, "F", F, "p", pf(F, p, n - p, lower.tail = FALSE), "\n")
  if (exact) {
    count <- 0
    for (s in 0:(2^n - 1)) {
      sg <- ifelse(bitwAnd(s, 2^(0:(n - 1))) > 0, -1, 1)
      if (pairedT2(D * sg) >= T2 - 1e-12 * abs(T2)) count <- count + 1
    }
    cat("count", count, "exact p", (count + 1) / (2^n + 1), "\n")
  }
}
a <- rbind(c(5.1,3.2), c(4.8,2.9), c(6.0,3.8), c(5.5,3.0), c(4.9,3.5), c(5.7,3.3))
b <- rbind(c(4.6,3.0), c(4.9,2.5), c(5.2,3.1), c(5.6,2.6), c(4.1,3.4), c(5.0,2.7))
paired(a - b)
# n pairs whose differences are d[r, ] = ((5r) mod 7 - 2.5, (3r) mod 5 - 1.5 + r/10)
dgen <- function(n) { r <- 1:n; cbind((5 * r) %% 7 - 2.5, (3 * r) %% 5 - 1.5 + r / 10) }
paired(dgen(16))
paired(dgen(17), exact = FALSE)

cat("== Box's M: the formulas written out\n")
boxm <- function(x, g) {
  p <- ncol(x); N <- nrow(x); G <- nlevels(g); nk <- as.vector(table(g))
  S <- lapply(levels(g), function(l) cov(x[g == l, , drop = FALSE]))
  P <- Reduce(`+`, Map(function(s, n) (n - 1) * s, S, nk)) / (N - G)
  M <- (N - G) * log(det(P)) - sum((nk - 1) * log(sapply(S, det)))
  s1 <- sum(1 / (nk - 1)); s2 <- sum(1 / (nk - 1)^2)
  c1 <- (2 * p^2 + 3 * p - 1) / (6 * (p + 1) * (G - 1)) * (s1 - 1 / (N - G))
  c2 <- (p - 1) * (p + 2) / (6 * (G - 1)) * (s2 - 1 / (N - G)^2)
  df1 <- p * (p + 1) * (G - 1) / 2; df2 <- (df1 + 2) / abs(c2 - c1^2)
  F <- M * (1 - c1 - df1 / df2) / df1
  cat("M", M, "c1", c1, "c2", c2, "df1", df1, "df2", df2, "F", F, "p", pf(F, df1, df2, lower.tail = FALSE), "\n")
}
x <- rbind(c(2.1,3.4,1.0), c(3.3,5.2,2.2), c(4.0,4.1,4.5), c(3.1,6.3,2.0), c(5.2,5.0,3.1), c(2.7,4.4,2.9),
           c(6.1,7.7,3.0), c(5.0,9.1,5.2), c(7.3,8.0,4.1), c(6.2,6.4,6.6), c(8.0,9.9,4.3), c(6.6,7.1,5.5), c(7.7,8.8,3.6),
           c(4.4,2.0,8.1), c(5.1,3.6,7.0), c(3.0,4.2,9.3), c(6.5,2.2,8.4), c(4.9,3.9,6.2))
g <- factor(c(rep(1, 6), rep(2, 7), rep(3, 5)))
boxm(x, g)

cat("== Multivariate normality\n")
set.seed(57)
y <- round(matrix(rnorm(120), 40, 3) %*% rbind(c(1, 0.5, 0.2), c(0, 1, 0.4), c(0, 0, 1)) + cbind(0, rexp(40), 0), 4)
cat("data:", paste(sprintf("{%s}", apply(y, 1, paste, collapse = ", ")), collapse = ", "), "\n")
suppressMessages(library(mnormt))
mm <- sample_Mardia_measures(y, correct = TRUE)
print(mm)
mardia <- function(y, b1, b2) {
  n <- nrow(y); p <- ncol(y); df <- p * (p + 1) * (p + 2) / 6
  A <- n * b1 / 6; k <- (p + 1) * (n + 1) * (n + 3) / (n * ((n + 1) * (p + 1) - 6))
  z <- (b2 - p * (p + 2)) / sqrt(8 * p * (p + 2) / n)
  cat("A", A, "df", df, "pA", pchisq(A, df, lower.tail = FALSE), "Ac", A * k, "pAc", pchisq(A * k, df, lower.tail = FALSE),
      "z", z, "pz", 2 * pnorm(-abs(z)), "\n")
}
mardia(y, mm[["b1"]], mm[["b2"]])
# Doornik and Hansen: the steps written out.
dh <- function(x) {
  n <- nrow(x); p <- ncol(x); X <- scale(x, scale = FALSE); S <- cov(X)
  V <- diag(1 / sqrt(diag(S))); C <- V %*% S %*% V; e <- eigen(C, symmetric = TRUE)
  Tm <- e$vectors %*% diag(1 / sqrt(e$values)) %*% t(e$vectors) %*% V
  Y <- Tm %*% t(X); Ep <- 0
  for (l in 1:p) {
    y <- Y[l, ]; s2 <- sum(y^2); s3 <- sum(y^3); s4 <- sum(y^4)
    rb1 <- sqrt(n) * s3 / s2^1.5; b1 <- rb1^2; b2 <- n * s4 / s2^2
    beta <- max(1, 3 * (n^2 + 27 * n - 70) * (n + 1) * (n + 3) / ((n - 2) * (n + 5) * (n + 7) * (n + 9)))
    w2 <- -1 + sqrt(2 * (beta - 1)); delta <- 1 / sqrt(log(sqrt(w2)))
    yy <- rb1 * sqrt((w2 - 1) * (n + 1) * (n + 3) / (12 * (n - 2))); z1 <- delta * log(yy + sqrt(yy^2 + 1))
    d <- (n - 3) * (n + 1) * (n^2 + 15 * n - 4); a <- (n - 2) * (n + 5) * (n + 7) * (n^2 + 27 * n - 70) / (6 * d)
    cc <- (n - 7) * (n + 5) * (n + 7) * (n^2 + 2 * n - 5) / (6 * d)
    k <- (n + 5) * (n + 7) * (n^3 + 37 * n^2 + 11 * n - 313) / (12 * d)
    alpha <- a + b1 * cc; chi <- (b2 - 1 - b1) * 2 * k
    z2 <- ((abs(chi) / (2 * alpha))^(1/3) - 1 + 1 / (9 * alpha)) * sqrt(9 * alpha)
    Ep <- Ep + z1^2 + z2^2
  }
  cat("Ep", Ep, "pE", pchisq(Ep, 2 * p, lower.tail = FALSE), "\n")
}
dh(y)

cat("== Box's M: Monte Carlo p of the same data from 20000 label permutations\n")
boxmstat <- function(x, g) {
  N <- nrow(x); G <- nlevels(g); nk <- as.vector(table(g))
  S <- lapply(levels(g), function(l) cov(x[g == l, , drop = FALSE]))
  P <- Reduce(`+`, Map(function(s, n) (n - 1) * s, S, nk)) / (N - G)
  (N - G) * log(det(P)) - sum((nk - 1) * log(sapply(S, det)))
}
set.seed(57)
M <- boxmstat(x, g)
Ms <- replicate(20000, boxmstat(x, sample(g)))
cat("pMC", (sum(Ms >= M - 1e-12 * abs(M)) + 1) / 20001, "\n")
