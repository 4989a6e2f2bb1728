# Anchor for clustering_bench.cpp: M rows (default 2000), 50 columns.
# Rscript clustering_anchor.R [average|ward|both] [M] [repeats]
# prints the elapsed and the cpu (user + system) seconds of each computation,
# distances included.
suppressMessages(library(vegan))
args <- commandArgs(trailingOnly = TRUE)
method <- if (length(args) >= 1) args[1] else "both"
M <- if (length(args) >= 2) as.integer(args[2]) else 2000L
repeats <- if (length(args) >= 3) as.integer(args[3]) else 1L
set.seed(1)
X <- matrix(round(runif(M * 50, 0, 100), 1), ncol = 50)
show <- function(name, t) cat(name, M, "elapsed", t[["elapsed"]], "cpu", t[["user.self"]] + t[["sys.self"]], "\n")
for (r in seq_len(repeats)) {
    if (method %in% c("average", "both"))
        show("average", system.time(hclust(vegdist(X), "average")))
    if (method %in% c("ward", "both"))
        show("ward.D2", system.time(hclust(dist(X), "ward.D2")))
}
