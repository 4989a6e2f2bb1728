# Reference values for tests/ordination/pcocompute_test.cpp: classical
# principal coordinates by R's cmdscale on distances from dist() and vegan's
# vegdist. The window's exponent c maps to cmdscale's squared input: c = 2 is
# cmdscale(d), c = 1 cmdscale(sqrt(d)), c = 4 cmdscale(d^2), c = 6 cmdscale(d^3).
# Run: Rscript tests/ordination/gen_pco_reference.R > tests/ordination/pco_reference.inc
# (R 4.x, vegan 2.6-4). Prints C++ initialisers: all eigenvalues, and the
# unscaled coordinates $points / sqrt(eig) of the leading positive ones.
suppressMessages(library(vegan))
options(digits = 17)
vec <- function(v) paste(sprintf("%.17g", v), collapse = ", ")
emitmatrix <- function(m) {
  m <- as.matrix(m)
  for (i in seq_len(nrow(m))) cat("        {", vec(m[i, ]), "},\n")
}
# One case: name, the measure index of the window, exponent index, the data
# (the selection), the distance object and the exponent c.
emit <- function(name, measure, expindex, x, d, c, call, k) {
  r <- cmdscale(as.dist(d)^(c / 2), k = k, eig = TRUE)
  cat(sprintf("// %s: cmdscale(%s, k = %d, eig = TRUE)\n", name, call, k))
  cat(sprintf("const Tpcocase %s = {\n    %d, %d,\n    {\n", name, measure, expindex))
  emitmatrix(x)
  cat("    },\n    {", vec(r$eig), "},\n    {\n")
  emitmatrix(sweep(r$points, 2, sqrt(r$eig[1:k]), "/"))
  cat("    },\n};\n")
}
data(dune)
x <- as.matrix(dune[1:10, c(1, 2, 4, 5, 6, 10)]) # 10 sites, 6 species, complete
emit("kEuclid2", 0, 1, x, dist(x), 2, "dist(x)", 5)
emit("kEuclid1", 0, 0, x, dist(x), 1, "sqrt(dist(x))", 5)
emit("kEuclid4", 0, 2, x, dist(x), 4, "dist(x)^2", 4)
emit("kEuclid6", 0, 3, x, dist(x), 6, "dist(x)^3", 4)
emit("kBray1", 4, 0, x, vegdist(x, "bray"), 1, "sqrt(vegdist(x, 'bray'))", 3)
emit("kBray2", 4, 1, x, vegdist(x, "bray"), 2, "vegdist(x, 'bray')", 3)
emit("kMorisita2", 6, 1, x, vegdist(x, "horn"), 2, "vegdist(x, 'horn')", 3)
emit("kJaccard2", 12, 1, x, vegdist(x, "jaccard", binary = TRUE), 2, "vegdist(x, 'jaccard', binary = TRUE)", 3)
# A user-supplied distance matrix and a similarity matrix with 1 on the
# diagonal (distances 1 - s), both 5 x 5.
u <- as.matrix(dist(x[1:5, 1:3], "manhattan"))
emit("kUserdist2", 24, 1, u, u, 2, "as.dist(u)", 3)
s <- 1 - as.matrix(vegdist(x[1:5, ], "bray"))
emit("kUsersim2", 23, 1, s, 1 - s, 2, "as.dist(1 - s)", 3)
