# Reference analyses for landpca_test.cpp, from R's stats package:
#   Rscript tests/morphometrics/gen_landpca_reference.R > tests/morphometrics/landpca_reference.inc
# (R 4.x; no package beyond stats.) Each fixture is a set of 2D landmark
# configurations, one specimen per row, x1 y1 x2 y2 ... per column: a random
# mean shape plus two shape factors and noise, the second group's specimens
# moved along a third factor. Data are rounded to 10 significant digits, so
# both sides analyse the same numbers.
#
# The conventions matched to Zorv's:
# - eigenvalues are prcomp's sdev^2 (divisor rows - 1 of the decomposed
#   matrix), only the first min(N, rows - 1) components are kept, and the
#   percentages refer to those;
# - every component is negated when its loadings sum below 0;
# - scores are always the grand-centred data times the loadings, every row,
#   also when the group means or residuals were decomposed;
# - within-group: prcomp of the grouped rows minus their group means (rows
#   whose group is "?" left out); between-group: prcomp of the unweighted
#   group means;
# - missing cells: column means of the known values ("means"); the rank-2
#   iterative imputation loop written out below ("iterative"); or
#   "pairwise": svd of the data centred on the known values' means with 0 in
#   the missing cells, eigenvalues d^2 / (M - 1), scores of that matrix;
# - the mean shape is the column means of the filled data (of the known values
#   with pairwise deletion); numlisted counts the leading eigenvalues above
#   1e-10 of the largest.
options(digits = 17)

fmt <- function(x) paste(trimws(formatC(as.vector(x), digits = 17, format = "g")), collapse = ", ")
fmtdata <- function(x) paste(ifelse(is.na(x), "NA", trimws(formatC(as.vector(x), digits = 10, format = "g"))), collapse = ", ")
signfix <- function(rot) sweep(rot, 2, ifelse(colSums(rot) < 0, -1, 1), "*")

# M specimens of k landmarks; groups 1..ng (0: a "?" cell).
landmarks <- function(M, k, groups, seed) {
  set.seed(seed)
  mean <- as.vector(t(matrix(runif(2 * k, -1, 1), k, 2)))
  f1 <- rnorm(2 * k); f2 <- rnorm(2 * k); f3 <- rnorm(2 * k)
  X <- t(sapply(1:M, function(i)
    mean + rnorm(1, sd = 0.10) * f1 + rnorm(1, sd = 0.05) * f2 + (groups[i] - 1) * 0.08 * f3 +
      rnorm(2 * k, sd = 0.02)))
  signif(X, 10)
}

# The iterative imputation: centre on the known values' means with 0 in the
# missing cells; then repeatedly the rank-2 reconstruction of the centred
# matrix in the missing cells, the means added back, the root of the summed
# squared change of the filled cells (row by row) against the previous pass;
# stop below 1e-4 or after pass 100, else re-centre on the means of all rows.
itimpute <- function(X) {
  miss <- is.na(X)
  mu <- colMeans(X, na.rm = TRUE)
  Z <- sweep(X, 2, mu); Z[miss] <- 0
  cells <- which(t(miss), arr.ind = TRUE)[, c(2, 1), drop = FALSE]  # row-major order
  prev <- rep(0, nrow(cells)); pass <- 0; dec <- 0
  repeat {
    s <- svd(Z); dec <- dec + 1
    R <- s$u[, 1:2] %*% diag(s$d[1:2]) %*% t(s$v[, 1:2])
    Z[miss] <- R[miss]
    Z <- sweep(Z, 2, mu, "+")
    new <- Z[cells]
    change <- sqrt(sum((prev - new)^2)); prev <- new
    if (change < 1e-4 || pass == 100) break
    mu <- colMeans(Z); Z <- sweep(Z, 2, mu); pass <- pass + 1
  }
  list(X = Z, decompositions = dec)
}

emitdata <- function(name, X, groups = NULL) {
  cat(sprintf("const std::vector<double> %s = {%s};\n", name, fmtdata(t(X))))
  if (!is.null(groups))
    cat(sprintf("const std::vector<int> %s_groups = {%s};\n", name, paste(groups, collapse = ", ")))
  cat("\n")
}

