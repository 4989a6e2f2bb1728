# Principal components of elliptic Fourier coefficients for efa_test.cpp,
# from R's stats package, on the coefficient matrices worked out by numpy in
# gen_efa_reference.py (the FFT of each outline at 2^22 points of equal arc
# length, not our integrals). Run from this folder:
#   Rscript gen_efaprcomp_reference.R > efaprcomp_reference.inc
# (R 4.x, no package beyond stats; /usr/bin/python3 with numpy.) The outlines
# themselves are in efa_reference.inc.
#
# The conventions matched to Zorv's, as in gen_landpca_reference.R:
# - eigenvalues are prcomp's sdev^2 (divisor rows - 1 of the decomposed
#   matrix), only the first min(4 kmax, rows - 1) components are kept, and
#   the percentages refer to those;
# - every component is negated when its loadings sum below 0;
# - scores are always the grand-centred coefficients times the loadings,
#   also when the group residuals or group means were decomposed;
# - within-group: prcomp of the coefficients minus their group means;
#   between-group: prcomp of the group means;
# - the mean shape is the column means of the coefficients; numlisted counts
#   the leading eigenvalues above 1e-10 of the largest.
options(digits = 17)

fmt <- function(x) paste(trimws(formatC(as.vector(x), digits = 17, format = "g")), collapse = ", ")
signfix <- function(rot) sweep(rot, 2, ifelse(colSums(rot) < 0, -1, 1), "*")

coefficients <- function(set, invariant) {
  m <- as.matrix(read.table(pipe(sprintf("/usr/bin/python3 gen_efa_reference.py --coefficients %s %s",
                                         set, if (invariant) "TRUE" else "FALSE"))))
  list(groups = m[, 1], C = unname(m[, -1, drop = FALSE]))
}

emit <- function(name, set, kmax, invariant, mode) {
  cf <- coefficients(set, invariant)
  C <- cf$C; g <- cf$groups
  stopifnot(ncol(C) == 4 * kmax)
  M <- nrow(C); KM <- ncol(C); ng <- length(unique(g))
  meanshape <- colMeans(C)
  X <- switch(mode,
              disregard = C,
              within = C - apply(C, 2, function(col) ave(col, g)),
              between = t(sapply(sort(unique(g)), function(k) colMeans(C[g == k, , drop = FALSE]))))
  p <- prcomp(X, center = TRUE, scale. = FALSE)
  k <- min(KM, nrow(X) - 1)
  d <- p$sdev[1:k]^2
  V <- signfix(p$rotation[, 1:k, drop = FALSE])
  scores <- sweep(C, 2, meanshape) %*% V
  numlisted <- 0
  while (numlisted < k && d[numlisted + 1] > 1e-10 * d[1]) numlisted <- numlisted + 1
  cat(sprintf("    // %s: prcomp(%s, center = TRUE, scale. = FALSE) on the %s coefficients, kmax %d%s\n",
              name, switch(mode, disregard = "C", within = "C - group means", between = "group means"),
              set, kmax, if (invariant) ", invariant to rotation and start" else ""))
  cat(sprintf("    {\"%s\", &outlines%s, &outlines%s_groups, %d, %d, %s, Tpcagroupmode::%s, %d, %d,\n",
              name, set, set, ng, kmax, if (invariant) "true" else "false", mode, k, numlisted))
  cat(sprintf("     {%s},\n", fmt(d)))
  cat(sprintf("     {%s},\n", fmt(100 * d / sum(abs(d)))))
  cat(sprintf("     {%s},\n", fmt(t(V))))
  cat(sprintf("     {%s},\n", fmt(t(scores))))
  cat(sprintf("     {%s}},\n", fmt(meanshape)))
}

cat(sprintf("// Written by gen_efaprcomp_reference.R (%s): do not edit.\n", R.version.string))
cat("// d, percent, loadings V[j][c] and scores[i][c] row by row, mean coefficients.\n\n")
cat("const std::vector<Tefapcareference> &efapcareferences() {\n")
cat("    static const std::vector<Tefapcareference> refs = {\n")
emit("Nine", "Nine", 6, FALSE, "disregard")
emit("NineInvariant", "Nine", 6, TRUE, "disregard")
emit("NineWithinInvariant", "Nine", 6, TRUE, "within")
emit("NineBetween", "Nine", 6, FALSE, "between")
emit("ThirtyInvariant", "Thirty", 4, TRUE, "disregard")
emit("ThirtyWithin", "Thirty", 4, FALSE, "within")
cat("    };\n    return refs;\n}\n")
