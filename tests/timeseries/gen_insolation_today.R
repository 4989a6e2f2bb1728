# The insolation of today's orbit (the built-in elements of t = 0) by the
# textbook route, for the window test: the Earth on its Kepler ellipse (the
# equation solved by Newton's method, not the series the program uses), the
# Sun's declination and the hour angle of sunset, and R's integrate() for the
# mean over one twelfth of the year (30 degrees of mean longitude).
# Run: Rscript gen_insolation_today.R   (R 4.2, base only)
S0 <- 1368
e <- 0.01670236225; eps <- 0.4090928042
pib <- 1.796256991 + pi # the Sun's longitude of perihelion, seen from the Earth

daily <- function(lambda, phi) {
  rho <- (1 - e^2) / (1 + e * cos(lambda - pib))
  delta <- asin(sin(eps) * sin(lambda))
  if (abs(phi) < pi / 2 - abs(delta)) {
    h0 <- acos(-tan(phi) * tan(delta))
    S0 / (pi * rho^2) * (h0 * sin(phi) * sin(delta) + cos(phi) * cos(delta) * sin(h0))
  } else if (phi * delta > 0) S0 * sin(phi) * sin(delta) / rho^2 else 0
}
# Mean and true longitude through the mean and eccentric anomalies.
meanlong <- function(lambda) {
  v <- lambda - pib
  E <- 2 * atan(sqrt((1 - e) / (1 + e)) * tan(v / 2))
  E - e * sin(E) + pib
}
truelong <- function(lm) {
  M <- lm - pib; E <- M
  for (k in 1:50) E <- E - (E - e * sin(E) - M) / (1 - e * cos(E))
  2 * atan(sqrt((1 + e) / (1 - e)) * tan(E / 2)) + pib
}
month <- function(m, phi) {
  a <- meanlong(0) + (m - 4) * pi / 6
  f <- Vectorize(function(lm) daily(truelong(lm), phi))
  integrate(f, a, a + pi / 6, rel.tol = 1e-12)$value / (pi / 6)
}
cat(sprintf("month 1 at 0 deg:  %.10g\n", month(1, 0)))        # 21. December - 20. January
cat(sprintf("true longitude 90 at 65 N: %.10g\n", daily(pi / 2, 65 * pi / 180)))
