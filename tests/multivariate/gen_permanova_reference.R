# Reference values of tests/multivariate/permanova_test.cpp and
# permanova_gui_test.cpp (R 4.2, vegan, permute). Run: Rscript
# gen_permanova_reference.R; the printed lines are pasted into the tests.
suppressMessages({library(vegan); library(permute)})
fmt <- function(v) paste(sprintf("%.17g", v), collapse = ", ")
set.seed(55)
# 15 rows: 3 groups of 5 rows, the same 5 subjects in each group, in blocks.
x <- round(abs(matrix(rnorm(45), 15) + c(rep(0, 5), rep(0.9, 5), rep(0.5, 5)) + rep(c(0, 1, 0.3, 0.6, 0.2), 3)) * 3, 1)
g <- factor(rep(1:3, each = 5))
subject <- factor(rep(1:5, 3))
cat("// data, row by row:", fmt(t(x)), "\n")

# F of the one-way test from squared distances (the design's formula).
Fof <- function(D2, lab, rm = FALSE, n = 0) {
  M <- nrow(D2); lev <- unique(lab); k <- length(lev)
  sst <- sum(D2[lower.tri(D2)]) / M
  ssw <- sum(sapply(lev, function(l) { s <- D2[lab == l, lab == l]; sum(s[lower.tri(s)]) / sum(lab == l) }))
  if (!rm) return(((sst - ssw) / (k - 1)) / (ssw / (M - k)))
  subj <- (seq_len(M) - 1) %% n
  same <- outer(subj, subj, "==") & lower.tri(D2)
  sss <- sst - sum(D2[same]) / k
  ((sst - ssw) / (k - 1)) / ((ssw - sss) / ((k - 1) * (n - 1)))
}
set.seed(1)
for (nm in c("euclidean", "bray")) {
  d <- vegdist(x, nm)
  a <- adonis2(d ~ g, permutations = 9999)
  cat(sprintf("// %s: adonis2(d ~ g, permutations = 9999): SST, SSW (residual), F, vegan p\n", nm))
  cat("//", fmt(c(a$SumOfSqs[3], a$SumOfSqs[2], a$F[1], a[["Pr(>F)"]][1])), "\n")
  # p by 200000 random relabellings (Monte Carlo with a small error)
  D2 <- as.matrix(d)^2; F0 <- Fof(D2, g)
  Fs <- replicate(200000, Fof(D2, sample(g)))
  cat("// p of 200000 random relabellings:", fmt(mean(Fs >= F0 - 1e-12 * F0)), "\n")
  rm <- adonis2(d ~ subject + g, permutations = how(blocks = subject, nperm = 9999))
  cat(sprintf("// %s: adonis2(d ~ subject + g, permutations = how(blocks = subject)): F of g, SS residual\n", nm))
  cat("//", fmt(c(rm$F[2], rm$SumOfSqs[3])), "\n")
  # exact p: every arrangement of the 3 labels within each of the 5 subjects
  perms <- rbind(c(1,2,3), c(1,3,2), c(2,1,3), c(2,3,1), c(3,1,2), c(3,2,1))
  F0 <- Fof(D2, g, TRUE, 5); cnt <- 0; tot <- 0
  idx <- as.matrix(expand.grid(rep(list(1:6), 5)))
  for (r in seq_len(nrow(idx))) {
    lab <- integer(15)
    for (s in 1:5) lab[(0:2) * 5 + s] <- perms[idx[r, s], ]
    tot <- tot + 1; cnt <- cnt + (Fof(D2, lab, TRUE, 5) >= F0 - 1e-12 * F0)
  }
  cat("// exact repeated-measures p:", fmt(c(F0, cnt / tot)), "\n")
  # pairs: adonis2 on the pair's rows; exact p over all relabellings
  for (pr in list(c(2, 1), c(3, 1), c(3, 2))) {
    rows <- which(g %in% pr); dp <- vegdist(x[rows, ], nm); lab <- g[rows]
    ap <- adonis2(dp ~ lab, permutations = 0)
    D2p <- as.matrix(dp)^2; F0 <- Fof(D2p, lab)
    Fs <- apply(combn(10, 5), 2, function(cm) { l <- rep(2, 10); l[cm] <- 1; Fof(D2p, l) })
    sp <- factor(rep(1:5, 2))
    apr <- adonis2(dp ~ sp + lab, permutations = 0)
    Fr0 <- Fof(D2p, lab, TRUE, 5)
    Frs <- apply(as.matrix(expand.grid(rep(list(0:1), 5))), 1, function(sw) {
      l <- as.integer(lab); for (s in 1:5) if (sw[s]) l[c(s, s + 5)] <- l[c(s + 5, s)]; Fof(D2p, l, TRUE, 5) })
    cat(sprintf("// pair %d-%d: F (adonis2), exact p, repeated-measures F (adonis2 sp + lab), exact p\n", pr[1], pr[2]))
    cat("//", fmt(c(ap$F[1], mean(Fs >= F0 - 1e-12 * F0), apr$F[2], mean(Frs >= Fr0 - 1e-12 * Fr0))), "\n")
  }
}

# Two-way: 2 x 3 levels, 4 rows per cell, rows in random order.
set.seed(7)
A <- factor(rep(c("a1", "a2"), each = 12)); B <- factor(rep(rep(c("b1", "b2", "b3"), each = 4), 2))
y <- round(abs(matrix(rnorm(48), 24) + 0.8 * (A == "a2") + 0.5 * (B == "b3") + 0.6 * (A == "a2" & B == "b2")) * 3, 1)
o <- sample(24); A <- A[o]; B <- B[o]; y <- y[o, ]
cat("// two-way data, row by row (A, B, two columns):\n")
for (i in 1:24) cat(sprintf("{\"%s\", \"%s\", %s},", A[i], B[i], fmt(y[i, ])), "\n")
for (nm in c("euclidean", "bray")) {
  d <- vegdist(y, nm)
  t2 <- adonis2(d ~ A * B, by = "terms", permutations = 9999)
  cat(sprintf("// %s: adonis2(d ~ A * B, by = \"terms\", permutations = 9999): SS A B AB R T, Df, F A B AB, p A B AB\n", nm))
  cat("//", fmt(t2$SumOfSqs), "\n//", fmt(t2$Df), "\n//", fmt(t2$F[1:3]), "\n//", fmt(t2[["Pr(>F)"]][1:3]), "\n")
}
