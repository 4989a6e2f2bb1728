# Anchor of bench/sequencetests_bench.cpp (Rscript bench/sequencetests_anchor.R,
# Debian r-cran-multicool): the Mann-Kendall test as
# cor.test(x, seq_along(x), method = "kendall", exact = FALSE, continuity = TRUE)
# on x_i = (31 i^2 + 17 i) mod 1009 + i div 50 for 20,000 and 100,000 values
# (the latter about two minutes), and the exact autoassociation counts of 12
# values in four states of three as multicool::allPerm(initMC(x)) filtered to
# the rows without a state next to itself, counted per lag in integers.
# Prints each time with its check figure.
suppressMessages(library(multicool))
mkseries <- function(n) ((1:n)^2 * 31 + (1:n) * 17) %% 1009 + (1:n) %/% 50
for (n in c(20000, 100000)) {
  x <- mkseries(n)
  t <- system.time(ct <- cor.test(x, seq_along(x), method = "kendall", exact = FALSE, continuity = TRUE))
  cat(sprintf("Mann-Kendall N = %d: %.2f s; z %.10f\n", n, t[["elapsed"]], ct$statistic))
}
lagcounts <- function(x, k) { n <- length(x); a <- x[1:(n - k)]; b <- x[(1 + k):n]; c(sum(a == b), n - k) }
fourstates <- function(each) {
  pattern <- c(1, 2, 3, 4, 1, 2, 4, 3, 2, 1, 3, 4); left <- rep(each, 4); v <- c(); k <- 0
  while (length(v) < 4 * each) {
    s <- pattern[k %% 12 + 1]; k <- k + 1
    if (left[s] > 0) { v <- c(v, s); left[s] <- left[s] - 1 }
  }
  v
}
x <- fourstates(3); n <- length(x); cn <- n %/% 2
t <- system.time({
  perms <- allPerm(initMC(x))
  norep <- perms[apply(perms, 1, function(r) all(r[-1] != r[-n])), , drop = FALSE]
  counts <- sapply(0:(cn - 1), function(k) {
    fo <- lagcounts(x, k)[1]
    sum(apply(norep, 1, function(r) lagcounts(r, k)[1] >= fo))
  })
})
cat(sprintf("Exact autoassociation, 12 values in four states of three: %.2f s; %d arrangements\n",
            t[["elapsed"]], nrow(norep)))
