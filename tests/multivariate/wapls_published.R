# WA-PLS as published (ter Braak and Juggins 1993): weighted averaging
# regression and calibration of the residuals, scores centred and
# orthogonalised by weighted Gram-Schmidt, the regression by lm() with the
# sample totals as weights, taxon coefficients carried through the same
# transformations. Written independently of the C++ (centred scores, lm);
# sourced by gen_wapls_reference.R and bench/wapls_anchor.R.
wapls_fit <- function(Y, x, ncomp) {
  R <- rowSums(Y); C <- colSums(Y); keep <- C > 0
  Y <- Y[, keep, drop = FALSE]; C <- C[keep]
  res <- x - sum(R * x) / sum(R)
  S <- NULL; W <- NULL
  for (a in 1:ncomp) {
    u <- colSums(Y * res) / C
    r <- drop(Y %*% u) / R
    m <- sum(R * r) / sum(R)
    r <- r - m; w <- u - m
    for (b in seq_len(a - 1)) {
      h <- sum(R * r * S[, b]) / sum(R * S[, b]^2)
      r <- r - h * S[, b]; w <- w - h * W[, b]
    }
    S <- cbind(S, r); W <- cbind(W, w)
    fit <- lm(x ~ S, weights = R)
    res <- residuals(fit)
  }
  cf <- coef(fit)
  list(keep = keep, b = drop(cf[1] + W %*% cf[-1]), fitted = unname(fitted(fit)))
}
wapls_predict <- function(model, t) {
  t <- t[model$keep]
  sum(t * model$b) / sum(t)
}
