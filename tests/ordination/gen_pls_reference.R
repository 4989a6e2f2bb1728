# Reference values of the two-block partial least squares tests
# (pls_test.cpp). Run: Rscript tests/ordination/gen_pls_reference.R > tests/ordination/pls_reference.inc
X <- cbind(c(2.1, 3.0, 4.2, 4.0, 6.5, 6.1, 8.3, 8.0, 9.9, 10.2),
           c(5.0, 3.1, 3.9, 6.2, 5.5, 8.1, 7.0, 9.8, 8.9, 7.7))
Y <- cbind(c(1.0, 0.2, 2.5, 1.7, 0.4, 2.2, 1.9, 0.6, 2.8, 1.3),
           c(7.0, 6.1, 5.2, 6.6, 3.9, 4.8, 3.1, 4.4, 2.0, 2.7),
           c(1, 2, 4, 3, 6, 5, 8, 7, 9, 10))
v <- function(name, x) cat("const std::vector<double> ", name, " = {", paste(sprintf("%.15g", x), collapse = ", "), "};\n", sep = "")
mat <- function(name, x) { x <- as.matrix(x); cat("const Rows ", name, " = {\n", sep = "");
  for (i in seq_len(nrow(x))) cat("    {", paste(sprintf("%.15g", x[i, ]), collapse = ", "), "},\n", sep = ""); cat("};\n") }
mat("kData", cbind(X, Y))
s <- svd(cov(X, Y)); v("kCovD", s$d); mat("kCovU", s$u); mat("kCovV", s$v)
s <- svd(cor(X, Y)); v("kCorD", s$d); mat("kCorU", s$u); mat("kCorV", s$v)
# Blocks without cross-covariance (to stderr, outside the .inc): every
# singular value 0.
X0 <- cbind(c(1, -1, 1, -1), c(1, 2, 1, 2)); Y0 <- cbind(c(1, 1, -1, -1), c(1, -1, -1, 1))
message("uncorrelated: ", paste(svd(cov(X0, Y0))$d, collapse = " "), " / ", paste(svd(cor(X0, Y0))$d, collapse = " "))
message("constant block: ", paste(svd(cov(cbind(rep(0.1, 4), rep(0.1, 4)), Y0))$d, collapse = " "))
