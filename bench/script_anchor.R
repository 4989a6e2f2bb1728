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
