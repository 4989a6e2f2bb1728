# Reference values for tests/timeseries/sequencetests_test.cpp, written to
# sequencetests_reference.inc:
#   Rscript gen_sequencetests_reference.R > sequencetests_reference.inc
# R 4.2 with r-cran-multicool, r-cran-tseries and r-cran-markovchain from
# Debian 12. The N = 1e5 Kendall test takes about two minutes.
#
#  - autoassociation: the share of equal pairs at each lag over pairs of
#    known values; E from the state counts; X^2 with 0.5 subtracted from the
#    signed difference of each cell and pchisq(X2, 1, lower.tail = FALSE)
#    (chisq.test(correct = TRUE) takes 0.5 from |D| and differs);
#  - exact no-repetition counts: multicool::allPerm(initMC(x)) (every
#    distinct arrangement, missing values coded as one more state), rows with
#    a state next to itself dropped, and per lag the rows whose share is at
#    least the observed one (as f * go >= fo * g in integers);
#  - Mann-Kendall: S = sum(sign(outer(x, x, "-"))[lower.tri]) and, above 10
#    values, cor.test(x, seq_along(x), method = "kendall", exact = FALSE,
#    continuity = TRUE); the exact P(S >= i) from the Mahonian numbers
#    (inversion counts of permutations) for N = 4 .. 10;
#  - runs: tseries::runs.test(factor(s > 0)) on the series as it is, minus
#    its mean, and its differences;
#    and the Monte Carlo null written out: over all 2^n sequences of
#    independent positions, low with probability q = N1/n, the probability
#    that |R* - E| >= |R - E|;
#  - Markov chain: markovchain::createSequenceMatrix of each column on all
#    states, summed, states in numeric order; the chi-square and the 30
#    rounds of the embedded fit written out.
suppressMessages({library(multicool); library(tseries); library(markovchain)})
num <- function(v) ifelse(is.na(v), "kNaN", sprintf("%.17g", v))
vec <- function(name, v, type = "double")
  cat(sprintf("const std::vector<%s> %s = {%s};\n", type, name, paste(num(v), collapse = ", ")))
ivec <- function(name, v)
  cat(sprintf("const std::vector<int64_t> %s = {%s};\n", name, paste(sprintf("%.0f", v), collapse = ", ")))

