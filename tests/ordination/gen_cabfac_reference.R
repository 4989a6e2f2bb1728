# Reference values for cabfac_test.cpp: run with Rscript and paste the output
# into cabfac_reference.inc.
X <- matrix(c(
  5, 1, 0, 2, 3,
  4, 2, 1, 0, 6,
  0, 7, 3, 1, 1,
  1, 6, 4, 2, 0,
  2, 0, 8, 5, 1,
  3, 1, 6, 7, 2,
  6, 3, 2, 1, 4,
  0, 2, 5, 6, 3,
  7, 0, 1, 3, 5,
  2, 5, 2, 0, 2), ncol = 5, byrow = TRUE)
env <- c(12.5, 14.0, 8.2, 7.9, 3.1, 4.4, 13.2, 5.0, 15.1, 10.3)
A <- X / sqrt(rowSums(X^2))
e <- eigen(crossprod(A))
L <- A %*% e$vectors[, 1:2]
v <- varimax(L, normalize = TRUE)
Fr <- unclass(v$loadings)
f1 <- Fr[, 1]; f2 <- Fr[, 2]
terms <- data.frame(s1 = f1^2, s2 = f2^2, p12 = f1 * f2, l1 = f1, l2 = f2)
fit <- lm(env ~ ., data = terms)
y <- fitted(fit)
out <- function(name, v) cat(sprintf("const std::vector<double> %s = {%s};\n", name, paste(sprintf("%.15g", v), collapse = ", ")))
out("kLambda", e$values)
out("kVectors", as.vector(t(e$vectors)))  # row-major N x N
out("kRotated", as.vector(t(Fr)))         # row-major M x 2, stats::varimax
out("kCoef", coef(fit))                   # on the loadings kRotated
out("kR2", cor(env, y)^2)
out("kRmse", sqrt(mean((y - env)^2)))
