# The anchor of rangefree_bench.cpp: R's cumulative binomial table for one
# confidence level of a 5,000-level column (4,999 gaps), timed over many runs:
#   Rscript bench/rangefree_anchor.R
reps <- 2000
el <- system.time(for (i in 1:reps) p <- pbinom(0:4999, 4999, 0.95))[["elapsed"]]
cat(sprintf("pbinom(0:4999, 4999, 0.95): %.3f ms per call\n", 1000 * el / reps))
