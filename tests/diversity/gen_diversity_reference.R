# Reference values of the rarefaction, quadrat richness, beta diversity and
# taxonomic distinctness tests, written to diversity_reference.inc.
# Run from this folder: Rscript gen_diversity_reference.R
# (R 4.2 with vegan 2.6-4, Debian 12: apt-get install r-base-core r-cran-vegan)
suppressMessages(library(vegan))
out <- file("diversity_reference.inc", "w")
w <- function(...) cat(..., file = out, sep = "")
num <- function(x) ifelse(is.na(x), "NAN", sprintf("%.17g", x))
vec <- function(x) paste0("{", paste(num(x), collapse = ", "), "}")
w("// Written by gen_diversity_reference.R; do not edit.\n")

# Individual rarefaction: taxa in rows, three samples. The second has no
# doubletons (F2 = 0). vegan's rarefy takes samples in rows.
rar <- cbind(c(20, 11, 7, 5, 3, 2, 1, 1, 0, 0),
             c(3, 0, 8, 1, 1, 1, 1, 15, 4, 6),
             c(40, 30, 0, 2, 2, 1, 9, 0, 12, 5))
w("const std::vector<std::vector<double>> kRarefyTable = {\n")
for (i in 1:nrow(rar)) w("    ", vec(rar[i, ]), ",\n")
w("};\n")
# One row per subsample size n = 1..N of each sample: n, E(S_n) and its
# conditional deviation (rarefy, se = TRUE), exp H and 1/D from the expected
# abundance classes f_m = sum_i dhyper(m, N_i, N - N_i, n), and the
# unconditional deviation by its formula
# sum_k (1 - (1 - n/N)^k)^2 F_k - E^2 / S_chao1 (0 at n = 1; S_chao1 with the
# F_1 (F_1 - 1) / (2 (F_2 + 1)) form when F_2 = 0), variances below 1e-6 as 0.
w("const std::vector<std::vector<Trarefyrow>> kRarefyRows = {\n")
for (j in 1:ncol(rar)) {
  x <- rar[, j]; x <- x[x > 0]; N <- sum(x)
  F1 <- sum(x == 1); F2 <- sum(x == 2)
  Sc <- if (F2 > 0) length(x) + F1^2 / (2 * F2) else length(x) + F1 * (F1 - 1) / (2 * (F2 + 1))
  w("  {\n")
  for (n in 1:N) {
    r <- rarefy(x, sample = n, se = TRUE)
    E <- r[1]; se <- r[2]
    if (se^2 < 1e-6) se <- 0
    f <- sapply(1:n, function(m) sum(dhyper(m, x, N - x, n)))
    p <- (1:n) / n
    H <- sum(-p * log(p) * f); D <- sum(p^2 * f)
    if (n == 1) so <- 0 else {
      v <- sum((1 - (1 - n / N)^x)^2) - E^2 / Sc
      so <- if (v < 1e-6) 0 else sqrt(v)
    }
    w("    {", n, ", ", num(E), ", ", num(se), ", ", num(so), ", ", num(exp(H)), ", ", num(1 / D), "},\n")
  }
  w("  },\n")
}
w("};\n")

# Sample rarefaction: presence of 9 taxa in 6 samples (abundances given, any
# value above 0 a presence). tau from specaccum(method = "exact"); sigma by
# sqrt(max(0, sum_j (1 - a_jh)^2 s_j - tau^2 / S)), S the Chao 2 estimate
# S_obs + (H-1) Q1^2 / (2 H Q2) (vegan's own deviation differs).
mao <- rbind(c(5, 0, 1, 0, 0, 2), c(1, 1, 1, 1, 1, 1), c(0, 3, 0, 0, 0, 0),
             c(0, 0, 0, 7, 0, 0), c(2, 2, 0, 0, 0, 0), c(0, 0, 0, 0, 0, 0),
             c(1, 0, 0, 0, 4, 1), c(0, 0, 9, 0, 0, 0), c(0, 1, 0, 1, 0, 0))
