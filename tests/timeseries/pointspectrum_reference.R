# Reference values of the point events spectrum (pointspectrum_test.cpp):
# Rscript pointspectrum_reference.R (r-cran-circular 0.4-95).
# Event times t (sorted), s = t - t_1, T = span, d = T/(N - 1), periods
# P_i = d + i (T/3 - d)/500. Without the wrapping correction R and the mean
# phase are circular::rho.circular and circular::mean.circular of the angles
# 2 pi s / P; the phase as a time is P/(2 pi) atan2(sin m, cos m) + t_1. With
# the correction each angle phi = (2 pi s / P) mod 2 pi weighs c/(c + 1) when
# phi < w, c = trunc(T/P), w = (T - c P) 2 pi / P, else 1, and R is the length
# of the weighted mean of (cos phi, sin phi).
suppressMessages(library(circular))
t <- sort(c(0.3, 2.2, 3.1, 5.0, 7.4, 8.1, 9.9, 12.6, 13.0, 15.2, 17.7, 18.4, 21.0, 23.3, 24.1, 26.5))
N <- length(t); s <- t - t[1]; T <- t[N] - t[1]; d <- T/(N - 1)
idx <- c(1, 37, 123, 250, 377, 499, 500)
for (i in idx) {
  P <- d + i*(T/3 - d)/500
  a <- circular(2*pi*s/P, units = "radians")
  rho <- rho.circular(a)
  m <- as.numeric(mean.circular(a))
  ph <- P/(2*pi)*atan2(sin(m), cos(m)) + t[1]
  cc <- trunc(T/P); w <- (T - cc*P)*2*pi/P
  phi <- (2*pi*s/P) %% (2*pi)
  wt <- ifelse(phi < w, cc/(cc + 1), 1)
  Rw <- sqrt((sum(wt*sin(phi))/sum(wt))^2 + (sum(wt*cos(phi))/sum(wt))^2)
  phw <- P/(2*pi)*atan2(sum(wt*sin(phi)), sum(wt*cos(phi))) + t[1]
  cat(sprintf("    {%d, %.17g, %.17g, %.17g, %.17g, %.17g},\n", i, P, rho, ph, Rw, phw))
}
