# The anchor of BM_rankdistances (bench/anosim_bench.cpp): the Euclidean
# distances of M rows of the survey data (bench/surveydata.h), ranked with
# ties at 12 significant digits as the analysis of similarities ranks them:
# rank(signif(d / 2^e, 12)), 2^e the power of two of the largest distance.
#   Rscript bench/rankdistances_anchor.R M      (M = 1000, 3000, 10000)
args <- commandArgs(trailingOnly = TRUE)
M <- if (length(args) > 0) as.integer(args[1]) else 1000L
i <- 1:M
x <- outer(i, 1:10, function(i, j) 10 * sin(1.37 * (10 * i + j)) + 0.1 * ((i - 1) %% 10 + 1) * j)
d <- as.vector(dist(x))
e <- floor(log2(max(d))) + 1
reps <- 3
t <- system.time(for (k in 1:reps) r <- rank(signif(d / 2^e, 12)))
# The first distance of dist() is the pair (2, 1), as rank21 of the benchmark.
cat("M", M, "distances", length(d), "rank of (2,1)", r[1], "\n")
cat("per ranking: elapsed", t[["elapsed"]] / reps, "s, CPU", (t[["user.self"]] + t[["sys.self"]]) / reps, "s\n")
