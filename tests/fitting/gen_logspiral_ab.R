# The a and b of the fitted spirals of logspiral_reference.inc: the same data
# and R's Nelder-Mead centre (the definitions and draws of
# gen_logspiral_reference.R, run here up to its output), then the
# least-squares line of ln r (or r) on the unwrapped angle about that centre,
# lm(log(r) ~ th) or lm(r ~ th): a = exp(intercept) (or the intercept), b the
# slope. Used by logspiral_test.cpp for the fits at huge and tiny scales.
#   cd tests/fitting && Rscript gen_logspiral_ab.R
src <- readLines("gen_logspiral_reference.R")
eval(parse(text = src[1:(grep("^cat\\(", src)[1] - 1)]))
for (k in cases) {
  t <- seq(0, k$t1, length.out = k$n)
  r <- if (k$log) k$a * exp(k$b * t) else k$a + k$b * t
  x <- k$xc + r * cos(t) + rnorm(k$n, 0, k$sd)
  y <- k$yc + r * sin(t) + rnorm(k$n, 0, k$sd)
  o <- optim(startcentre(x, y), misfit, x = x, y = y, logarithmic = k$log, method = "Nelder-Mead",
             control = list(reltol = 1e-12, maxit = 5000))
  rr <- sqrt((x - o$par[1])^2 + (y - o$par[2])^2)
  th <- unwrap(atan2(y - o$par[2], x - o$par[1]))
  co <- if (k$log) coef(lm(log(rr) ~ th)) else coef(lm(rr ~ th))
  a <- if (k$log) exp(co[[1]]) else co[[1]]
  cat(sprintf("    {%.17g, %.17g}, // %s\n", a, co[[2]], k$name))
}
