# Reference values of the point events tests (pointevents_test.cpp), with R's
# own uniform generator: Rscript pointevents_reference.R
# Statistics as published for the Laplace test (Cox and Lewis 1966) and the
# M test of exponential waiting times: w the mean waiting time, T = span + w,
# M = sum(1 - d/w for d < w)/(n - 1), E_M = 1/e - 0.189/(n - 1),
# sd_M = 0.2427/sqrt(n - 1), Z = (M - E_M)/sd_M; U = (tbar - T/2)/(T sqrt(1/(12 n)))
# with the times measured from x_1 - w/2. Monte Carlo: n times u T, sorted,
# with the observed w; p = mean(|stat*| >= |stat|) over 10^6 replicates.
x <- sort(c(0.5, 1.1, 1.3, 2.9, 3.0, 3.2, 5.5, 7.9, 8.0, 8.1, 8.4, 11.2, 12.0, 12.1, 14.7))
n <- length(x); w <- (x[n] - x[1])/(n - 1); T <- x[n] - x[1] + w
mstat <- function(y) { d <- diff(y); sum(1 - d[d < w]/w)/(n - 1) }
ustat <- function(y) { tbar <- mean(y - y[1] + w/2); (tbar - T/2)/(T*sqrt(1/(12*n))) }
EM <- exp(-1) - 0.189/(n - 1); sM <- 0.2427/sqrt(n - 1)
Z <- (mstat(x) - EM)/sM; U <- ustat(x)
set.seed(84)
B <- 1e6
sims <- replicate(B, { y <- sort(runif(n)*T); c((mstat(y) - EM)/sM, ustat(y)) })
cat(sprintf("M %.10g Z %.10g pZ %.10g U %.10g pU %.10g\n", mstat(x), Z, 2*pnorm(-abs(Z)), U, 2*pnorm(-abs(U))))
cat(sprintf("pmcM %.6f pmcU %.6f\n", mean(abs(sims[1,]) >= abs(Z)*(1-1e-12)), mean(abs(sims[2,]) >= abs(U)*(1-1e-12))))
