# Reference regressions for landlinreg_test.cpp, from R's stats package:
#   Rscript tests/morphometrics/gen_landlinreg_reference.R > tests/morphometrics/landlinreg_reference.inc
# (R 4.x; no package beyond stats.) Each fixture is one independent variable
# in column 1 and 2D landmark coordinates x1 y1 x2 y2 ... in the columns
# after it, one specimen per row. As in Zorv, a missing cell first takes the
# mean of its column's known values; everything below is computed on that
# filled matrix.
#
# Per coordinate: coef(summary(lm(y ~ x))) (slope, intercept and their
# standard errors) and cor.test(x, y) (r and its two-sided p). Overall, for
# f <- lm(Y ~ x) with Y all coordinates: R^2 = sum of the squared centred
# fitted values / sum of the squared centred Y, MSE = sum(resid(f)^2) /
# ((n - 2) m); and summary(manova(Y ~ x), test = "Wilks") for lambda, the
# approximate F, its degrees of freedom and p (only where n >= m + 2, as
# manova needs).
options(digits = 17)

fmt <- function(x) paste(trimws(formatC(as.vector(x), digits = 17, format = "g")), collapse = ", ")
fmtdata <- function(x) paste(ifelse(is.na(x), "MISSING", trimws(formatC(as.vector(x), digits = 15, format = "g"))), collapse = ", ")

fillmeans <- function(X) {
  for (j in seq_len(ncol(X))) X[is.na(X[, j]), j] <- mean(X[, j], na.rm = TRUE)
  X
}

reference <- function(name, X) {
  F <- fillmeans(X)
  n <- nrow(F); m <- ncol(F) - 1
  x <- F[, 1]; Y <- F[, -1, drop = FALSE]
  sl <- se_sl <- ic <- se_ic <- r <- p <- numeric(m)
  for (c in 1:m) {
    co <- coef(summary(lm(Y[, c] ~ x)))
    ic[c] <- co[1, 1]; se_ic[c] <- co[1, 2]; sl[c] <- co[2, 1]; se_sl[c] <- co[2, 2]
    ct <- cor.test(x, Y[, c])
    r[c] <- ct$estimate; p[c] <- ct$p.value
  }
  f <- lm(Y ~ x)
  R2 <- sum(scale(fitted(f), scale = FALSE)^2) / sum(scale(Y, scale = FALSE)^2)
  MSE <- sum(resid(f)^2) / ((n - 2) * m)
  manova_ok <- n >= m + 2
  st <- c(0, 0, 0, 0, 0)
  if (manova_ok) {
    s <- summary(manova(Y ~ x), test = "Wilks")$stats
    st <- s[1, c("Wilks", "approx F", "num Df", "den Df", "Pr(>F)")]
  }
  cat("    {\"", name, "\", ", n, ", ", m + 1, ",\n", sep = "")
  cat("     {", fmtdata(t(X)), "},\n", sep = "")
  cat("     {", fmt(sl), "},\n", sep = "")
  cat("     {", fmt(se_sl), "},\n", sep = "")
  cat("     {", fmt(ic), "},\n", sep = "")
  cat("     {", fmt(se_ic), "},\n", sep = "")
  cat("     {", fmt(r), "},\n", sep = "")
  cat("     {", fmt(p), "},\n", sep = "")
  cat("     ", fmt(R2), ", ", fmt(MSE), ", ", if (manova_ok) "true" else "false", ", {", fmt(st), "}},\n", sep = "")
}

# Ten specimens of three landmarks: a triangle that widens with size, plus
# scatter; one missing size and two missing coordinates.
tenthree <- matrix(c(
  10.2, 0.11, 0.05, 4.02, 0.13, 2.10, 3.05,
  11.5, 0.02, -0.07, 4.31, 0.02, 2.21, 3.38,
  12.1, -0.08, 0.12, 4.45, -0.06, 2.19, 3.41,
  NA, 0.05, 0.01, 4.70, 0.09, 2.42, 3.52,
  13.9, 0.14, -0.02, 4.88, 0.11, 2.35, NA,
  14.6, -0.03, 0.08, 5.10, -0.04, 2.61, 3.93,
  15.3, 0.07, -0.10, NA, 0.06, 2.58, 4.02,
  16.8, -0.12, 0.04, 5.62, 0.01, 2.83, 4.27,
  17.2, 0.01, 0.09, 5.71, -0.09, 2.88, 4.35,
  18.9, 0.09, -0.05, 6.15, 0.05, 3.04, 4.71), ncol = 7, byrow = TRUE)

# Seven specimens of two landmarks, the variable far from 0.
seventwo <- matrix(c(
  1001, 1.2, 3.4, 5.1, 0.7,
  1003, 1.5, 3.1, 5.6, 0.9,
  1004, 1.1, 3.9, 5.2, 1.4,
  1007, 1.9, 3.3, 6.3, 1.1,
  1008, 2.2, 3.0, NA, 1.6,
  1010, 2.0, 3.8, 6.9, 1.2,
  1012, 2.6, 3.5, 7.2, 1.9), ncol = 5, byrow = TRUE)

# Three specimens of one landmark: one residual degree of freedom per
# coordinate, too few cases for the MANOVA.
threeone <- matrix(c(
  1, 2.0, 5.5,
  2, 2.9, 5.1,
  4, 5.2, 4.6), ncol = 3, byrow = TRUE)

cat("// Written by gen_landlinreg_reference.R; do not edit.\n")
cat("const std::vector<Tlinregreference> linregreferences = {\n")
reference("tenthree", tenthree)
reference("seventwo", seventwo)
reference("threeone", threeone)
cat("};\n")
