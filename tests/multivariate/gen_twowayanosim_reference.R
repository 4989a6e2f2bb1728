# Reference values of the two-way ANOSIM tests (twowayanosim_test.cpp).
# Crossed: R of a factor = mean over the levels of the other of vegan's
# anosim statistic (capped at 1); p by shuffling its labels inside each
# level with sample(). Without replication: rank() of each block's
# distances, rho = 1 - 6 sum D^2 / (m (m^2 - 1)), mean over block pairs; p by
# shuffling the rows of each block. Run: Rscript gen_twowayanosim_reference.R
suppressMessages(library(vegan))
set.seed(132)
fmt <- function(m) cat(apply(m, 1, function(r) paste0("{", paste(sprintf("%.2f", r), collapse = ", "), "}")), sep = ",\n")
P <- 9999

# Crossed: A 3 levels x B 3 levels x 2 replicates, 3 columns.
A <- rep(rep(1:3, each = 2), 3); B <- rep(1:3, each = 6)
x <- round(matrix(rnorm(54), 18, 3) + cbind(A * 0.8, B * 0.5, 0), 2)
cat("crossed rows:\n"); fmt(cbind(A, B, x))
# R of one level by hand for the permutations (the same as vegan's statistic,
# checked on the observed labels below).
Rlevel <- function(d, f) {
  r <- rank(d); n <- attr(d, "Size"); w <- outer(f, f, "==")[lower.tri(diag(n))]
  (mean(r[!w]) - if (any(w)) mean(r[w]) else 0) / (n * (n - 1) / 4)
}
Rof <- function(f, g, vegan = FALSE) {
  s <- 0
  for (l in unique(g)) {
    i <- g == l
    s <- s + if (vegan) anosim(dist(x[i, ]), f[i], permutations = 0)$statistic else Rlevel(dist(x[i, ]), f[i])
  }
  min(1, s / length(unique(g)))
}
perm <- function(f, g) { for (l in unique(g)) { i <- which(g == l); f[i] <- f[i][sample(length(i))] }; f }
for (fac in c("A", "B")) {
  f <- if (fac == "A") A else B; g <- if (fac == "A") B else A
  R <- Rof(f, g, vegan = TRUE)
  stopifnot(abs(R - Rof(f, g)) < 1e-12)
  Rs <- replicate(P, Rof(perm(f, g), g))
  cat(sprintf("crossed %s R %.17g p %.6g\n", fac, R, (sum(Rs >= R - 1e-12) + 1) / (P + 1)))
}

# Without replication: 4 x 4 levels, 3 columns.
A2 <- rep(1:4, 4); B2 <- rep(1:4, each = 4)
y <- round(matrix(rnorm(48), 16, 3) + cbind(A2, 0.3 * B2, 0), 2)
cat("norep rows:\n"); fmt(cbind(A2, B2, y))
stat <- function(f, g) {
  ranks <- lapply(sort(unique(g)), function(l) { i <- which(g == l); i <- i[order(f[i])]; rank(as.vector(dist(y[i, ]))) })
  m <- length(ranks[[1]]); L <- length(ranks); s <- 0
  for (a in 2:L) for (b in 1:(a - 1)) s <- s + 1 - 6 * sum((ranks[[a]] - ranks[[b]])^2) / (m * (m^2 - 1))
  s / (L * (L - 1) / 2)
}
for (fac in c("A", "B")) {
  f <- if (fac == "A") A2 else B2; g <- if (fac == "A") B2 else A2
  R <- stat(f, g)
  Rs <- replicate(P, stat(perm(f, g), g))
  cat(sprintf("norep %s R %.17g p %.6g\n", fac, R, (sum(Rs >= R - 1e-12) + 1) / (P + 1)))
}

# Ties of derived values (twowayanosim_test.cpp): rows 1-15, 51-65, 101-115 of
# iris; every block's distances as signif(dist(x), 12), so distances equal to
# 12 significant digits are tied.
xi <- as.matrix(iris[c(1:15, 51:65, 101:115), 1:4])
Ai <- rep(1:3, each = 15); Bi <- rep(rep(1:3, each = 5), 3)
Rsig <- function(f, g) {
  s <- 0
  for (l in unique(g)) {
    i <- g == l
    s <- s + anosim(signif(dist(xi[i, ]), 12), f[i], permutations = 0)$statistic
  }
  min(1, s / length(unique(g)))
}
cat(sprintf("ties crossed: R_A %.17g R_B %.17g\n", Rsig(Ai, Bi), Rsig(Bi, Ai)))
# Without replication: A the first 8 rows of each species, B the species.
xs <- xi[c(1:8, 16:23, 31:38), ]
rhosig <- function(blocks) {
  r <- lapply(blocks, function(rows) rank(signif(dist(xs[rows, ]), 12)))
  m <- length(r[[1]]); L <- length(r); s <- 0
  for (y in 2:L) for (z in 1:(y - 1)) s <- s + 1 - 6 * sum((r[[y]] - r[[z]])^2) / (m * (m^2 - 1))
  s / (L * (L - 1) / 2)
}
cat(sprintf("ties without replication: R_A %.17g R_B %.17g\n",
            rhosig(lapply(0:2, function(b) b * 8 + 1:8)), rhosig(lapply(1:8, function(a) a + c(0, 8, 16)))))