# --- autoassociation ---------------------------------------------------------
lagcounts <- function(x, k) {
  n <- length(x); a <- x[1:(n - k)]; b <- x[(1 + k):n]
  ok <- !is.na(a) & !is.na(b)
  c(f = sum(a[ok] == b[ok]), g = sum(ok))
}
chisq_assoc <- function(x) {
  n <- length(x); cn <- n %/% 2
  v <- x[!is.na(x)]; N <- length(v); ns <- table(v)
  E <- (sum(ns^2) - N) / (N^2 - N)
  assoc <- p <- c()
  for (k in 0:(cn - 1)) {
    fg <- lagcounts(x, k); f <- fg[["f"]]; g <- fg[["g"]]
    if (g == 0) { assoc <- c(assoc, NA); p <- c(p, NA); next }
    D <- f - E * g
    X2 <- (D - 0.5)^2 / (E * g) + (D + 0.5)^2 / ((1 - E) * g)
    assoc <- c(assoc, f / g)
    p <- c(p, if (E > 0) pchisq(X2, 1, lower.tail = FALSE) else NA)
  }
  list(E = E, assoc = assoc, p = p)
}
exact_counts <- function(x) {
  n <- length(x); cn <- n %/% 2
  coded <- ifelse(is.na(x), -1, x)
  perms <- allPerm(initMC(coded))
  norep <- perms[apply(perms, 1, function(r) all(r[-1] != r[-n])), , drop = FALSE]
  obs <- sapply(0:(cn - 1), function(k) lagcounts(x, k))
  counts <- sapply(0:(cn - 1), function(k) {
    fo <- obs["f", k + 1]; go <- obs["g", k + 1]
    sum(apply(norep, 1, function(r) {
      r[r == -1] <- NA
      fg <- lagcounts(r, k)
      fg[["g"]] > 0 && fg[["f"]] * go >= fo * fg[["g"]]
    }))
  })
  list(total = nrow(norep), counts = counts)
}
assoc_case <- function(name, x) {
  cat(sprintf("// %s: %s\n", name, paste(ifelse(is.na(x), "?", x), collapse = " ")))
  vec(paste0(name, "Values"), x)
  ch <- chisq_assoc(x)
  vec(paste0(name, "Expected"), ch$E)
  vec(paste0(name, "Assoc"), ch$assoc)
  vec(paste0(name, "Chisq"), ch$p)
  if (length(x) <= 12) {
    ex <- exact_counts(x)
    ivec(paste0(name, "Total"), ex$total)
    ivec(paste0(name, "Atleast"), ex$counts)
  }
}
assoc_case("kAssocEight", c(1, 2, 3, 1, 2, 3, 1, 2))
assoc_case("kAssocTen", c(1, 2, 1, 3, 2, 1, 2, 3, 1, 2))
assoc_case("kAssocMissing", c(1, 2, NA, 1, 3, 2, 1, NA, 2, 3, 1, 2))
assoc_case("kAssocFourOfThree", c(1, 2, 3, 4, 1, 2, 4, 3, 2, 1, 3, 4))
assoc_case("kAssocRepeats", c(5, 5, 7, 9, 7, 5, 9, 9, 7, 5, 7))
assoc_case("kAssocLong", c(3, 1, 2, 2, 3, 1, 1, 2, 3, 3, 2, 1, 2, 3, 1, 3, 2, 1, 1, 2, 3, 2))

# --- Mann-Kendall -------------------------------------------------------------
S_of <- function(x) {
  x <- x[!is.na(x)]; n <- length(x)
  if (n <= 2000) { m <- sign(outer(x, x, "-")); return(sum(m[lower.tri(m)])) }
  # the same sum row by row, as the matrix would not fit in memory
  sum(vapply(1:(n - 1), function(i) sum(sign(x[(i + 1):n] - x[i])), 0))
}
mk_case <- function(name, x) {
  S <- S_of(x); v <- x[!is.na(x)]
  ct <- cor.test(v, seq_along(v), method = "kendall", exact = FALSE, continuity = TRUE)
  cat(sprintf("const Tmkref %s = {%.0f, %s, %s};\n", name, S, num(unname(ct$statistic)), num(ct$p.value)))
}
# the long series are written out by the same integer formula in the test
mkseries <- function(n) ((1:n)^2 * 31 + (1:n) * 17) %% 1009 + (1:n) %/% 50
mk_case("kMkTies", c(3, 5, 5, 2, 8, 8, 8, 6, 9, 4, 10, 12, 11, 11))
mk_case("kMkMissing", c(4.2, NA, 3.9, 5.1, 5.1, 6.3, 4.8, NA, 7.7, 6.6, 8.1, 7.9, 9.4))
mk_case("kMkFalling", c(20, 18, 19, 15, 16, 12, 14, 9, 11, 8, 7, 5, 6))
mk_case("kMk1024", mkseries(1024))
mk_case("kMk100000", mkseries(100000))
# P(S >= i), i = 0 .. 45, N = 4 .. 10: S = M - 2 inv, inv Mahonian
mahonian <- function(N) {
  d <- 1
  for (k in 2:N) d <- rowSums(sapply(0:(k - 1), function(s) c(rep(0, s), d, rep(0, k - 1 - s))))
  d
}
cat("const std::vector<std::vector<double>> kMkExact = {\n")
for (N in 4:10) {
  d <- mahonian(N); M <- N * (N - 1) / 2; S <- M - 2 * (0:M)
  cat(sprintf("    {%s},\n", paste(num(sapply(0:45, function(i) sum(d[S >= i]) / factorial(N))), collapse = ", ")))
}
cat("};\n")

