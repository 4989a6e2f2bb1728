# The anchor of script_bench.cpp: the same two loops in R, byte-compiled and
# with the compiler off:
#   Rscript bench/script_anchor.R
library(compiler)
updates <- function() {
  a <- numeric(1000)
  for (i in 1:1000000) {
    k <- (i %% 1000) + 1
    a[k] <- a[k] + i
  }
  a
}
fill <- function() {
  m <- matrix(0, 1000, 1000)
  for (i in 1:1000) for (j in 1:1000) m[i, j] <- i + j
  m
}
time3 <- function(f) min(sapply(1:3, function(r) system.time(f())[["elapsed"]]))
u <- cmpfun(updates); f <- cmpfun(fill)
cat(sprintf("byte-compiled: updates %.3f s, fill %.3f s\n", time3(u), time3(f)))
invisible(enableJIT(0))
updates2 <- eval(parse(text = deparse(updates))); fill2 <- eval(parse(text = deparse(fill)))
cat(sprintf("interpreted:   updates %.3f s, fill %.3f s\n", time3(updates2), time3(fill2)))

# inv and svd of the benchmark's matrices, a[i, j] = sin(1.37 i j)
# (plus 300 on the diagonal of the one inverted):
# solve(A) and svd(A, nv = ncol(A)), then without U (nu = 0)
mk <- function(m, n, diagonal) {
  a <- outer(1:m, 1:n, function(i, j) sin(1.37 * i * j))
  a + diagonal * (row(a) == col(a))
}
A <- mk(300, 300, 300); S <- mk(1000, 200, 0)
cat(sprintf("solve 300 x 300: %.4f s\n", time3(function() solve(A))))
cat(sprintf("svd 1000 x 200: %.4f s, without U %.4f s\n",
            time3(function() svd(S, nv = ncol(S))), time3(function() svd(S, nu = 0, nv = ncol(S)))))

# spreadsheet_set down a column below the sheet's end, 10^6 cells: a vector
# grown one element at a time by its index (the fair equivalent: the sheet's
# column is grown cell by cell, and a number written as a text is kept as its
# number), then the same with texts, and preallocated
n <- 1e6
grown <- cmpfun(function() { v <- numeric(0); for (i in 1:n) v[i] <- i; v })
prenum <- cmpfun(function() { v <- numeric(n); for (i in 1:n) v[i] <- i; v })
growntext <- cmpfun(function() { v <- character(0); for (i in 1:n) v[i] <- as.character(i); v })
pretext <- cmpfun(function() { v <- character(n); for (i in 1:n) v[i] <- as.character(i); v })
cat(sprintf("column of 1e6: grown numbers %.3f s, preallocated %.3f s; grown texts %.3f s, preallocated %.3f s\n",
            time3(grown), time3(prenum), time3(growntext), time3(pretext)))

# Summing 1..10^7 in a loop (BM_ScriptSum), byte-compiled, elapsed and CPU
sumloop <- cmpfun(function() { s <- 0; for (i in 1:10000000) s <- s + i; s })
timecpu <- function(f) { r <- sapply(1:3, function(k) system.time(f())); c(min(r["elapsed", ]), min(r["user.self", ] + r["sys.self", ])) }
t <- timecpu(sumloop)
cat(sprintf("sum 1..1e7: %.3f s elapsed, %.3f s CPU\n", t[1], t[2]))

# Every character of a string of n 'e' or n 'é' taken one at a time
# (BM_ScriptStringCharacters): substr(s, i, i) as a script's s[i] or
# Copy(s, i, 1) reads, and the character vector of strsplit indexed, the
# constant-time reading; then a string built a character at a time, by
# paste0 (a copy each time) and by a growing character vector
for (ch in c("e", "\u00e9")) for (n in c(16384, 65536, 131072)) {
  s <- strrep(ch, n)
  bysubstr <- cmpfun(function() { for (i in 1:n) c <- substr(s, i, i); c })
  byvector <- cmpfun(function() { v <- strsplit(s, "")[[1]]; for (i in 1:n) c <- v[i]; c })
  bypaste <- cmpfun(function() { t <- ""; for (i in 1:n) t <- paste0(t, ch); t })
  grown <- cmpfun(function() { v <- character(0); for (i in 1:n) v[i] <- ch; paste(v, collapse = "") })
  # substr counts from the start of a UTF-8 string: quadratic, 1.2 s CPU
  # for 16384 'é', 80 s at 131072
  a <- if (ch == "e" || n <= 16384) timecpu(bysubstr) else c(NA, NA)
  b <- timecpu(byvector); g <- timecpu(grown)
  p <- if (n <= 16384) timecpu(bypaste) else c(NA, NA)   # quadratic: 40 s at 131072
  cat(sprintf("'%s' x %6d: substr %.4f/%.4f s, vector %.4f/%.4f s, paste0 %.4f/%.4f s, grown vector %.4f/%.4f s (elapsed/CPU)\n",
              ch, n, a[1], a[2], b[1], b[2], p[1], p[2], g[1], g[2]))
}

# A string changed where it lives (BM_ScriptStringInPlace): every character
# of n 'e' replaced, by the linear-time way R has (a character vector's
# elements, v[i] <- "f") and by substr<- on the string (a copy each time);
# n appends of "x", by a character vector grown one element at a time and
# by paste0 onto the string (a copy each time)
for (n in c(16384, 32768, 65536, 131072)) {
  s <- strrep("e", n)
  byvector <- cmpfun(function() { v <- strsplit(s, "")[[1]]; for (i in 1:n) v[i] <- "f"; paste(v, collapse = "") })
  bysubstr <- cmpfun(function() { t <- s; for (i in 1:n) substr(t, i, i) <- "f"; t })
  b <- timecpu(byvector)
  a <- if (n <= 16384) timecpu(bysubstr) else c(NA, NA)   # quadratic: 15 s CPU at 32768
  cat(sprintf("replace %6d: vector %.4f/%.4f s, substr<- %.4f/%.4f s (elapsed/CPU)\n", n, b[1], b[2], a[1], a[2]))
}
for (n in c(100000, 300000, 1000000)) {
  grown <- cmpfun(function() { v <- character(0); for (i in 1:n) v[i] <- "x"; paste(v, collapse = "") })
  bypaste <- cmpfun(function() { t <- ""; for (i in 1:n) t <- paste0(t, "x"); t })
  g <- timecpu(grown)
  p <- if (n <= 100000) timecpu(bypaste) else c(NA, NA)   # quadratic
  cat(sprintf("append %7d: grown vector %.4f/%.4f s, paste0 %.4f/%.4f s (elapsed/CPU)\n", n, g[1], g[2], p[1], p[2]))
}
