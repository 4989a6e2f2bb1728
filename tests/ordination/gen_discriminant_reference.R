# Writes discriminant_reference.inc: MASS::lda on iris and on an unbalanced
# set with unassigned ("?") rows, for tests/ordination/discriminant_test.cpp.
#   Rscript tests/ordination/gen_discriminant_reference.R > tests/ordination/discriminant_reference.inc
# eigenvalues = svd^2 (G-1)/(N-G) (eigenvalues of W^-1 Bt); percent = svd^2/sum;
# CV = scaling (up to column sign); scores = predict(fit)$x (default prior,
# unassigned rows through newdata); CVvis = Sw %*% scaling; classified with
# equal priors; jackknifed = lda(..., prior = equal, CV = TRUE)$class.
library(MASS)
vec <- function(v) paste0("{", paste(sprintf("%.15g", v), collapse = ", "), "}")
mat <- function(m) paste0("{", paste(apply(m, 1, vec), collapse = ",\n  "), "}")
emit <- function(name, X, g, extra) {
  G <- nlevels(g); N <- nrow(X)
  fit <- lda(X, g)
  sc <- fit$scaling
  gi <- as.integer(g)
  Sw <- Reduce(`+`, lapply(seq_len(N), function(i) {
    d <- X[i, ] - fit$means[gi[i], ]; d %o% d })) / (N - G)
  feq <- lda(X, g, prior = rep(1 / G, G))
  cls <- as.integer(predict(feq)$class)
  jk <- as.integer(lda(X, g, prior = rep(1 / G, G), CV = TRUE)$class)
  all <- rbind(X, extra)
  allg <- c(gi, rep(0L, nrow(extra)))
  scores <- predict(fit, newdata = all)$x
  clsall <- if (nrow(extra) > 0) c(cls, as.integer(predict(feq, newdata = extra)$class)) else cls
  cat(sprintf("const Tldacase %s = {\n", name))
  cat(" ", mat(all), ",\n")
  cat(" ", vec(allg), ",\n")
  cat(" ", G, ",\n")
  cat(" ", vec(fit$svd^2 * (G - 1) / (N - G)), ",\n")
  cat(" ", vec(100 * fit$svd^2 / sum(fit$svd^2)), ",\n")
  cat(" ", mat(sc), ",\n")
  cat(" ", mat(scores), ",\n")
  cat(" ", mat(Sw %*% sc), ",\n")
  cat(" ", vec(clsall), ",\n")
  cat(" ", vec(c(jk, rep(0L, nrow(extra)))), "};\n\n")
}
cat("// Written by gen_discriminant_reference.R (MASS::lda); do not edit.\n\n")
emit("iris", as.matrix(iris[, 1:4]), iris$Species, matrix(nrow = 0, ncol = 4))
set.seed(7)
sizes <- c(5, 9, 14)
X <- do.call(rbind, lapply(1:3, function(k)
  round(cbind(rnorm(sizes[k], k), rnorm(sizes[k], 2 * (k %% 2)), rnorm(sizes[k], 0.5 * k)), 2)))
g <- factor(rep(1:3, sizes))
extra <- round(matrix(rnorm(6, 1), nrow = 2), 2)
emit("unbalanced", X, g, extra)