w("const std::vector<std::vector<double>> kMaoTable = {\n")
for (i in 1:nrow(mao)) w("    ", vec(mao[i, ]), ",\n")
w("};\n")
H <- ncol(mao); pres <- mao > 0
tau <- specaccum(t(pres), method = "exact")$richness
q <- rowSums(pres); Sobs <- sum(q > 0); s <- sapply(1:H, function(j) sum(q == j))
Q1 <- s[1]; Q2 <- s[2]
S <- if (Q2 == 0) Sobs + (H - 1) * Q1 * (Q1 - 1) / (2 * H * (Q2 + 1)) else Sobs + (H - 1) * Q1^2 / (2 * H * Q2)
sig <- sapply(1:H, function(h) {
  a <- sapply(1:H, function(j) if (j + h > H) 0 else exp(lgamma(H - h + 1) + lgamma(H - j + 1) - lgamma(H - h - j + 1) - lgamma(H + 1)))
  v <- sum((1 - a)^2 * s) - tau[h]^2 / S
  sqrt(max(0, v))
})
w("const std::vector<double> kMaoTau = ", vec(tau), ";\n")
w("const std::vector<double> kMaoSigma = ", vec(sig), ";\n")

# Quadrat richness: three presence tables, one per Chao 2 deviation case.
# jack1, jack2 and boot from specpool; Chao 2 and both analytic deviations by
# their formulas (specpool's chao and its deviations differ).
quad <- list(
  both = rbind(c(1, 0, 0, 0, 1), c(1, 1, 1, 1, 1), c(0, 1, 0, 0, 0), c(0, 0, 1, 1, 0),
               c(1, 0, 0, 0, 0), c(0, 0, 0, 0, 1), c(1, 1, 0, 1, 0), c(0, 0, 0, 0, 0)),
  noq1 = rbind(c(1, 1, 0, 0), c(1, 1, 1, 1), c(0, 1, 1, 0), c(1, 0, 1, 1)),
  noq2 = rbind(c(1, 0, 0, 0, 0, 0), c(0, 1, 0, 0, 0, 0), c(1, 1, 1, 0, 0, 0),
               c(0, 0, 0, 1, 0, 0), c(1, 1, 1, 1, 1, 1)))
quadref <- function(x) {
  m <- ncol(x); q <- rowSums(x > 0); Sobs <- sum(q > 0); Q1 <- sum(q == 1); Q2 <- sum(q == 2)
  A <- (m - 1) / m; Mi <- sum(q)
  chao <- Sobs + A * Q1 * (Q1 - 1) / (2 * (Q2 + 1))
  V <- if (Q1 >= 1 && Q2 >= 1) {
    A * Q1 * (Q1 - 1) / (2 * (Q2 + 1)) + A^2 * Q1 * (2 * Q1 - 1)^2 / (4 * (Q2 + 1)^2) +
      A^2 * Q1^2 * Q2 * (Q1 - 1)^2 / (4 * (Q2 + 1)^4)
  } else if (Q1 == 0) {
    Sobs * exp(-Mi / Sobs) * (1 - exp(-Mi / Sobs))
  } else {
    A * Q1 * (Q1 - 1) / 2 + A^2 * Q1 * (2 * Q1 - 1)^2 / 4 - A^2 * Q1^4 / (4 * chao)
  }
  u <- colSums((x > 0)[q == 1, , drop = FALSE])
  Vj <- A * (sum(u^2) - Q1^2 / m)
  sp <- specpool(t(x > 0))
  c(Sobs, chao, sp$jack1, sp$jack2, sp$boot, sqrt(V), sqrt(Vj))
}
w("struct Tquadratcase { const char *name; std::vector<std::vector<double>> x; double sobs, chao2, jack1, jack2, boot, sdchao2, sdjack1; };\n")
w("const std::vector<Tquadratcase> kQuadratCases = {\n")
for (nm in names(quad)) {
  x <- quad[[nm]]
  w("  {\"", nm, "\", {")
  for (i in 1:nrow(x)) w(vec(x[i, ]), ", ")
  w("}, ", paste(num(quadref(x)), collapse = ", "), "},\n")
}
w("};\n")
# The resampling of the first table with a stub source: the deviates
# (k * 0.137) mod 1 for k = 1, 2, ..., m per replicate, 5 replicates; each
# slot takes sample trunc(u m) + 1. Means and standard deviations (divisor 4).
x <- quad$both; m <- ncol(x); k <- 0
est <- function(x) {
  m <- ncol(x); q <- rowSums(x > 0); Sobs <- sum(q > 0); Q1 <- sum(q == 1); Q2 <- sum(q == 2)
  c(Sobs + (m - 1) / m * Q1 * (Q1 - 1) / (2 * (Q2 + 1)), Sobs + (m - 1) * Q1 / m,
    Sobs + (2 * m - 3) * Q1 / m - (m - 2)^2 * Q2 / (m * (m - 1)), Sobs + sum((1 - q[q > 0] / m)^m))
}
reps <- t(sapply(1:5, function(b) {
  u <- ((k + 1:m) * 0.137) %% 1; k <<- k + m
  est(x[, floor(u * m) + 1, drop = FALSE])
}))
w("const std::vector<double> kQuadratStubMeans = ", vec(colMeans(reps)), ";\n")
w("const std::vector<double> kQuadratStubSds = ", vec(apply(reps, 2, sd)), ";\n")
# The same resampling with R's generator, 1,000 replicates: means and their
# standard errors (sd / sqrt(1000)).
set.seed(1)
big <- t(replicate(1000, est(x[, sample.int(m, m, replace = TRUE), drop = FALSE])))
w("const std::vector<double> kQuadratRMeans = ", vec(colMeans(big)), ";\n")
w("const std::vector<double> kQuadratRSes = ", vec(apply(big, 2, sd) / sqrt(1000)), ";\n")

