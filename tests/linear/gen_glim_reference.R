# Reference values of the generalized linear model (tests/linear/glim_test.cpp).
#   Rscript tests/linear/gen_glim_reference.R
# The combinations R's own families refuse are fitted as quasi families with
# the same variance function: "constant" for Normal, "mu^2" for Gamma and
# "mu" for Poisson (dispersion 1, as for the Poisson family). The dispersion
# is the Pearson statistic over N - 2 (summary.glm's), 1 for Binomial and
# Poisson; G = (D0 - D) / dispersion against the intercept-only model with
# its chi-square p on 1 df, which is what anova(glm0, fit, test = "Chisq")
# computes; the log likelihood is -D / (2 dispersion).
x10 <- 1:10
# 30 ordinary points on a curve exp(1.2 + 0.08 x) with noise.
x30 <- c(1.47, 2.19, 2.57, 4.08, 5.07, 5.95, 7.51, 8.34, 8.87, 10.14, 11.27, 12.34, 12.8, 14.55, 14.86,
         15.65, 16.42, 18.29, 19.48, 19.92, 20.84, 21.55, 23.19, 24.05, 24.63, 26.66, 26.62, 28.31, 29.47, 30.48)
y30 <- c(1.65, 5.22, 3.73, 4.26, 6.03, 5.07, 8.56, 5.81, 9.36, 7.82, 7.84, 7.44, 8.17, 10.97, 8.47, 12.35,
         13.24, 14.71, 18.26, 17.27, 20.53, 20.68, 18.02, 21.84, 21.92, 27.52, 28.4, 31.92, 35.55, 36.65)
yn <- c(2.1, 3.9, 6.2, 7.8, 10.1, 12.2, 13.8, 16.1, 18.2, 19.9)
yp <- c(0.05, 0.1, 0.12, 0.3, 0.35, 0.6, 0.55, 0.8, 0.85, 0.93)
yb <- c(0, 0.1, 0.1, 0.3, 0.4, 0.6, 0.5, 0.8, 0.9, 1)
yc <- c(1, 0, 2, 3, 3, 5, 6, 8, 11, 14)
yc2 <- c(2, 1, 3, 4, 3, 6, 7, 8, 11, 13)
yr <- c(2.2, 2.3, 2.7, 2.9, 3.4, 3.8, 4.6, 5.5, 7.2, 9.9)
cases <- list(
  list("yn", 0, 0, gaussian("identity"), NULL, FALSE),
  list("yn", 0, 2, gaussian("log"), NULL, FALSE),
  list("yr", 0, 1, gaussian("inverse"), c(0.5, -0.04), FALSE),
  list("yp", 0, 3, quasi(link = "logit", variance = "constant"), NULL, FALSE),
  list("yn", 1, 1, Gamma("inverse"), NULL, FALSE),
  list("yn", 1, 0, Gamma("identity"), NULL, FALSE),
  list("yn", 1, 2, Gamma("log"), NULL, FALSE),
  list("yp", 1, 3, quasi(link = "logit", variance = "mu^2"), NULL, FALSE),
  list("yb", 2, 3, binomial("logit"), NULL, FALSE),
  list("yc", 3, 2, poisson("log"), NULL, FALSE),
  list("yc2", 3, 0, poisson("identity"), NULL, FALSE),
  list("yc2", 3, 1, quasi(link = "inverse", variance = "mu"), c(0.5, -0.04), TRUE),
  list("yp", 3, 3, quasi(link = "logit", variance = "mu"), NULL, FALSE),
  list("y30", 0, 2, gaussian("log"), NULL, FALSE))
for (cs in cases) {
  y <- get(cs[[1]])
  x <- if (cs[[1]] == "y30") x30 else x10
  fam <- cs[[4]]
  fixed <- cs[[2]] >= 2
  f <- suppressWarnings(glm(y ~ x, family = fam, start = cs[[5]],
                            control = glm.control(epsilon = 1e-14, maxit = 200)))
  f0 <- suppressWarnings(glm(y ~ 1, family = fam,
                             start = if (is.null(cs[[5]])) NULL else mean(1 / y),
                             control = glm.control(epsilon = 1e-14, maxit = 200)))
  phi <- if (fixed) 1 else sum(residuals(f, "pearson")^2) / f$df.residual
  se <- sqrt(diag(summary(f, dispersion = phi)$cov.scaled))
  G <- (deviance(f0) - deviance(f)) / phi
  cat(sprintf("{&%s, &%s, %d, %d, %.17g, %.17g, %.17g, %.17g, %.17g, %.17g, %.17g, %.17g, %.17g},\n",
      if (cs[[1]] == "y30") "kX30" else "kX", cs[[1]], cs[[2]], cs[[3]], coef(f)[2], coef(f)[1], se[2], se[1], phi,
      deviance(f), -0.5 * deviance(f) / phi, G, pchisq(G, 1, lower.tail = FALSE)))
}
# Counts near the largest double (Poisson y is not rescaled): the
# coefficients and G in units of 2^600, and the chi-square tail of G.
yh <- yc2 * 2^600
x <- x10
f <- suppressWarnings(glm(yh ~ x, family = poisson("identity"),
                          control = glm.control(epsilon = 1e-14, maxit = 200)))
f0 <- glm(yh ~ 1, family = poisson("identity"))
G <- deviance(f0) - deviance(f)
cat(sprintf("counts * 2^600: %.17g %.17g G %.17g p %g\n", coef(f)[1] / 2^600,
    coef(f)[2] / 2^600, G / 2^600, pchisq(G, 1, lower.tail = FALSE)))
