# Anchor of bench/circular_bench.cpp (Rscript bench/circular_anchor.R): 5000
# bootstrap replicates of the circular mean of 10^4 angles, each resampling
# the angles and taking mean.circular (r-cran-circular), as R users write it;
# then the same with sines and cosines formed once, in plain R.
suppressMessages(library(circular))
set.seed(1)
n <- 10000
x <- circular(rvonmises(n, circular(1), 2))
t1 <- system.time(b1 <- replicate(5000, mean.circular(x[sample.int(n, n, replace = TRUE)])))
cat(sprintf("replicate(mean.circular): %.2f s elapsed\n", t1[["elapsed"]]))
s <- sin(as.numeric(x)); c <- cos(as.numeric(x))
t2 <- system.time(b2 <- replicate(5000, { i <- sample.int(n, n, replace = TRUE); atan2(sum(s[i]), sum(c[i])) }))
cat(sprintf("replicate(atan2 of sums): %.2f s elapsed\n", t2[["elapsed"]]))
