# Reference values for simper_test.cpp.
# Run once: Rscript tests/multivariate/gen_simper_reference.R
# Bray-Curtis between two groups: vegan's simper (contributions as fractions;
# the window shows them in per cent). Euclidean, Cosine, Chord and the pooled
# mode: the per-taxon contributions averaged over the between-group pairs,
# written out from their definitions.
suppressMessages(library(vegan))
x <- matrix(c(5, 0, 3, 1,
              4, 1, 2, 0,
              0, 6, 1, 2,
              1, 5, 0, 3,
              2, 7, 1, 1,
              3, 3, 3, 3,
              0, 0, 0, 0,
              6, 1, 0, 4,
              2, 2, 8, 1), ncol = 4, byrow = TRUE)
colnames(x) <- c("t1", "t2", "t3", "t4")
g <- factor(c("a", "a", "b", "b", "b", "c", "c", "c", "c"))
s <- simper(x, g, permutations = 0)
out <- function(label, v) cat("//", label, "\n{", paste(sprintf("%.17g", v), collapse = ", "), "},\n")
ab <- s$a_b
out("a_b: 100 * average (t1..t4)", 100 * ab$average[colnames(x)])
out("a_b: 100 * overall", 100 * ab$overall)
out("a_b: ava", ab$ava[colnames(x)])
out("a_b: avb", ab$avb[colnames(x)])

contrib <- function(measure, j, k) {
  a <- x[j, ]; b <- x[k, ]
  switch(measure,
    bray = if (sum(a) + sum(b) == 0) 0 * a else abs(a - b) * 100 / (sum(a) + sum(b)),
    euclid = (a - b)^2,
    cosine = if (sum(a^2) * sum(b^2) == 0) 0 * a else a * b / sqrt(sum(a^2) * sum(b^2)),
    chord = if (!(sum(a^2) * sum(b^2) > 0)) 0 * a else (a / sqrt(sum(a^2)) - b / sqrt(sum(b^2)))^2)
}
average <- function(measure, pairs) {
  total <- 0 * x[1, ]
  for (p in pairs) total <- total + contrib(measure, p[1], p[2])
  total / length(pairs)
}
between <- function(g1, g2) {
  pairs <- list()
  for (j in which(g == g1)) for (k in which(g == g2)) pairs[[length(pairs) + 1]] <- c(j, k)
  pairs
}
pooled <- c(between("b", "a"), between("c", "a"), between("c", "b"))
cat("// pooled pairs:", length(pooled), "\n")
for (m in c("euclid", "cosine", "chord")) out(paste("a_c", m), average(m, between("a", "c")))
for (m in c("bray", "euclid", "cosine", "chord")) out(paste("pooled", m), average(m, pooled))
out("group means a, b, c (t1..t4 each)", c(colMeans(x[g == "a", ]), colMeans(x[g == "b", ]), colMeans(x[g == "c", ])))
