# Prints the expected values of tests/shared/pcacompute_test.cpp.
# Run: Rscript tests/shared/gen_pca_reference.R   (R 4.x, stats::prcomp)
#
# Every component's sign is flipped so that its loadings (rotation column) sum
# to zero or more, as Zorv reports them. Eigenvalues are prcomp's sdev^2
# (divisor rows - 1); percentages refer to the reported components only;
# scores are the whole-sample matrix (centred, scaled with "Correlation")
# times the rotation; correlation loadings are cor(variable, score).

fmt <- function(x) paste(trimws(formatC(x, digits = 17, format = "g")), collapse = ", ")
signfix <- function(rot) {
  s <- ifelse(colSums(rot) < 0, -1, 1)
  sweep(rot, 2, s, "*")
}

emit <- function(name, X, scale = FALSE, groups = NULL, mode = "none") {
  # The matrix that is decomposed, and the whole-sample matrix that is scored.
  Xs <- scale(X, center = TRUE, scale = scale)
  if (mode == "none") {
    D <- X
  } else if (mode == "within") {
    D <- X - apply(X, 2, function(col) ave(col, groups))
  } else {
    D <- apply(X, 2, function(col) tapply(col, groups, mean))   # unweighted group means
  }
  p <- prcomp(D, center = TRUE, scale. = scale)
  k <- min(ncol(X), nrow(D) - 1)
  rot <- signfix(p$rotation[, 1:k, drop = FALSE])
  ev <- p$sdev[1:k]^2
  sc <- Xs %*% rot
  cr <- cor(Xs, sc)
  cat(sprintf("// %s: prcomp(%s, center = TRUE, scale. = %s), %d components\n", name,
              if (mode == "none") "X" else if (mode == "within") "X - group means" else "group means",
              scale, k))
  cat(sprintf("{\"%s\", %d,\n", name, k))
  cat(" {", fmt(ev), "},\n")
  cat(" {", fmt(100 * ev / sum(abs(ev))), "},\n")
  cat(" {", fmt(t(rot)), "},   // loadings V[j][k], row by row\n")
  cat(" {", fmt(t(sc)), "},   // scores[r][k], row by row\n")
  cat(" {", fmt(t(cr)), "}},  // correlation loadings [j][k], row by row\n")
}

# 10 x 4 with three groups (a, b, c).
X1 <- matrix(c(
  2.1, 3.4, 1.0, 7.7,
  2.9, 3.1, 1.8, 6.2,
  3.3, 4.8, 0.7, 8.1,
  4.0, 4.1, 2.6, 5.5,
  5.2, 6.0, 1.9, 9.4,
  4.8, 5.1, 3.3, 4.9,
  6.1, 7.3, 2.2, 8.8,
  7.4, 6.6, 4.1, 6.0,
  6.6, 8.2, 3.0, 10.3,
  8.0, 7.9, 4.4, 7.2), ncol = 4, byrow = TRUE)
g1 <- c(1, 1, 1, 2, 2, 2, 3, 3, 3, 3)
# 4 x 6: fewer rows than columns.
X2 <- matrix(c(
  1.0, 4.0, 2.5, 0.3, 9.1, 5.5,
  2.2, 3.1, 4.4, 0.9, 7.7, 6.1,
  3.7, 1.9, 3.0, 1.6, 8.8, 2.2,
  0.4, 5.5, 1.1, 2.4, 6.0, 4.7), ncol = 6, byrow = TRUE)
# 2 x 3.
X3 <- matrix(c(1, 5, 2,
               4, 3, 8), ncol = 3, byrow = TRUE)
# 6 x 3 with two missing cells, filled by column means before prcomp.
X4 <- matrix(c(
  1.5, 2.0, 9.0,
  NA,  3.5, 7.5,
  3.1, 4.4, NA,
  4.2, 4.0, 5.1,
  5.0, 6.3, 4.0,
  6.6, 6.1, 2.2), ncol = 3, byrow = TRUE)
X4f <- apply(X4, 2, function(col) { col[is.na(col)] <- mean(col, na.rm = TRUE); col })

emit("Cov10x4", X1)
emit("Corr10x4", X1, scale = TRUE)
emit("WithinCov", X1, groups = g1, mode = "within")
emit("WithinCorr", X1, scale = TRUE, groups = g1, mode = "within")
emit("BetweenCov", X1, groups = g1, mode = "between")
emit("BetweenCorr", X1, scale = TRUE, groups = g1, mode = "between")
emit("Wide4x6Cov", X2)
emit("Wide4x6Corr", X2, scale = TRUE)
emit("TwoRows", X3)
emit("MissingMeans", X4f)

# A tall matrix of 70001 x 3 (more rows than one reduction task of the
# analysis takes, so their partial results are combined): eigenvalues,
# loadings, correlation loadings and the scores of rows 1, 35000 and 70001.
i <- as.numeric(1:70001)
u <- ((i * 7919) %% 1000) / 1000
v <- ((i * 104729) %% 997) / 997
w <- ((i * 31) %% 17) / 17
XT <- cbind(u + 2 * v, 3 * u - v + w, 0.5 * v + 2 * w - u * v)
for (sc in c(FALSE, TRUE)) {
  p <- prcomp(XT, center = TRUE, scale. = sc)
  rot <- signfix(p$rotation)
  s <- scale(XT, center = TRUE, scale = sc) %*% rot
  cat(sprintf("// Tall70001x3 %s: prcomp(XT, center = TRUE, scale. = %s)\n", if (sc) "Corr" else "Cov", sc))
  cat(" {", fmt(p$sdev^2), "},\n")
  cat(" {", fmt(t(rot)), "},   // loadings V[j][k], row by row\n")
  cat(" {", fmt(t(s[c(1, 35000, 70001), ])), "},   // scores of rows 1, 35000, 70001\n")
  cat(" {", fmt(t(cor(XT, s))), "},  // correlation loadings [j][k], row by row\n")
}
