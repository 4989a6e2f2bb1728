# Reference values of tests/numlib/lapack_test.cpp: eigenvalues and singular
# values of two formula matrices large enough to take the LAPACK route, from
# R's eigen(symmetric = TRUE) and svd(). Run: Rscript gen_lapack_reference.R
n <- 150
S <- outer(1:n, 1:n, function(i, j) sin(i * j / 10) + 1 / (i + j))
e <- eigen(S, symmetric = TRUE)
m <- 300; p <- 120
B <- outer(1:m, 1:p, function(i, j) cos(i * j / 50) + (i %% 7) / (j + 2))
s <- svd(B)
f <- function(x) paste(formatC(x, digits = 16, format = "e"), collapse = ", ")
cat("// eigen(S, symmetric = TRUE)$values[c(1:4, 150)]\n", f(e$values[c(1:4, n)]), "\n")
cat("// eigen(S)$vectors[c(1, 2, 75, 150), 1]\n", f(e$vectors[c(1, 2, 75, n), 1]), "\n")
cat("// svd(B)$d[c(1:4, 120)]\n", f(s$d[c(1:4, p)]), "\n")
cat("// svd(B)$u[c(1, 2, 150, 300), 1]\n", f(s$u[c(1, 2, 150, m), 1]), "\n")
cat("// svd(B)$v[c(1, 2, 60, 120), 1]\n", f(s$v[c(1, 2, 60, p), 1]), "\n")
cat("// gaps: eigen", min(-diff(e$values[1:3])), " svd", min(-diff(s$d[1:3])), "\n")
