# Reference values for efacoeff_gui_test.cpp, written out from the published
# formulas (Kuhl F.P. & Giardina C.R. 1982, Elliptic Fourier features of a
# closed contour, Computer Graphics and Image Processing 18: 236-258) in base R:
#   Rscript tests/morphometrics/gen_efacoeff_reference.R
# (R 4.x, no package.) Prints the fixture's outlines (rounded to two decimals,
# as the test lays them on the sheet) and, for the outlines as printed:
# - harmonics 1, 2 and 30 divided by the size (the semi-major axis of the
#   first harmonic's ellipse), and the size;
# - harmonics 1 and 2 normalised for size, rotation and start point (the
#   phase theta of the semi-major axis and the rotation psi of it,
#   psi = atan2 so that the first harmonic's axis points along +x);
# - the constant terms of each outline: the mean of x (and y) along the
#   outline, taken relative to the mean of the points, divided by the size
#   (and turned by -psi with the rotation on).
options(digits = 17)

fmt <- function(x) paste(trimws(formatC(as.vector(x), digits = 17, format = "g")), collapse = ", ")

# Three outlines of twelve points: a noisy ellipse, each a little different.
phi <- 2 * pi * (0:11) / 12
outline <- function(r) {
    x <- (3 + 0.3 * r) * cos(phi) + 0.4 * cos(2 * phi) + 0.1 * r * sin(3 * phi) + r
    y <- 2 * sin(phi) + 0.3 * sin(2 * phi + r) - r
    round(c(rbind(x, y)), 2)
}
X <- t(sapply(1:3, outline))

harmonics <- function(row, H) {
    n <- length(row) / 2
    x <- row[seq(1, 2 * n, 2)]
    y <- row[seq(2, 2 * n, 2)]
    dx <- c(diff(x), x[1] - x[n])
    dy <- c(diff(y), y[1] - y[n])
    dt <- sqrt(dx^2 + dy^2)
    t <- cumsum(dt)
    T <- t[n]
    tp <- c(0, t[-n])
    co <- matrix(0, H, 4)
    for (k in 1:H) {
        f <- T / (2 * k^2 * pi^2)
        dc <- cos(2 * k * pi * t / T) - cos(2 * k * pi * tp / T)
        ds <- sin(2 * k * pi * t / T) - sin(2 * k * pi * tp / T)
        co[k, ] <- f * c(sum(dx / dt * dc), sum(dx / dt * ds), sum(dy / dt * dc), sum(dy / dt * ds))
    }
    # Mean of the outline's coordinates along its length, relative to the
    # mean of the points.
    mx <- sum(dt * (x + dx / 2)) / T - mean(x)
    my <- sum(dt * (y + dy / 2)) / T - mean(y)
    list(co = co, A0 = mx, C0 = my)
}

normalised <- function(h, rotate) {
    co <- h$co
    a <- co[1, 1]; b <- co[1, 2]; c <- co[1, 3]; d <- co[1, 4]
    theta <- 0.5 * atan2(2 * (a * b + c * d), a^2 + c^2 - b^2 - d^2)
    astar <- a * cos(theta) + b * sin(theta)
    cstar <- c * cos(theta) + d * sin(theta)
    E <- sqrt(astar^2 + cstar^2)
    psi <- atan2(cstar, astar)
    A0 <- h$A0; C0 <- h$C0
    if (rotate) {
        R <- matrix(c(cos(psi), -sin(psi), sin(psi), cos(psi)), 2)
        for (k in 1:nrow(co)) {
            S <- matrix(c(cos(k * theta), sin(k * theta), -sin(k * theta), cos(k * theta)), 2)
            co[k, ] <- as.vector(t(R %*% matrix(co[k, ], 2, byrow = TRUE) %*% S))
        }
        a0 <- R %*% c(A0, C0)
        A0 <- a0[1]; C0 <- a0[2]
    }
    list(co = co / E, E = E, A0 = A0 / E, C0 = C0 / E)
}

cat("// outlines\n")
for (r in 1:3) cat("{", fmt(X[r, ]), "},\n")
for (r in 1:3) {
    n <- normalised(harmonics(X[r, ], 30), FALSE)
    cat("// row", r, "size\n", fmt(n$E), "\n")
    cat("// row", r, "harmonics 1, 2, 30 (a b c d) divided by the size\n", fmt(t(n$co[c(1, 2, 30), ])), "\n")
}
for (r in 1:3) {
    n <- normalised(harmonics(X[r, ], 30), FALSE)
    cat("// row", r, "A0, C0 divided by the size\n", fmt(c(n$A0, n$C0)), "\n")
}
for (r in 1:3) {
    n <- normalised(harmonics(X[r, ], 30), TRUE)
    cat("// row", r, "harmonics 1, 2 normalised for size, rotation and start\n", fmt(t(n$co[1:2, ])), "\n")
}
n <- normalised(harmonics(X[3, ], 30), TRUE)
cat("// row 3 A0, C0 normalised\n", fmt(c(n$A0, n$C0)), "\n")
