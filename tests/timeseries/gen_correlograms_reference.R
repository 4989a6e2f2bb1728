# Reference values for tests/timeseries/correlograms_test.cpp, written to
# correlograms_reference.inc (Rscript gen_correlograms_reference.R > correlograms_reference.inc;
# R 4.2 with vegan from Debian).
#  - autocorrelation of a complete series: cor(y[1:(n - k)], y[(1 + k):n]);
#  - autocorrelation with missing cells: each segment centred on its own
#    present values, the cross sum over complete pairs (written out below);
#  - cross correlation: cor.test(x, y) on each lag's pairs (y1[t], y2[t - L]);
#  - Mantel correlogram: subdiagonal means of -as.matrix(dist(x)),
#    1 - vegdist(x, "bray") and 1 - vegdist(x, "jaccard", binary = TRUE);
#    the cosine spectrum and the Gaussian-smoothed scalogram written out.
suppressMessages(library(vegan))
vec <- function(name, v) {
  v[is.na(v)] <- NaN
  cat(sprintf("const std::vector<double> %s = {%s};\n", name,
              paste(ifelse(is.nan(v), "kNaN", sprintf("%.17g", v)), collapse = ", ")))
}
y <- c(2.3, 4.1, 3.7, 5.2, 4.8, 6.9, 5.5, 7.4, 6.1, 8.8, 7.2, 9.6, 8.1)
n <- length(y); L <- n %/% 2
vec("kAutoComplete", sapply(0:(L - 1), function(k) cor(y[1:(n - k)], y[(1 + k):n])))
ym <- y; ym[c(4, 9)] <- NA
seg <- function(k) {
  a <- ym[1:(n - k)]; b <- ym[(1 + k):n]
  m1 <- mean(a, na.rm = TRUE); m2 <- mean(b, na.rm = TRUE)
  s12 <- sum((a - m1) * (b - m2), na.rm = TRUE)
  s11 <- sum((a - m1)^2, na.rm = TRUE); s22 <- sum((b - m2)^2, na.rm = TRUE)
  s12 / sqrt(s11 * s22)
}
vec("kAutoMissing", sapply(0:(L - 1), seg))

y1 <- c(1.2, 3.4, 2.2, 5.1, 4.4, 6.0, 5.2, 7.7, 6.3, 8.1, 2.5)
y2 <- c(2.0, 1.1, 3.9, 2.8, 5.3, 4.1, NA, 5.9, 7.5, 6.6)
rn <- max(sum(!is.na(y1)), sum(!is.na(y2))) %/% 2
r <- c(); p <- c()
for (lag in -rn:rn) {
  t <- max(1, 1 + lag):min(length(y1), length(y2) + lag)
  x <- y1[t]; z <- y2[t - lag]; ok <- !is.na(x) & !is.na(z)
  ct <- cor.test(x[ok], z[ok])
  r <- c(r, unname(ct$estimate)); p <- c(p, ct$p.value)
}
cat(sprintf("constexpr int kCrossLags = %d;\n", rn))
vec("kCrossR", r)
vec("kCrossP", p)

subdiag <- function(s) { M <- nrow(s); sapply(0:(M %/% 2), function(k) mean(s[cbind((1 + k):M, 1:(M - k))])) }
spectrum <- function(r) {
  L <- length(r); c <- r - mean(r)
  sapply(0:(L - 2), function(k) abs(sum(c * cos(pi * k * (0:(L - 1)) / L)) / L))
}
scalo <- function(s) {
  M <- nrow(s); A <- matrix(NA, M, M); W <- matrix(NA, M, M)
  for (p in 1:M) for (q in seq_len(p - 1)) A[(p + q) %/% 2, p - q] <- s[p, q]
  for (d in 1:M) { h <- d / 4; e <- trunc(h)
    for (m in 1:M) if (!is.na(A[m, d])) {
      t <- (m - e):(m + e); t <- t[t >= 1 & t <= M]; t <- t[!is.na(A[t, d])]
      g <- exp(-((t - m) / h)^2); W[d, m] <- sum(g * A[t, d]) / sum(g) } }
  W
}
set.seed(85)
x <- matrix(round(runif(13 * 4, 0, 10)), 13, 4)
x[3, ] <- c(0, 2, 5, 1)
cat("const std::vector<std::vector<double>> kSamples = {\n")
for (i in 1:13) cat(sprintf("    {%s},\n", paste(x[i, ], collapse = ", ")))
cat("};\n")
vec("kMantelEuclid", subdiag(-as.matrix(dist(x))))
vec("kMantelBray", subdiag(1 - as.matrix(vegdist(x, "bray"))))
vec("kMantelJaccard", subdiag(1 - as.matrix(vegdist(x, "jaccard", binary = TRUE))))
for (M in c(12, 13)) {
  s <- -as.matrix(dist(x[1:M, ]))
  vec(sprintf("kSpectrum%d", M), spectrum(subdiag(s)))
  W <- scalo(s)
  cat(sprintf("const std::vector<std::vector<double>> kScalogram%d = {\n", M))
  for (d in 1:M) cat(sprintf("    {%s},\n", paste(ifelse(is.na(W[d, ]), "kMissing", sprintf("%.17g", W[d, ])), collapse = ", ")))
  cat("};\n")
}
