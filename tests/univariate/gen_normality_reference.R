# Reference values of the normality window's tests (normalitytests_test.cpp).
# Run: Rscript tests/univariate/gen_normality_reference.R
#   (needs r-cran-nortest and r-cran-tseries)
suppressMessages({library(nortest); library(tseries)})
p <- function(label, v) cat(label, ":", formatC(v, digits = 15, format = "g"), "\n")
x <- c(4.12, 5.87, 3.31, 6.02, 4.75, 5.13, 7.94, 4.48, 5.56, 3.97,
       6.63, 5.21, 4.89, 9.85, 5.34, 4.02, 6.21, 5.68, 4.33, 12.4)
n <- length(x)
sw <- shapiro.test(x); p("shapiro W, p", c(sw$statistic, sw$p.value))
ad <- ad.test(x); p("ad.test A, p", c(ad$statistic, ad$p.value))
li <- lillie.test(x); p("lillie.test D", li$statistic)
jb <- jarque.bera.test(x); p("jarque.bera.test JB, p", c(jb$statistic, jb$p.value))
# The Lilliefors p of the published polynomial (Molin and Abdi 1998).
L <- unname(li$statistic); g <- n + 1.3074818507879; cc <- 0.08861783849346
h <- (sqrt(g^2 - 4 * cc * (0.37872256037043 - 1 / L^2)) - g) / (2 * cc)
co <- c(-0.37782822932809, 1.67819837908004, -3.02959249450445, 2.80015798142101, -1.39874347510845,
        0.40466213484419, -0.06353440854207, 0.00287462087623, 0.0006965001311, -0.00011872227037,
        0.00000575586834)
p("Lilliefors polynomial p", sum(co * h^(0:10)))
# Monte Carlo tails by simulation: 20000 samples of n = 20.
set.seed(1)
jbf <- function(v) { m <- mean(v); d <- v - m; m2 <- mean(d^2)
  n / 6 * ((mean(d^3) / m2^1.5)^2 + (mean(d^4) / m2^2 - 3)^2 / 4) }
sims <- replicate(20000, { v <- rnorm(n); c(ad.test(v)$statistic, lillie.test(v)$statistic, jbf(v)) })
p("simulated P(A >= a), P(L >= l), P(JB >= jb)",
  c(mean(sims[1, ] >= ad$statistic), mean(sims[2, ] >= li$statistic), mean(sims[3, ] >= jb$statistic)))