# Beta diversity of every pair of five samples, per index, from betadiver on
# the presence table (Routledge's "I" is in natural logarithms: / log(10)).
beta <- rbind(c(1, 0, 3, 1, 0), c(2, 5, 0, 1, 0), c(0, 1, 1, 1, 0), c(4, 0, 0, 2, 0),
              c(0, 0, 2, 1, 0), c(1, 1, 1, 3, 0), c(0, 2, 0, 0, 0))
w("const std::vector<std::vector<double>> kBetaTable = {\n")
for (i in 1:nrow(beta)) w("    ", vec(beta[i, ]), ",\n")
w("};\n")
codes <- c("w", "-1", "c", "I", "t", "me", "-2", "-3")
w("// [index][a][b] for samples a, b = 1..4 (the fifth is empty), 0-based.\n")
w("const std::vector<std::vector<std::vector<double>>> kBetaPairs = {\n")
for (cd in codes) {
  d <- as.matrix(betadiver(t(beta[, 1:4] > 0), cd))
  if (cd == "I") d <- d / log(10)
  w("  {")
  for (a in 1:4) w(vec(d[a, ]), ", ")
  w("},\n")
}
w("};\n")
# The global indices of all five samples in column order (the fifth empty),
# by their definitions: e_i samples holding taxon i, alpha_s taxa of sample s,
# g + l the changes between neighbouring columns. Routledge in double
# precision here (the program takes the inner logarithms in single).
P <- beta > 0; k <- ncol(P); e <- rowSums(P); a <- colSums(P); Tt <- sum(e); gam <- sum(e > 0)
gl <- sum(abs(diff(t(P))))
abar <- mean(a); amax <- max(a)
glob <- c(gam / abar - 1, (gam / abar - 1) / (k - 1), gl / 2,
          log10(Tt) - sum(e[e > 0] * log10(e[e > 0])) / Tt - sum(a[a > 0] * log10(a[a > 0])) / Tt,
          gl / (2 * abar), gl / (2 * abar * (k - 1)), (gam / amax - 1) / (k - 1), 1 - amax / gam)
w("const std::vector<double> kBetaGlobal = ", vec(glob), ";\n")

