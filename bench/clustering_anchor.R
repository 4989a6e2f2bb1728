# Anchor for clustering_bench.cpp: M rows (default 2000), 50 columns.
# Rscript clustering_anchor.R [average|ward|both] [M] [repeats]
# prints the elapsed and the cpu (user + system) seconds of each computation,
# distances included, and growth_MB: the rise of the process's peak resident
# size over its size before the computation (as clustering_bench.cpp measures).
suppressMessages(library(vegan))
args <- commandArgs(trailingOnly = TRUE)
method <- if (length(args) >= 1) args[1] else "both"
M <- if (length(args) >= 2) as.integer(args[2]) else 2000L
repeats <- if (length(args) >= 3) as.integer(args[3]) else 1L
set.seed(1)
X <- matrix(round(runif(M * 50, 0, 100), 1), ncol = 50)
status <- function(field) {
    l <- grep(paste0("^", field, ":"), readLines("/proc/self/status"), value = TRUE)
    as.numeric(gsub("[^0-9]", "", l)) / 1024
}
base <- 0
startpeak <- function() {
    invisible(gc())
    base <<- status("VmRSS")
    writeLines("5", "/proc/self/clear_refs")
}
show <- function(name, t) cat(name, M, "elapsed", t[["elapsed"]], "cpu", t[["user.self"]] + t[["sys.self"]],
                              "growth_MB", status("VmHWM") - base, "\n")
for (r in seq_len(repeats)) {
    if (method %in% c("average", "both")) {
        startpeak()
        show("average", system.time(h <- hclust(vegdist(X), "average")))
        rm(h)
    }
    if (method %in% c("ward", "both")) {
        startpeak()
        show("ward.D2", system.time(h <- hclust(dist(X), "ward.D2")))
        rm(h)
    }
}
