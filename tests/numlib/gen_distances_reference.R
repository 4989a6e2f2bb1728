# Reference values for tests/numlib/distances_test.cpp, from independent
# implementations: R's dist(), vegan's vegdist/designdist/betadiver,
# cluster::daisy, ape::dist.dna and geosphere::distVincentyEllipsoid.
# Run: Rscript tests/numlib/gen_distances_reference.R   (R 4.x, vegan 2.6-4,
# ape 5.7, cluster 2.1.4, geosphere 1.5-18). Prints C++ initialisers.
suppressMessages({library(vegan); library(cluster); library(ape); library(geosphere)})
options(digits = 17)
emit <- function(name, m) {
  m <- as.matrix(m)
  cat(sprintf("// %s\nconst std::vector<std::vector<double>> %s = {\n", attr(m, "call"), name))
  for (i in seq_len(nrow(m))) {
    v <- ifelse(is.na(m[i, ]), "MISSING", sprintf("%.17g", m[i, ]))
    cat("    {", paste(v, collapse = ", "), "},\n")
  }
  cat("};\n")
}
ref <- function(name, call) { m <- as.matrix(eval(parse(text = call))); attr(m, "call") <- call; emit(name, m) }

# Community data: dune sites 1-8, species 1-12, with four cells blanked.
data(dune)
x <- as.matrix(dune[1:8, 1:12])
x[2, 3] <- NA; x[5, 1] <- NA; x[5, 7] <- NA; x[8, 12] <- NA
attr(x, "call") <- "dune[1:8, 1:12] with NA at [2,3] [5,1] [5,7] [8,12]"; emit("kDune", x)
ref("kEuclidean", "dist(x, 'euclidean', diag = TRUE, upper = TRUE)")
ref("kManhattan", "dist(x, 'manhattan', diag = TRUE, upper = TRUE)")
ref("kBray", "vegdist(x, 'bray', na.rm = TRUE)")
ref("kChord", "vegdist(x, 'chord', na.rm = TRUE)")
# Cosine distance from the chord distance: chord^2 = 2 (1 - cos).
ref("kCosine", "vegdist(x, 'chord', na.rm = TRUE)^2 / 2")
# Morisita: each row's total and lambda over its own known values, only the
# cross sum over the common columns (vegdist's na.rm drops the pair's columns
# from every sum, so it is the reference on complete data only).
xc <- as.matrix(dune[1:8, 1:12])
ref("kMorisitaHornComplete", "vegdist(xc, 'horn')")
ref("kMorisitaRows", "outer(1:8, 1:8, Vectorize(function(i, j) {a <- x[i, ]; b <- x[j, ]; k <- !is.na(a) & !is.na(b); Na <- sum(a, na.rm = TRUE); Nb <- sum(b, na.rm = TRUE); la <- sum(a^2, na.rm = TRUE) / Na^2; lb <- sum(b^2, na.rm = TRUE) / Nb^2; 1 - 2 * sum(a[k] * b[k]) / ((la + lb) * Na * Nb)}))")
ref("kCorrelation", "{r <- 1 - cor(t(x), use = 'pairwise.complete.obs'); diag(r) <- 0; r}")
ref("kRho", "{xi <- t(apply(x, 1, function(r) {r[is.na(r)] <- mean(r, na.rm = TRUE); r})); 1 - cor(t(xi), method = 'spearman')}")
ref("kGower", "daisy(x, metric = 'gower')")
ref("kDiceBin", "vegdist(x, 'bray', binary = TRUE, na.rm = TRUE)")
ref("kJaccardBin", "vegdist(x, 'jaccard', binary = TRUE, na.rm = TRUE)")
ref("kKulczynskiBin", "vegdist(x, 'kulczynski', binary = TRUE, na.rm = TRUE)")
# Complete data for the indices whose vegan forms do not skip NA.
xc <- as.matrix(dune[1:8, 1:12]); attr(xc, "call") <- "dune[1:8, 1:12]"; emit("kDuneComplete", xc)
ref("kOchiaiComplete", "designdist(xc, '1 - J/sqrt(A*B)', terms = 'binary')")
ref("kSimpsonComplete", "betadiver(xc, 'sim')")
# Horn's information index (Horn 1966) written out from its definition.
ref("kHornInfo", "outer(1:8, 1:8, Vectorize(function(i, j) {k <- !is.na(x[i,]) & !is.na(x[j,]); a <- x[i,k]; b <- x[j,k]; xl <- function(v) sum(ifelse(v > 0, v * log(v), 0)); A <- sum(trunc(a[a > 0])); B <- sum(trunc(b[b > 0])); 1 - (xl(a + b) - xl(a) - xl(b)) / ((A + B) * log(A + B) - A * log(A) - B * log(B))}))")
# Mahalanobis on complete data: dune sites 1-20, species 1-5.
xm <- as.matrix(dune[1:20, c(1, 2, 5, 6, 9)])
attr(xm, "call") <- "dune[1:20, c(1, 2, 5, 6, 9)]"; emit("kDuneMaha", xm)
ref("kMahalanobis", "{S <- solve(cov(xm)); outer(1:20, 1:20, Vectorize(function(i, j) sqrt(mahalanobis(xm[i, ], xm[j, ], S, inverted = TRUE))))}")

