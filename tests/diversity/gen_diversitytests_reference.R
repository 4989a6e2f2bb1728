# Reference values for tests/diversity/diversitytests_test.cpp: the
# permutation test's p values from r2dtable, Hutcheson's t test written out,
# SHE from vegan's diversity of cumulative sums, and Hill numbers from
# vegan's renyi.
# Run: Rscript tests/diversity/gen_diversitytests_reference.R > tests/diversity/diversitytests_reference.inc
# (R 4.2, vegan 2.6-4). Prints C++ initialisers.
suppressMessages(library(vegan))
options(digits = 17)
f <- function(x) sprintf("%.17g", x)
vec <- function(x) paste0("{", paste(sapply(x, f), collapse = ", "), "}")

# Two samples of 12 taxa.
a <- c(25, 10, 8, 5, 3, 2, 2, 1, 1, 1, 0, 0)
b <- c(3, 2, 3, 4, 4, 5, 4, 7, 5, 5, 1, 6)
stats <- function(x) {
  N <- sum(x); p <- x[x > 0] / N; S <- length(p)
  H <- -sum(p * log(p)); D <- sum((x / N)^2)
  alpha <- if (S < N && S > 1) fisher.alpha(x[x > 0]) else 0
  c(S = S, D = D, H = H, E = exp(H) / S, simpr = 1 - D, menhin = S / sqrt(N), margalef = (S - 1) / log(N),
    J = H / log(S), alpha = alpha, berger = max(x) / N)
}
sa <- stats(a); sb <- stats(b)
cat("// Samples a and b; observed indices by formula, Fisher's alpha by vegan::fisher.alpha.\n")
cat(sprintf("const std::vector<double> kPermA = %s;\nconst std::vector<double> kPermB = %s;\n", vec(a), vec(b)))
cat(sprintf("const std::vector<double> kPermStatsA = %s;\nconst std::vector<double> kPermStatsB = %s;\n", vec(sa), vec(sb)))
# p values from 9999 tables of r2dtable with the same margins, the same
# statistics (Fisher's alpha by the same bisection as ours is too slow in R's
# fisher.alpha for 9999 x 2 calls, so by uniroot on S = a ln(1 + N/a)).
set.seed(81)
rows <- a + b > 0
tab <- cbind(a, b)[rows, ]
tabs <- r2dtable(9999, rowSums(tab), colSums(tab))
alphaof <- function(N, S) if (S >= N || S < 1) 0 else uniroot(function(q) q * log(1 + N / q) - S, c(1e-4, 1000), tol = 1e-10)$root
pstat <- function(x, Nobs) {
  N <- sum(x); p <- x[x > 0] / N; S <- length(p); H <- -sum(p * log(p)); D <- sum((x / N)^2)
  c(S = S, D = D, H = H, E = exp(H) / S, simpr = 1 - D, menhin = S / sqrt(Nobs), margalef = (S - 1) / log(Nobs),
    J = if (S > 1) H / log(S) else 0, alpha = alphaof(N, S), berger = max(x) / N)
}
obs <- sa - sb
obs["alpha"] <- alphaof(sum(a), sum(a > 0)) - alphaof(sum(b), sum(b > 0))
count <- rep(0, length(obs))
for (t in tabs) {
  d <- pstat(t[, 1], sum(a)) - pstat(t[, 2], sum(b))
  count <- count + (abs(d) >= abs(obs) - 1e-12 * abs(obs))
}
cat("// r2dtable(9999, rowSums, colSums), set.seed(81): p = (count + 1)/10000 per index.\n")
cat(sprintf("const std::vector<double> kPermP = %s;\n", vec((count + 1) / 10000)))

# Hutcheson's t test of H and the t test of D, written out; p = 2*pt(-abs(t), df).
hut <- function(x) {
  N <- sum(x); p <- x / N; xp <- x[x > 0]; S <- sum(p > 0)
  H <- -sum(p[p > 0] * log(p[p > 0]))
  vH <- (sum(xp * log(xp)^2) - sum(xp * log(xp))^2 / N) / N^2 + (S - 1) / (2 * N^2)
  D <- sum(p^2)
  vD <- (4 * N * (N - 1) * (N - 2) * sum(p^3) + 2 * N * (N - 1) * sum(p^2) - 2 * N * (N - 1) * (2 * N - 3) * sum(p^2)^2) / (N * (N - 1))^2
  c(N = N, H = H, vH = vH, D = D, vD = vD)
}
tt <- function(x, y, v) {
  hx <- hut(x); hy <- hut(y)
  t <- (hx[v[1]] - hy[v[1]]) / sqrt(hx[v[2]] + hy[v[2]])
  df <- (hx[v[2]] + hy[v[2]])^2 / (hx[v[2]]^2 / hx["N"] + hy[v[2]]^2 / hy["N"])
  c(t, df, 2 * pt(-abs(t), df))
}
cat("// Hutcheson: N, H, Var(H), D, Var(D) of a and b; t, df, p of H and of D.\n")
cat(sprintf("const std::vector<double> kHutA = %s;\nconst std::vector<double> kHutB = %s;\n", vec(hut(a)), vec(hut(b))))
cat(sprintf("const std::vector<double> kTH = %s;\nconst std::vector<double> kTD = %s;\n", vec(tt(a, b, c("H", "vH"))), vec(tt(a, b, c("D", "vD")))))

# SHE: H of the cumulative sums of three samples.
m <- cbind(a, b, c(0, 1, 0, 2, 9, 0, 3, 0, 1, 1, 4, 0))
cs <- t(apply(m, 1, cumsum))
cat("// SHE of a, b, c: vegan::diversity(t(cumsums), 'shannon'), N and S of the cumulative sums.\n")
cat(sprintf("const std::vector<double> kSheC = %s;\n", vec(m[, 3])))
cat(sprintf("const std::vector<double> kSheH = %s;\n", vec(diversity(t(cs), "shannon"))))
cat(sprintf("const std::vector<double> kSheN = %s;\n", vec(colSums(cs))))
cat(sprintf("const std::vector<double> kSheS = %s;\n", vec(colSums(cs > 0))))

# Hill numbers of a and b at orders (0:99)/25.
h <- renyi(t(cbind(a, b)), scales = (0:99) / 25, hill = TRUE)
cat("// vegan::renyi(t(cbind(a, b)), scales = (0:99)/25, hill = TRUE).\n")
cat(sprintf("const std::vector<double> kHillA = %s;\nconst std::vector<double> kHillB = %s;\n", vec(h[1, ]), vec(h[2, ])))
