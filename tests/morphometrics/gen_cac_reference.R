# Reference analyses for cac_test.cpp, the common allometric component and
# the residual shape components worked out with base R:
#   Rscript tests/morphometrics/gen_cac_reference.R > tests/morphometrics/cac_reference.inc
# (R 4.x; no package beyond stats.) Each fixture is one specimen a row of
# coordinates (x1 y1 ... or x1 y1 z1 ...), or of outline coefficients, that
# change with size along one direction, with shape noise and, with several
# groups, a shift of each group's mean. Data and sizes are rounded to 10
# significant digits, so both sides analyse the same numbers.
#
# The computation, written out from its definition:
#   X: the coordinates less their group's means (rows of group 0 belong to no
#      group and are 0), then column-centred;
#   a: crossprod(X, s), made unit length (s the size, or its logarithm;
#      for closesizes taken by closelog, which keeps every digit in which
#      close sizes differ), checked against the slopes of the pooled
#      within-group regression lm(X ~ sw) made unit length;
#   R: X - (X a) a', column-centred; svd(R): eigenvalues d^2 / (M - 1);
#   numcomp: N - reduce, but M - 1 whenever M - 1 < N; the first numcomp - 1
#      eigenvalues are the residual components, percentages of their sum,
#      each eigenvector negated when its entries sum below 0;
#   scores: the grand-centred coordinates, scale(X, scale = FALSE), times a
#      and times the eigenvectors;
#   R2: sum(fitted(lm(X ~ sw))^2) / sum(X^2), the pooled within-group
#      regression: X the group-centred matrix and sw the size centred within
#      the groups alike (0 in rows of no group);
#   numlisted: the leading residual eigenvalues above 1e-10 of the largest;
#   ncheck: the leading residual components above 1e-20 of the first
#      eigenvalue. Beyond them (a matrix of lower rank than the list) the
#      eigenvalues are rounding noise of 0 and their directions arbitrary, so
#      only their smallness is compared, and numlisted is not (-1).
options(digits = 17)

fmt <- function(x) paste(trimws(formatC(as.vector(x), digits = 17, format = "g")), collapse = ", ")
fmtdata <- function(x) paste(trimws(formatC(as.vector(x), digits = 10, format = "g")), collapse = ", ")

# M specimens of N variables, sizes from a log-normal law, the shape moved by
# the log size along one direction; groups 1..ng (0: no group) shift the mean.
fixture <- function(M, N, groups, seed) {
  set.seed(seed)
  mean <- runif(N, -1, 1)
  fa <- rnorm(N); fg <- rnorm(N); f2 <- rnorm(N)
  size <- exp(rnorm(M, mean = 1, sd = 0.3) + 0.2 * groups)
  X <- t(sapply(1:M, function(i)
    mean + 0.15 * log(size[i]) * fa + 0.1 * groups[i] * fg + rnorm(1, sd = 0.05) * f2 +
      rnorm(N, sd = 0.02)))
  list(X = signif(X, 10), size = signif(size, 10))
}

cac <- function(X, s, groups, reduce) {
  M <- nrow(X); N <- ncol(X)
  Xc <- matrix(0, M, N)
  for (g in setdiff(unique(groups), 0)) {
    rows <- which(groups == g)
    Xc[rows, ] <- sweep(X[rows, , drop = FALSE], 2, colMeans(X[rows, , drop = FALSE]))
  }
  Xc <- scale(Xc, scale = FALSE)
  sw <- numeric(M)
  for (g in setdiff(unique(groups), 0)) {
    rows <- which(groups == g)
    sw[rows] <- s[rows] - mean(s[rows])
  }
  a <- crossprod(Xc, s); a <- a / sqrt(sum(a^2))
  slopes <- coef(lm(Xc ~ sw))[2, ]
  stopifnot(isTRUE(all.equal(as.vector(a), as.vector(slopes) / sqrt(sum(slopes^2)), tolerance = 1e-12)))
  R <- Xc - (Xc %*% a) %*% t(a)
  R <- scale(R, scale = FALSE)
  sv <- svd(R)
  numcomp <- if (M - 1 < N) M - 1 else N - reduce
  K <- numcomp - 1
  d <- sv$d[1:K]^2 / (M - 1)
  V <- sv$v[, 1:K, drop = FALSE]
  V <- sweep(V, 2, ifelse(colSums(V) < 0, -1, 1), "*")
  C <- scale(X, scale = FALSE)
  listed <- 0
  while (listed < K && d[listed + 1] > 1e-10 * d[1]) listed <- listed + 1
  ncheck <- sum(d > 1e-20 * d[1])
  if (ncheck < K) listed <- -1
  list(numcomp = numcomp, numlisted = listed, ncheck = ncheck, a = a, d = d, percent = 100 * d / sum(abs(d)), V = V,
       cacscores = C %*% a, scores = C %*% V, meanshape = colMeans(X),
       r2 = sum(fitted(lm(Xc ~ sw))^2) / sum(Xc^2))
}

