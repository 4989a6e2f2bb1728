# Reference values for tests/scripting/scriptnumeric_test.cpp (base R only).
# Run: Rscript tests/scripting/gen_scriptnumeric_reference.R
# and paste what it prints into the test.
options(digits = 17)
show <- function(name, x) cat(name, "=", format(signif(as.vector(x), 17)), "\n")

# inv: solve(A)
A <- matrix(c(4, -2, 1,
              3, 6, -4,
              2, 1, 8), 3, byrow = TRUE)
show("solve(A) by rows", t(solve(A)))

# svd: svd(A, nv = ncol(A)), d decreasing, V compared up to the sign of each column
M <- matrix(c(1, 2, 3, 4, 5, 6), 3, byrow = TRUE)
s <- svd(M, nv = ncol(M)); show("svd(M)$d", s$d); show("svd(M)$v by rows", t(s$v))
N <- matrix(c(2, 0, 1, 1, 3, 2, 0, 1, 4, 5, 2, 1), 4, byrow = TRUE)
s <- svd(N, nv = ncol(N)); show("svd(N)$d", s$d); show("svd(N)$v by rows", t(s$v))
W <- matrix(c(1, 2, 3, 4, 5, 6), 2, byrow = TRUE)   # wider than tall: the third value is 0
s <- svd(W, nv = ncol(W)); show("svd(W)$d", s$d); show("svd(W)$v by rows", t(s$v))

# eig: eigen(S, symmetric = TRUE)
S <- matrix(c(4, 1, 2, 1, 3, 0.5, 2, 0.5, 5), 3, byrow = TRUE)
e <- eigen(S, symmetric = TRUE); show("eigen(S)$values", e$values); show("eigen(S)$vectors by rows", t(e$vectors))

# cov without missing values: cov(X)
X <- matrix(c(1, 2, 3.5,
              2, 1, 4,
              4, 5, 1,
              3, 3, 2,
              6, 2, 0), 5, byrow = TRUE)
show("cov(X) by rows", t(cov(X)))

# arrmult: A %*% M
show("A %*% M by rows", t(A %*% M))

# invnorm: qnorm(p)
p <- c(0.025, 0.3, 0.5, 0.9, 1e-6)
show("qnorm(p)", qnorm(p))

# invchi2: qchisq(p, df, lower.tail = FALSE) and the density there, which
# turns the library's tolerance on the tail probability into one on the value
pd <- rbind(c(0.05, 1), c(0.01, 5), c(0.5, 10), c(0.9, 2.5), c(0.05, 40), c(0.3, 100))
q <- qchisq(pd[, 1], pd[, 2], lower.tail = FALSE)
show("qchisq(p, df, lower.tail = FALSE)", q)
show("dchisq(q, df)", dchisq(q, pd[, 2]))
show("qchisq(1e-300, 1, lower.tail = FALSE)", qchisq(1e-300, 1, lower.tail = FALSE))

# linfit: lm(y ~ x) coefficients and standard errors
x <- c(1, 2, 3, 4, 5, 6); y <- c(2.1, 3.9, 6.2, 7.8, 10.1, 12.2)
cf <- summary(lm(y ~ x))$coefficients
show("lm slope, intercept, se slope, se intercept", c(cf[2, 1], cf[1, 1], cf[2, 2], cf[1, 2]))
x2 <- c(1, 2, 3, 5); y2 <- c(1, 3, 2, 6)   # the pair (4, 9) of the test left out as missing
cf <- summary(lm(y2 ~ x2))$coefficients
show("lm (missing left out) slope, intercept, se slope, se intercept", c(cf[2, 1], cf[1, 1], cf[2, 2], cf[1, 2]))
