# Reference values of neighjoin_test.cpp, from ape (Paradis & Schliep 2019).
# Run: Rscript tests/multivariate/neighjoin_reference.R
# Prints C++ initialisers: the data, and the splits of ape::nj on their
# Euclidean distances, each as the side without row 1 (rows 1-based), so
# equal split sets mean ape::dist.topo(unroot(ours), unroot(nj(d))) = 0.
# The additive matrices are cophenetic(rtree(n)): neighbour joining must
# recover them exactly as patristic distances.
suppressMessages(library(ape))
splits <- function(tr, n) {
  pp <- prop.part(tr)
  out <- list()
  for (s in pp) {
    s <- as.integer(tr$tip.label[s])
    if (1 %in% s) s <- setdiff(1:n, s)
    if (length(s) >= 2 && length(s) <= n - 2) out[[length(out) + 1]] <- sort(s)
  }
  out <- unique(out)
  out[order(sapply(out, paste, collapse = ","))]
}
emit <- function(name, X) {
  n <- nrow(X)
  rownames(X) <- 1:n
  tr <- nj(dist(X))
  cat(sprintf("// %s: %d rows x %d columns; ape::nj(dist(X))\n", name, n, ncol(X)))
  cat(sprintf("const std::vector<std::vector<double>> %s_x = {\n", name))
  for (i in 1:n) cat("    {", paste(sprintf("%.17g", X[i, ]), collapse = ", "), "},\n")
  cat("};\n")
  cat(sprintf("const std::vector<std::vector<int>> %s_splits = {\n", name))
  for (s in splits(tr, n)) cat("    {", paste(s, collapse = ", "), "},\n")
  cat("};\n")
}
set.seed(56)
emit("nj8", matrix(round(runif(8 * 5, 0, 10), 3), 8, 5))
emit("nj15", matrix(round(rnorm(15 * 6), 4), 15, 6))
tr <- rtree(12)
d <- cophenetic(tr)
cat("// additive: cophenetic(rtree(12)) after set.seed(56) and the draws above\n")
cat("const std::vector<std::vector<double>> additive12 = {\n")
for (i in 1:12) cat("    {", paste(sprintf("%.17g", d[i, ]), collapse = ", "), "},\n")
cat("};\n")
