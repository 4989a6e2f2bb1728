# The anchor of bench/smoothers_bench.cpp: R's runmed on the same series,
# x_i = ((7919 i) mod 100003) / 8, i = 1..n, at the window width w (odd).
# runmed's end rules are not the smoother's (which takes the median of the
# shorter window at each end): the end values are kept (endrule = "keep")
# and only the interior medians, positions h + 1 .. n - h with h = w %/% 2,
# are summed; the benchmark prints the same sum. One smoothing is timed by
# the difference of two forced counts, c1 and c2 smoothings of the series,
# (time(c2) - time(c1)) / (c2 - c1), repeated runs times, as the benchmark
# times its side. algorithm is runmed's choice (NULL: Stuetzle for small
# windows, Turlach's double heap for large) unless given.
# Pin it to the core the benchmark ran on:
#   taskset -c N Rscript bench/smoothers_anchor.R n w c1 c2 runs [algorithm]
args <- commandArgs(trailingOnly = TRUE)
n <- if (length(args) > 0) as.numeric(args[1]) else 1e6
w <- if (length(args) > 1) as.integer(args[2]) else 101L
c1 <- if (length(args) > 2) as.integer(args[3]) else 1L
c2 <- if (length(args) > 3) as.integer(args[4]) else 3L
runs <- if (length(args) > 4) as.integer(args[5]) else 3L
algorithm <- if (length(args) > 5) args[6] else NULL
x <- ((7919 * (1:n)) %% 100003) / 8
h <- w %/% 2
interior <- 0
timed <- function(count) {
  t <- system.time(for (k in seq_len(count)) {
    y <- runmed(x, w, endrule = "keep", algorithm = algorithm)
    interior <<- sum(y[(h + 1):(n - h)])
  })
  c(cpu = t[["user.self"]] + t[["sys.self"]], elapsed = t[["elapsed"]])
}
invisible(timed(1))
total <- c(cpu = 0, elapsed = 0)
for (r in seq_len(runs)) total <- total + timed(c2) - timed(c1)
per <- 1000 * total / (runs * (c2 - c1))
cat(sprintf("n %g w %d: %.2f ms CPU per smoothing, %.2f ms elapsed; interior sum %.15g\n",
            n, w, per[["cpu"]], per[["elapsed"]], interior))