emit <- function(name, dataname, X, groups = NULL, mode = "disregard", missing = "means") {
  M <- nrow(X); N <- ncol(X); decompositions <- 0
  if (missing == "pairwise") {
    meanshape <- colMeans(X, na.rm = TRUE)
    Z <- sweep(X, 2, meanshape); Z[is.na(Z)] <- 0
    s <- svd(Z)
    k <- min(N, M - 1)
    ev <- s$d[1:k]^2 / (M - 1)
    rot <- signfix(s$v[, 1:k, drop = FALSE])
    sc <- Z %*% rot
    call <- "svd(X centred on the known means, 0 in missing cells)"
  } else {
    if (missing == "iterative") {
      it <- itimpute(X); X <- it$X; decompositions <- it$decompositions
    } else {
      for (j in 1:N) X[is.na(X[, j]), j] <- mean(X[, j], na.rm = TRUE)
    }
    meanshape <- colMeans(X)
    if (mode == "disregard") {
      D <- X
    } else {
      ok <- groups != 0
      G <- apply(X[ok, , drop = FALSE], 2, function(col) tapply(col, groups[ok], mean))
      D <- if (mode == "within") X[ok, ] - G[as.character(groups[ok]), ] else G
    }
    p <- prcomp(D, center = TRUE, scale. = FALSE)
    k <- min(N, nrow(D) - 1)
    ev <- p$sdev[1:k]^2
    rot <- signfix(p$rotation[, 1:k, drop = FALSE])
    sc <- scale(X, center = TRUE, scale = FALSE) %*% rot
    call <- sprintf("prcomp(%s, scale. = FALSE)",
                    switch(mode, disregard = "X", within = "X - group means", between = "rowsum(X, g) / n_g"))
  }
  numlisted <- 0
  while (numlisted < k && ev[numlisted + 1] > 1e-10 * ev[1]) numlisted <- numlisted + 1
  cat(sprintf("    // %s: %s, %s missing cells, %d components\n", name, call, missing, k))
  cat(sprintf("    {\"%s\", %d, %d, &%s, %s, %s, Tpcagroupmode::%s, Tpcamissing::%s, %d, %d, %d,\n",
              name, M, N, dataname, if (is.null(groups)) "nullptr" else paste0("&", dataname, "_groups"),
              if (is.null(groups)) 0 else max(groups), mode, missing, k, numlisted, decompositions))
  cat("     {", fmt(ev), "},\n")
  cat("     {", fmt(100 * ev / sum(abs(ev))), "},\n")
  cat("     {", fmt(t(rot)), "},   // loadings [j][c], row by row\n")
  cat("     {", fmt(t(sc)), "},   // scores [i][c], row by row\n")
  cat("     {", fmt(meanshape), "}},  // mean shape\n")
}

cat("// Written by gen_landpca_reference.R; do not edit.\n\n")

# 59 specimens of 8 landmarks in two groups; three specimens' group is "?".
g59 <- c(rep(1, 30), rep(2, 26), 0, 0, 0)
X59 <- landmarks(59, 8, ifelse(g59 == 0, 1.5, g59), 1101)
emitdata("landmarks59x16", X59, g59)
# 30 specimens of 4 landmarks in three groups.
g30 <- rep(1:3, each = 10)
X30 <- landmarks(30, 4, g30, 1102)
emitdata("landmarks30x8", X30, g30)
# 10 specimens of 20 landmarks: more coordinates than specimens.
X10 <- landmarks(10, 20, rep(1, 10), 1103)
emitdata("landmarks10x40", X10)
# Two specimens of one landmark.
X2 <- matrix(c(1.5, 2.0, 3.0, 6.5), 2, byrow = TRUE)
emitdata("landmarks2x2", X2)
# Three specimens whose second component's variance (about 1e-31) is below
# the listing floor, the first's (about 1e-28) above it.
X3 <- signif(matrix(c(1.0, 0.020, 2.1, -0.013, 2.9, 0.007), 3, byrow = TRUE) * 1e-14, 10)
emitdata("landmarks3x2tiny", X3)
# 40 specimens of 6 landmarks with 24 missing cells.
X40 <- landmarks(40, 6, rep(1, 40), 1104)
set.seed(1105); X40[sample(length(X40), 24)] <- NA
emitdata("landmarks40x12", X40)
# 12 specimens of 3 landmarks, 30 cells missing: the imputation does not
# settle within 100 passes.
X12 <- landmarks(12, 3, rep(1, 12), 1106)
set.seed(1107); X12[sample(length(X12), 30)] <- NA
emitdata("landmarks12x6", X12)

cat("const std::vector<Tlandpcareference> &landpcareferences() {\n")
cat("  static const std::vector<Tlandpcareference> refs = {\n")
emit("Disregard59x16", "landmarks59x16", X59, g59, "disregard")
emit("Within59x16", "landmarks59x16", X59, g59, "within")
emit("Between59x16", "landmarks59x16", X59, g59, "between")
emit("Between30x8", "landmarks30x8", X30, g30, "between")
emit("Wide10x40", "landmarks10x40", X10)
emit("Two2x2", "landmarks2x2", X2)
emit("Tiny3x2", "landmarks3x2tiny", X3)
emit("Means40x12", "landmarks40x12", X40, missing = "means")
emit("Iterative40x12", "landmarks40x12", X40, missing = "iterative")
emit("Pairwise40x12", "landmarks40x12", X40, missing = "pairwise")
emit("Iterative12x6", "landmarks12x6", X12, missing = "iterative")
cat("  };\n  return refs;\n}\n")
