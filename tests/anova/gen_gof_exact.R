# The exact p of the goodness-of-fit chi-square for observed 5, 2, 1 against
# shares 0.5, 0.3, 0.2: the multinomial probability of every table of 8 whose
# statistic reaches the observed one (relative slack 1e-12).
o <- c(5, 2, 1); p <- c(0.5, 0.3, 0.2); n <- sum(o); e <- n * p
x0 <- sum((o - e)^2 / e)
tot <- 0
for (a in 0:n) for (b in 0:(n - a)) {
  x <- c(a, b, n - a - b)
  if (sum((x - e)^2 / e) >= x0 * (1 - 1e-12)) tot <- tot + dmultinom(x, prob = p)
}
print(c(x0, tot), digits = 15)
print(qchisq(0.95, 3), digits = 15)
