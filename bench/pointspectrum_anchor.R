# Anchor of pointspectrum_bench.cpp: the point events spectrum of N = 1000
# events (the same times), 500 periods, wrapping correction on, vectorised
# over the periods; the data and 50 uniform simulations timed, the time for
# 1000 extrapolated. Rscript bench/pointspectrum_anchor.R
N <- 1000
i <- 1:N
x <- sort(20*i + 7*sin(2.3*i*i))
T <- x[N] - x[1]; d <- T/(N - 1)
P <- d + (1:500)*(T/3 - d)/500
stat <- function(s) {
  ph <- outer(s, P, function(s, P) (2*pi*s/P) %% (2*pi))
  cc <- trunc(T/P); w <- (T - cc*P)*2*pi/P
  m <- ifelse(sweep(ph, 2, w, "<"), matrix(cc/(cc + 1), N, 500, byrow = TRUE), 1)
  S <- colSums(m*sin(ph))/colSums(m); C <- colSums(m*cos(ph))/colSums(m)
  sqrt(S^2 + C^2)
}
t0 <- proc.time()[["elapsed"]]
R <- stat(x - x[1])
sims <- sapply(1:50, function(k) stat(runif(N)*T))
t1 <- proc.time()[["elapsed"]]
cat(sprintf("data + 50 simulations: %.2f s; 1000 extrapolated: %.1f s\n", t1 - t0, (t1 - t0)*1000/51))
