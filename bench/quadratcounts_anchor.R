# Anchor of bench/quadratcounts_bench.cpp (Rscript bench/quadratcounts_anchor.R):
# the permutations of the quadrat-count test, 100 quadrats with a total of
# 10^5 points, as R users write them: tabulate(sample.int(n, S1, TRUE), n)
# per permutation and Morisita's index of the counts. 200 permutations are
# timed and scaled to 9999.
n <- 100; S1 <- 100000
mor <- function(x) n * (sum(x^2) - sum(x)) / (sum(x)^2 - sum(x))
set.seed(1)
t <- system.time(I <- replicate(200, mor(tabulate(sample.int(n, S1, TRUE), n))))
cat(sprintf("200 permutations: %.2f s elapsed, 9999 about %.1f s\n", t[["elapsed"]], t[["elapsed"]] * 9999 / 200))
