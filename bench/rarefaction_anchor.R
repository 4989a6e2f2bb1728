# Anchor for rarefaction_bench.cpp: the first of its samples (S = 500,
# N = 100,000; weights exp(-i/80) + 0.002, floored, the remainder one each to
# the first taxa), 200 of its default sizes 1, 101, 201, ..., with
# rarefy(se = TRUE) (E(S_n) and its conditional deviation).
suppressMessages(library(vegan))
S <- 500; N <- 100000
w <- exp(-(1:S) / 80) + 0.002
x <- floor(N * w / sum(w))
r <- N - sum(x); x[seq_len(r)] <- x[seq_len(r)] + 1
sizes <- 1 + 100 * (0:199)
t <- system.time(e <- rarefy(x, sample = sizes, se = TRUE))
print(t)
cat("ms per size:", 1000 * t[["elapsed"]] / length(sizes), "\n")
