# Reference values of the survival analysis (tests/anova/survival_test.cpp).
# Run: Rscript tests/anova/gen_survival_reference.R
# Curves: survfit(Surv(t, s) ~ g); log rank: survdiff(Surv(t, s) ~ g)$chisq;
# Gehan-Breslow (weights R) and Tarone-Ware (weights sqrt(R)) by the sums
# below over the risk sets (survdiff(rho = 1) is the Peto-Peto test, not these).
# An observation with a code other than 0 and 1 stays at risk to the end: it
# enters R as censored after every event time.
options(digits = 10)
suppressMessages(library(survival))
weighted <- function(t, s, g) {
  ev <- sort(unique(t[s == 1]))
  out <- c()
  for (w in list(function(R) 1, function(R) R, function(R) sqrt(R))) {
    U <- 0; V <- 0
    for (u in ev) {
      R1 <- sum(t[g == 1] >= u); R2 <- sum(t[g == 2] >= u); R <- R1 + R2
      D1 <- sum(t[g == 1] == u & s[g == 1] == 1); D2 <- sum(t[g == 2] == u & s[g == 2] == 1); D <- D1 + D2
      U <- U + w(R) * (D2 - D * R2 / R)
      if (R >= 2) V <- V + w(R)^2 * R1 * R2 * D * (R - D) / (R^2 * (R - 1))
    }
    out <- c(out, U^2 / V, pchisq(U^2 / V, 1, lower.tail = FALSE))
  }
  out
}
show <- function(name, t1, s1, t2, s2) {
  other <- function(t, s) { big <- max(c(t1, t2)) + 1; t[s != 0 & s != 1] <- big; s[s != 0 & s != 1] <- 0; list(t = t, s = s) }
  a <- other(t1, s1); b <- other(t2, s2)
  t <- c(a$t, b$t); s <- c(a$s, b$s); g <- c(rep(1, length(t1)), rep(2, length(t2)))
  f <- survfit(Surv(t, s) ~ g)
  sm <- summary(f)
  cat(name, "\n")
  print(data.frame(strata = sm$strata, time = sm$time, surv = sm$surv))
  cat("logrank", survdiff(Surv(t, s) ~ g)$chisq, "\n")
  cat("LR, p, GB, p, TW, p:", weighted(t, s, g), "\n")
}
show("worked", c(1, 2, 3, 4), c(1, 1, 0, 1), c(2, 3, 5, 6), c(1, 1, 1, 0))
show("worked, early censoring", c(1, 2, 3, 4, 0.5), c(1, 1, 0, 1, 0), c(2, 3, 5, 6), c(1, 1, 1, 0))
show("ties", c(1, 1, 2, 2, 2, 3, 5, 7), c(1, 1, 1, 0, 1, 0, 1, 1), c(2, 2, 4, 4, 6, 8, 9), c(1, 0, 1, 1, 0, 1, 0))
show("other codes", c(1, 2, 3, 4, 5), c(1, 2, 1, 0, 1), c(1.5, 2.5, 3, 6), c(1, 1, 7, 1))
show("event at time 0", c(0, 1, 2, 3), c(1, 1, 0, 1), c(0, 2, 4), c(0, 1, 1))
