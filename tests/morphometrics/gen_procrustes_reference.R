# Reference superimpositions for procrustes_test.cpp, from the shapes package:
#   Rscript gen_procrustes_reference.R > procrustes_reference.inc
# (Debian: r-cran-shapes). Each fixture is n specimens of k landmarks in d
# dimensions: one random mean shape, each specimen that shape plus noise of
# 0.3 of its spread, then turned, scaled and moved at random. The data are
# rounded to 10 significant digits before fitting, so both sides fit the
# same numbers. procGPA(X, scale = TRUE, reflect = TRUE, tol1 = 1e-10)
# gives the fitted configurations; what both methods must agree on is their
# Gram matrix after scaling each to unit size, sum(P_i * P_j) / (|P_i| |P_j|),
# which no common rotation or reflection changes (the two methods' scale
# factors differ by construction).
options(rgl.useNULL = TRUE)
suppressMessages(library(shapes))

rotation <- function(d) {
  q <- qr.Q(qr(matrix(rnorm(d * d), d)))
  q
}

fixture <- function(name, n, k, d, seed) {
  set.seed(seed)
  mean <- matrix(runif(k * d), k, d)
  X <- array(0, c(k, d, n))
  for (i in 1:n) {
    P <- mean + matrix(rnorm(k * d, sd = 0.3 * sd(as.vector(mean))), k, d)
    X[, , i] <- runif(1, 0.5, 3) * P %*% rotation(d) + matrix(runif(d, -5, 5), k, d, byrow = TRUE)
  }
  X <- signif(X, 10)
  fit <- procGPA(X, scale = TRUE, reflect = TRUE, tol1 = 1e-10)
  gram <- matrix(0, n, n)
  for (i in 1:n) for (j in 1:n) {
    a <- fit$rotated[, , i]; b <- fit$rotated[, , j]
    gram[i, j] <- sum(a * b) / sqrt(sum(a * a) * sum(b * b))
  }
  cat(sprintf("// procGPA fixture %s: %d specimens, %d landmarks, %dD, set.seed(%d)\n", name, n, k, d, seed))
  cat(sprintf("const Tprocrustesfixture %s{%d, %d, %d,\n  {", name, n, k, d))
  rows <- sapply(1:n, function(i) paste0("{", paste(sprintf("%.10g", as.vector(t(X[, , i]))), collapse = ", "), "}"))
  cat(paste(rows, collapse = ",\n   "))
  cat("},\n  {")
  rows <- sapply(1:n, function(i) paste0("{", paste(sprintf("%.12g", gram[i, ]), collapse = ", "), "}"))
  cat(paste(rows, collapse = ",\n   "))
  cat("}};\n\n")
}

fixture("gpa2d_20x10", 20, 10, 2, 101)
fixture("gpa2d_50x20", 50, 20, 2, 102)
fixture("gpa3d_20x10", 20, 10, 3, 103)
fixture("gpa3d_50x20", 50, 20, 3, 104)
