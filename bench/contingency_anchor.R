# The anchor of bench/contingency_bench.cpp: R's Monte Carlo p of the
# chi-square tests on the same tables (Rscript bench/contingency_anchor.R).
# With arguments, one table only, a number of times, for a comparison of
# whole runs with the fixed-count cases of the benchmark:
#   Rscript bench/contingency_anchor.R 4 5 20
tab <- function(r, c) {
  each <- 30000 %/% (r * c)
  t <- outer(1:r, 1:c, function(i, j) each + ((i + j) %% 3 - 1) * (each %/% 10))
  t[1, 1] <- t[1, 1] + 30000 - sum(t)
  t
}
set.seed(1)
args <- as.integer(commandArgs(TRUE))
if (length(args) == 3) {
  x <- tab(args[1], args[2])
  el <- system.time(for (k in seq_len(args[3])) chisq.test(x, simulate.p.value = TRUE, B = 9999))[["elapsed"]]
  cat(args[1:2], sum(x), el / args[3], "s a call\n")
  quit(save = "no")
}
for (d in list(c(4, 5), c(10, 10))) {
  x <- tab(d[1], d[2])
  cat(d, sum(x), system.time(chisq.test(x, simulate.p.value = TRUE, B = 9999))[["elapsed"]], "s\n")
}
o <- 3000 + ifelse(1:10 %% 2 == 0, 40, -40); e <- rep(3000, 10)
cat("goodness of fit", sum(o),
    system.time(chisq.test(o, p = e / sum(e), simulate.p.value = TRUE, B = 9999))[["elapsed"]], "s\n")
