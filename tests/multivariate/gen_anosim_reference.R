# Reference values of tests/multivariate/anosim_test.cpp and anosim_gui_test.cpp (R 4.2, vegan,
# cluster). Run: Rscript gen_anosim_reference.R; the printed lines are
# pasted into the test.
suppressMessages({library(vegan); library(cluster)})
set.seed(12)
x <- round(abs(matrix(rnorm(36), 12) + c(rep(0, 4), rep(0.8, 5), rep(0.4, 3))) * 3, 1)
g <- c(1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3)
fmt <- function(v) paste(sprintf("%.17g", v), collapse = ", ")
cat("// data, row by row:", fmt(t(x)), "\n")

# R of an arrangement of labels on a distance object (vegan's definition).
Rof <- function(r, lab, n) {
  ij <- which(lower.tri(matrix(0, n, n)), arr.ind = TRUE)
  w <- lab[ij[, 1]] == lab[ij[, 2]]
  (mean(r[!w]) - mean(r[w])) / (n * (n - 1) / 4)
}
# The exact p: the share of all distinct arrangements of the labels whose R
# is at least the observed one (less 1e-12 of it).
exactp <- function(d, lab) {
  n <- length(lab); r <- rank(as.vector(d)); R0 <- Rof(r, lab, n)
  levs <- unique(lab)
  arr <- list(integer(0))
  # every way to deal the positions into groups of the observed sizes
  deal <- function(free, k) {
    if (k > length(levs)) return(list(integer(n)))
    size <- sum(lab == levs[k]); out <- list()
    for (cmb in combn(length(free), size, simplify = FALSE)) {
      rest <- deal(free[-cmb], k + 1)
      for (v in rest) { v[free[cmb]] <- levs[k]; out[[length(out) + 1]] <- v }
    }
    out
  }
  all <- deal(seq_len(n), 1)
  Rs <- vapply(all, function(v) Rof(r, v, n), 0)
  mean(Rs >= R0 - 1e-12 * abs(R0))
}
mahal <- function(xm) {
  S <- solve(cov(xm)); n <- nrow(xm)
  as.dist(outer(1:n, 1:n, Vectorize(function(i, j) sqrt(mahalanobis(xm[i, ], xm[j, ], S, inverted = TRUE)))))
}
set.seed(1)
whole <- list(Euclidean = dist(x), "Bray-Curtis" = vegdist(x, "bray"),
              user = as.dist(as.matrix(dist(x, "manhattan"))))
for (nm in names(whole)) {
  d <- whole[[nm]]
  a <- anosim(d, factor(g), permutations = 9999)
  r <- rank(as.vector(d))
  ij <- which(lower.tri(matrix(0, 12, 12)), arr.ind = TRUE)
  w <- g[ij[, 1]] == g[ij[, 2]]
  cat(sprintf("// %s: anosim(d, g, permutations = 9999): R, vegan p, exact p, rw, rb\n", nm))
  cat("{", fmt(c(a$statistic, a$signif, exactp(d, g), mean(r[w]), mean(r[!w]))), "}\n")
}
cat("// user-supplied matrix: as.matrix(dist(x, 'manhattan')), row by row\n")
cat(fmt(t(as.matrix(dist(x, "manhattan")))), "\n")
for (a in 2:3) for (b in 1:(a - 1)) {
  rows <- which(g == a | g == b); xp <- x[rows, ]; lab <- g[rows]
  de <- dist(xp); dg <- daisy(xp, metric = "gower"); dm <- mahal(xp)
  cat(sprintf("// pair %d-%d: anosim R on the pair's rows (Euclidean, Gower, Mahalanobis), exact p (Euclidean)\n", a, b))
  cat("{", a, ",", b, ",", fmt(c(anosim(de, lab, permutations = 0)$statistic,
                                  anosim(dg, lab, permutations = 0)$statistic,
                                  anosim(dm, lab, permutations = 0)$statistic, exactp(de, lab))), "}\n")
}
# Holm over the tested pairs of a table with one pair not tested.
p <- c(0.004, 0.03, 0.011, 0.2, 0.012)
cat("// p.adjust(c(", fmt(p), "), 'holm') < 0.05:", p.adjust(p, "holm") < 0.05, "\n")
# The box plot's quartiles of the between ranks of two groups of two rows at
# 0, 1 and 5, 6 (anosim_gui_test.cpp).
v <- c(4.5, 3, 6, 4.5)
cat("// quantile(c(", fmt(v), "), c(.25, .5, .75), type = 6):", fmt(quantile(v, c(.25, .5, .75), type = 6)), "\n")

# Ties of derived values: rows 1-15, 51-65, 101-115 of iris by species.
# Distances equal to 12 significant digits are tied (anosim_test.cpp).
xi <- as.matrix(iris[c(1:15, 51:65, 101:115), 1:4]); gi <- rep(1:3, each = 15)
cat(sprintf("ties of derived values: R %.17g (rank() of the raw distances: %.17g)\n",
            anosim(signif(dist(xi), 12), gi, permutations = 0)$statistic,
            anosim(dist(xi), gi, permutations = 0)$statistic))