# Taxonomic distinctness: 6 taxa in three samples, two group columns
# (genus, family). Omega as defined: 1 within a genus, 2 within a family, 3
# otherwise (taxa2dist would rescale it).
tdx <- cbind(c(5, 3, 0, 2, 1, 4), c(1, 1, 1, 1, 1, 1), c(0, 10, 0, 0, 0, 0))
genus <- c(1, 1, 2, 3, 3, 4); family <- c(1, 1, 1, 2, 2, 2)
Om <- outer(1:6, 1:6, function(i, k) ifelse(genus[i] == genus[k], 1, ifelse(family[i] == family[k], 2, 3)))
diag(Om) <- 0
td <- taxondive(t(tdx), as.dist(Om))
w("const std::vector<std::vector<double>> kDistinctTable = {\n")
for (i in 1:nrow(tdx)) w("    ", vec(tdx[i, ]), ",\n")
w("};\n")
w("const std::vector<double> kDistinctDelta = ", vec(td$D[1:2]), ";\n")
w("const std::vector<double> kDistinctDeltaStar = ", vec(td$Dstar[1:2]), ";\n")
# Limits from a stub source: deviates frac(k * 0.6180339887498949) for
# k = 1, 2, ... in the order drawn, 40 replicates, by the shuffle as the
# program does it: one list of the pooled individuals for all samples,
# entry k swapped with entry trunc(u T) + 1 for k = 1..n_s, the first n_s
# taken, each individual to the first taxon whose cumulative total reaches
# it; replicates with one taxon only left out; limits at positions
# round(0.025 v) and round(0.975 v) (at least 1) of the v valid ones.
# R's round is half-to-even, the program's half away from zero: the v here
# avoid halves.
tdstub <- function(x, om, reps) {
  Tn <- sum(trunc(x)); cum <- cumsum(rowSums(x)); lst <- 1:Tn; kk <- 0
  dd <- function(cc) {
    A <- 0; B <- 0
    for (i in seq_along(cc)) for (j in seq_len(i - 1)) { A <- A + om[i, j] * cc[i] * cc[j]; B <- B + cc[i] * cc[j] }
    C <- sum(cc * (cc - 1) / 2)
    if (B == 0) NULL else c(A / (B + C), A / B)
  }
  res <- list()
  for (s in 1:ncol(x)) {
    if (is.null(dd(x[, s]))) { res[[s]] <- c(NA, NA, NA, NA, 0); next }
    ns <- sum(trunc(x[, s])); vals <- NULL
    for (b in 1:reps) {
      for (k in 1:ns) {
        kk <- kk + 1; u <- (kk * 0.6180339887498949) %% 1
        p <- floor(u * Tn) + 1; tmp <- lst[k]; lst[k] <- lst[p]; lst[p] <- tmp
      }
      cc <- tabulate(sapply(lst[1:ns], function(r) which(cum >= r)[1]), nbins = nrow(x))
      v <- dd(cc); if (!is.null(v)) vals <- rbind(vals, v)
    }
    nv <- if (is.null(vals)) 0 else nrow(vals)
    if (nv == 0) { res[[s]] <- c(NA, NA, NA, NA, 0); next }
    lo <- max(1, round(0.025 * nv)); hi <- max(1, round(0.975 * nv))
    d <- sort(vals[, 1]); ds <- sort(vals[, 2])
    res[[s]] <- c(d[lo], d[hi], ds[lo], ds[hi], nv)
  }
  res
}
w("struct Tdistinctlimits { double dlo, dhi, slo, shi; int valid; };\n")
w("const std::vector<Tdistinctlimits> kDistinctStubLimits = {\n")
for (r in tdstub(tdx, Om, 40)) w("  {", paste(num(r), collapse = ", "), "},\n")
w("};\n")
# One taxon holding nearly all individuals: the second sample, of two
# individuals, often draws both from it.
dom <- cbind(c(60, 1, 1, 0), c(1, 0, 0, 1))
om2 <- matrix(c(0, 1, 2, 2, 1, 0, 2, 2, 2, 2, 0, 1, 2, 2, 1, 0), 4)
w("const std::vector<std::vector<double>> kDominatedTable = {\n")
for (i in 1:nrow(dom)) w("    ", vec(dom[i, ]), ",\n")
w("};\n")
w("const std::vector<Tdistinctlimits> kDominatedStubLimits = {\n")
for (r in tdstub(dom, om2, 40)) w("  {", paste(num(r), collapse = ", "), "},\n")
w("};\n")
close(out)
