# Reference values of the 2D landmark common allometric component window's
# fixture (land2dcac_gui_test.cpp), from the published construction
# (Mitteroecker et al. 2004, J. Hum. Evol. 46:679): the coordinates centred
# within their groups, the CAC the unit vector of their covariances with
# size, the residual shape components the principal components of what is
# left. Run: Rscript gen_land2dcac_reference.R
size <- c(41.7, 27.5, 20.8, 19.7, 23.8, 37, 26.2, 41.3, 22, 29, 22.1, 23.6)
X <- matrix(c(
  15.73, 0.54, 0.82, 16.57, -5.90, 1.92, -8.57, -2.56, -0.49, -15.90,
  14.91, 1.39, -0.06, 15.45, -5.73, 1.65, -9.15, -2.77, 0.35, -15.56,
  14.31, 1.57, -0.51, 14.59, -5.70, 2.00, -9.88, -2.63, 0.60, -15.57,
  14.72, 0.54, 0.69, 14.79, -6.56, 2.33, -8.54, -3.25, 0.31, -14.54,
  14.70, 1.22, 0.24, 15.21, -5.97, 1.81, -9.21, -2.92, 0.22, -15.35,
  15.53, 1.06, 0.06, 16.23, -5.91, 1.77, -8.87, -2.61, -0.15, -16.04,
  15.05, 1.23, -0.65, 15.30, -5.85, 1.85, -9.41, -2.66, 0.41, -15.64,
  15.78, 1.38, -0.69, 16.29, -5.90, 1.44, -9.49, -2.49, 0.00, -16.30,
  15.12, 0.42, 0.93, 15.64, -6.78, 2.44, -8.46, -3.47, -0.20, -14.41,
  15.28, 2.45, -1.41, 15.24, -5.18, 1.61, -10.50, -2.14, 0.58, -16.19,
  14.96, 2.07, -0.88, 14.64, -5.26, 2.04, -10.25, -2.51, 1.04, -15.64,
  14.93, 1.07, 0.20, 15.63, -6.09, 2.17, -9.05, -3.18, 0.31, -14.93),
  nrow = 12, byrow = TRUE)
g <- factor(rep(c("A", "B"), each = 6))

cac <- function(X, s, g) {
  W <- X - apply(X, 2, function(x) ave(x, g))      # centred within groups
  a <- drop(crossprod(W, s)); a <- a / sqrt(sum(a^2))
  R <- W - (W %*% a) %*% t(a)
  p <- prcomp(R)                                   # centred, divisor M - 1
  V <- sweep(p$rotation, 2, ifelse(colSums(p$rotation) < 0, -1, 1), "*")
  C <- sweep(X, 2, colMeans(X))                    # scores: grand-centred
  sw <- s - ave(s, g)                              # size centred within groups, as the shape
  f <- fitted(lm(W ~ sw))                          # the share the pooled within-group regression fits
  list(d = p$sdev^2, a = a, V = V, cac = drop(C %*% a), rsc = C %*% V,
       r2 = sum(sweep(f, 2, colMeans(f))^2) / sum(W^2), mean = colMeans(X))
}
show <- function(name, x) cat(name, "=", paste(sprintf("%.15g", x), collapse = ", "), "\n")
r <- cac(X, log(size), g)
K <- ncol(X) - 3 - 1                               # residual components listed
show("eigenvalues", r$d[1:K]); show("percents", 100 * r$d[1:K] / sum(r$d[1:K]))
show("r2", r$r2); show("cac", r$a); show("rsc1", r$V[, 1])
show("cacscores", r$cac); show("rsc1scores", r$rsc[, 1]); show("rsc2scores", r$rsc[, 2])
show("meanshape", r$mean); show("alongcac", r$mean + r$a)
u <- cac(X, size, g)
show("r2 unlogged", u$r2); show("eigenvalues unlogged", u$d[1:2])