# Sequences: woodmouse sequences 1-6 at the first 60 segregating sites; 'n' is missing.
data(woodmouse)
w <- woodmouse[1:6, seg.sites(woodmouse)[1:60]]
codes <- c(a = 1, t = 2, c = 3, g = 4)
wc <- matrix(codes[as.character(w)], nrow(w)); attr(wc, "call") <- "woodmouse[1:6, seg.sites(woodmouse)[1:60]] as A=1 T=2 C=3 G=4"
emit("kWood", wc)
ref("kRaw", "dist.dna(w, 'raw', pairwise.deletion = TRUE, as.matrix = TRUE)")
ref("kJC69", "dist.dna(w, 'JC69', pairwise.deletion = TRUE, as.matrix = TRUE)")
ref("kK80", "dist.dna(w, 'K80', pairwise.deletion = TRUE, as.matrix = TRUE)")
ref("kT92", "dist.dna(w, 'T92', pairwise.deletion = TRUE, as.matrix = TRUE)")

# Geography: (latitude, longitude) of six cities.
g <- rbind(c(59.91, 10.75), c(51.5074, -0.1278), c(-33.8688, 151.2093), c(40.7128, -74.006), c(0, 0), c(-90, 0))
attr(g, "call") <- "Oslo, London, Sydney, New York, (0,0), South Pole"; emit("kCities", g)
ref("kVincenty", "outer(1:6, 1:6, Vectorize(function(i, j) distVincentyEllipsoid(g[i, 2:1], g[j, 2:1])))")

# Tajima-Nei (Tajima & Nei 1984, Mol. Biol. Evol. 1:269, eq. 7) and Tamura
# (1992, Mol. Biol. Evol. 9:678) written out per pair (no packaged form with
# the pair's own base frequencies).
tn <- function(a, b) {
  k <- !is.na(a) & !is.na(b); a <- a[k]; b <- b[k]; K <- length(a); p <- mean(a != b)
  g <- tabulate(c(a, b), 4) / (2 * K)
  X <- table(factor(pmin(a, b), 1:4), factor(pmax(a, b), 1:4)) / K
  h <- 0; for (i in 1:3) for (j in (i + 1):4) h <- h + X[i, j]^2 / (2 * g[i] * g[j])
  bb <- (1 - sum(g^2) + p^2 / h) / 2; -bb * log(1 - p / bb)
}
t92 <- function(a, b) {
  k <- !is.na(a) & !is.na(b); a <- a[k]; b <- b[k]; K <- length(a)
  th <- sum(c(a, b) %in% 3:4) / (2 * K); w <- 2 * th * (1 - th)
  ts <- sum(a != b & a + b == 5) / K; tv <- sum(a != b & a + b != 5) / K
  -w * log(1 - ts / w - tv) - 0.5 * (1 - w) * log(1 - 2 * tv)
}
ref("kTajimaNei", "outer(1:6, 1:6, Vectorize(function(i, j) if (i == j) 0 else tn(wc[i, ], wc[j, ])))")
ref("kTamuraPair", "outer(1:6, 1:6, Vectorize(function(i, j) if (i == j) 0 else t92(wc[i, ], wc[j, ])))")

# Mahalanobis with missing values: column means over known values, covariances
# over the rows known in both columns, the quadratic form over the common
# columns scaled by m / c.
xmm <- xm[1:12, ]; xmm[3, 2] <- NA; xmm[7, 5] <- NA
attr(xmm, "call") <- "dune[1:12, c(1, 2, 5, 6, 9)] with NA at [3,2] [7,5]"; emit("kDuneMahaNA", xmm)
mahana <- function(X) {
  mu <- colMeans(X, na.rm = TRUE); Z <- sweep(X, 2, mu); m <- ncol(X)
  S <- matrix(0, m, m); for (k in 1:m) for (l in 1:m) { ok <- !is.na(Z[, k]) & !is.na(Z[, l]); S[k, l] <- sum(Z[ok, k] * Z[ok, l]) / (sum(ok) - 1) }
  Si <- solve(S)
  outer(1:nrow(X), 1:nrow(X), Vectorize(function(i, j) { c <- !is.na(X[i, ]) & !is.na(X[j, ]); d <- X[i, c] - X[j, c]; sqrt(m * drop(t(d) %*% Si[c, c] %*% d) / sum(c)) }))
}
ref("kMahalanobisNA", "mahana(xmm)")

# Rows far from 0 (a constant offset changes no correlation): identical rows
# at 1e6, a row at 1e8, two rows near 5.1e6 and one with a missing value.
xf <- rbind(1e6 + c(1, 2, 3, 4, 5), 1e6 + c(1, 2, 3, 4, 5), 1e8 + c(1, 2, 3, 4, 5),
            5.1e6 + c(0.31, 0.72, 0.55, 0.98, 0.12), 5.1e6 + c(0.30, 0.75, 0.50, 0.99, 0.15),
            1e8 + c(5, 3, 4, 1, NA))
attr(xf, "call") <- "rows far from 0: 1e6 + 1:5 (twice), 1e8 + 1:5, two rows near 5.1e6, 1e8 + c(5, 3, 4, 1, NA)"; emit("kFar", xf)
ref("kCorrelationFar", "{r <- 1 - cor(t(xf), use = 'pairwise.complete.obs'); diag(r) <- 0; r}")