# --- runs test -----------------------------------------------------------------
runs_case <- function(name, s) {
  f <- factor(s > 0); rt <- runs.test(f)
  n1 <- sum(!(s > 0)); n2 <- sum(s > 0); n <- length(s)
  R <- 1 + sum(f[-1] != f[-n]); E <- 1 + 2 * n1 * n2 / n; q <- n1 / n
  seqs <- as.matrix(expand.grid(rep(list(0:1), n)))
  Rs <- 1 + rowSums(seqs[, -1, drop = FALSE] != seqs[, -n, drop = FALSE])
  lows <- rowSums(seqs)
  pmc <- sum((q^lows * (1 - q)^(n - lows))[abs(Rs - E) >= abs(R - E) * (1 - 1e-12)])
  cat(sprintf("const Trunsref %s = {%d, %d, %d, %s, %s, %s, %s};\n", name, n1, n2, R,
              num(E), num(unname(rt$statistic)), num(rt$p.value), num(pmc)))
}
y <- c(2.3, 4.1, 3.7, 5.2, 4.8, 6.9, 5.5, 5.5, 7.4, 6.1, 8.8, 7.2)
vec("kRunsSeries", y)
runs_case("kRunsNone", y - 5)
runs_case("kRunsMean", y - mean(y))
runs_case("kRunsDiff", diff(y))
runs_case("kRunsAlternating", c(0, 1, 0, 1, 0, 1, 0, 1, 0, 1))

# --- Markov chain ----------------------------------------------------------------
markov_case <- function(name, cols) {
  states <- sort(unique(unlist(cols)))
  st <- as.character(states)
  m <- Reduce(`+`, lapply(cols, function(v)
    createSequenceMatrix(as.character(v[!is.na(v)]), possibleStates = st)[st, st]))
  R <- rowSums(m); N <- sum(m); s <- length(states)
  ef <- outer(R, R) / N
  chi <- sum((m - ef)^2 / ef); df <- (s - 1)^2
  e <- m; diag(e) <- 1000
  for (it in 1:30) { r <- rowSums(e); T <- sum(e); diag(e) <- T * (r / T)^2 }
  ee <- outer(r / T, r / T) * T; diag(ee) <- 0
  ep <- outer(r / T, r / T); diag(ep) <- 0; ep <- ep / rowSums(ep)
  off <- row(m) != col(m)
  chie <- sum(((m - ee)^2 / ee)[off]); dfe <- df - s
  cat(sprintf("// %s\n", name))
  vec(paste0(name, "States"), states)
  vec(paste0(name, "Counts"), as.vector(t(m)))
  vec(paste0(name, "ExpFreqEmbedded"), as.vector(t(ee)))
  vec(paste0(name, "ExpProbEmbedded"), as.vector(t(ep)))
  cat(sprintf("const Tmarkovref %sTest = {%s, %d, %s, %s, %d, %s};\n", name, num(chi), df,
              num(if (df > 0) pchisq(chi, df, lower.tail = FALSE) else NA), num(chie), dfe,
              num(if (dfe > 0) pchisq(chie, dfe, lower.tail = FALSE) else NA)))
}
markov_case("kMarkovStrata", list(c(1, 2, 3, 1, 3, 2, 1, 2, 4, 3, 1, 4, 2, 1, 3, 4, 1, 2, 3, 2, 4, 1, 3, 1),
                                  c(2, 4, 3, 2, 1, 3, NA, 4, 1, 2, 4, 3, 1, 2, 3, 4, 2)))
markov_case("kMarkovRepeats", list(c(0.5, 2, 2, 10, 0.5, 0.5, 10, 2, 0.5, 10, 10, 2, 0.5, 2, 10, 0.5)))
