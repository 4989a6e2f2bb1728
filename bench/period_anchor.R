# The anchor of BM_period_even (bench/period_bench.cpp): the periodogram of
# the evenly spaced series y_i = sin(0.9 i) + 0.4 sin(7.1 i^2), i = 1..n, at
# n = 10^4, 10^5 and 10^6, by R's spec.pgram (no taper, no detrending,
# padded to 8n as the Lomb periodogram's 8n frequencies) and by the squared
# modulus of fft() of the padded series; CPU and wall time per run.
#   Rscript bench/period_anchor.R
for (n in c(1e4, 1e5, 1e6)) {
  i <- 1:n
  y <- sin(0.9 * i) + 0.4 * sin(7.1 * i * i)
  y <- residuals(lm(y ~ i))
  t1 <- system.time(s <- spec.pgram(y, taper = 0, pad = 7, fast = FALSE, detrend = FALSE, plot = FALSE))
  t2 <- system.time(p <- Mod(fft(c(y, numeric(7 * n))))^2)
  cat(sprintf("n %d: spec.pgram %.3f s (CPU %.3f s), fft %.3f s (CPU %.3f s), %d frequencies\n", n,
              t1[["elapsed"]], t1[["user.self"]] + t1[["sys.self"]], t2[["elapsed"]], t2[["user.self"]] + t2[["sys.self"]],
              length(s$freq)))
}