# M specimens whose sizes (near 100) differ only in their fifth or sixth
# digit, the shape moved along one direction with them; groups shift the
# mean shape and the size alike. Multiplied by 2^600 or 2^-600, sizes like
# these keep the digits in which they differ only where their logarithms are
# taken without the power of two.
closesizes <- function(M, N, groups, seed) {
  set.seed(seed)
  mean <- runif(N, -1, 1)
  fa <- rnorm(N); fg <- rnorm(N)
  z <- rnorm(M)
  size <- 100 * (1 + 1e-5 * z + 3e-5 * groups)
  X <- t(sapply(1:M, function(i) mean + 0.15 * z[i] * fa + 0.1 * groups[i] * fg + rnorm(N, sd = 0.02)))
  list(X = signif(X, 10), size = signif(size, 10))
}

# The natural logarithms of sizes within a factor 2 of each other, less the
# logarithm of the first (a constant, which the centring within the groups
# takes out): log1p of the exact differences, so that the digits in which
# the sizes differ are all kept; log(size) would keep them only to about
# 1e-16 of the logarithm itself.
closelog <- function(size) {
  stopifnot(all(size / size[1] > 0.5 & size / size[1] < 2))
  log1p((size - size[1]) / size[1])
}

emit <- function(name, M, N, reduce, groups, logsize, seed, make = fixture, logof = log) {
  f <- make(M, N, groups, seed)
  s <- if (logsize) logof(f$size) else f$size
  r <- cac(f$X, s, groups, reduce)
  ng <- max(groups)
  cat(sprintf("// %s: %d specimens, %d variables, reduce %d, %d group(s)%s, %s sizes\n", name, M, N, reduce, ng,
              if (any(groups == 0)) " and rows of none" else "", if (logsize) "log" else "raw"))
  cat(sprintf("const std::vector<double> %s_x = {%s};\n", name, fmtdata(t(f$X))))
  cat(sprintf("const std::vector<double> %s_size = {%s};\n", name, fmtdata(f$size)))
  cat(sprintf("const std::vector<int> %s_groups = {%s};\n", name, paste(groups, collapse = ", ")))
  cat(sprintf("const Tcacreference %s = {\"%s\", %d, %d, %d, %d, %s, &%s_x, &%s_size, &%s_groups, %d, %d, %d,\n",
              name, name, M, N, reduce, ng, if (logsize) "true" else "false", name, name, name,
              r$numcomp, r$numlisted, r$ncheck))
  cat(sprintf("    {%s},\n", fmt(r$a)))
  cat(sprintf("    {%s},\n", fmt(r$d)))
  cat(sprintf("    {%s},\n", fmt(r$percent)))
  cat(sprintf("    {%s},\n", fmt(t(r$V))))
  cat(sprintf("    {%s},\n", fmt(r$cacscores)))
  cat(sprintf("    {%s},\n", fmt(t(r$scores))))
  cat(sprintf("    {%s},\n", fmt(r$meanshape)))
  cat(sprintf("    %s};\n\n", fmt(r$r2)))
}

cat("// Generated by gen_cac_reference.R; do not edit.\n\n")
# 2D landmarks, 6 landmarks, one group, log sizes.
emit("twodonegroup", 16, 12, 3, rep(1, 16), TRUE, 11)
# 2D landmarks, 5 landmarks, three groups and a row of no group, raw sizes.
emit("twodthreegroups", 15, 10, 3, c(1, 1, 1, 1, 2, 2, 2, 2, 2, 0, 3, 3, 3, 3, 3), FALSE, 12)
# 3D landmarks, 4 landmarks, as many specimens as coordinates: M - 1 list
# positions, more than N - 5.
emit("threed", 12, 12, 5, rep(1, 12), TRUE, 13)
# 2D landmarks, more coordinates than specimens, three groups and a row of no
# group: the residuals have 5 dimensions, the list 8 positions.
emit("widegroups", 10, 30, 3, c(1, 1, 1, 2, 2, 2, 0, 3, 3, 3), FALSE, 15)
# Outline coefficients, more columns than rows.
emit("outline", 8, 24, 0, rep(1, 8), TRUE, 14)
# 2D landmarks, 8 landmarks, more coordinates than specimens, two groups and
# a row of no group, log sizes that differ in their fifth or sixth digit: the
# residuals have 6 dimensions, the list 9 positions.
emit("closesizes", 10, 16, 3, c(1, 1, 1, 1, 2, 2, 2, 2, 0, 2), TRUE, 16, closesizes, closelog)
