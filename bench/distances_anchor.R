# The anchor of BM_Euclidean_4000x100 (bench/distances_bench.cpp): R's dist()
# on 4000 rows of 100 columns of counts 1..9 at 60 per cent presence (the
# benchmark's kind of data), its time and the memory it takes: growth_MB, the
# rise of the process's peak resident size over its size with the data made,
# measured as the benchmark measures it (the benchmark keeps one triangle, as
# dist() does). With "square" the full matrix as well (as.matrix), the anchor
# of BM_Euclidean_4000x100_square, the square that the similarity window shows.
# Rscript bench/distances_anchor.R [square] [repeats]
args <- commandArgs(trailingOnly = TRUE)
square <- length(args) > 0 && args[1] == "square"
repeats <- if (length(args) > 1) as.integer(args[2]) else 1L
status <- function(field) {
  l <- grep(paste0("^", field, ":"), readLines("/proc/self/status"), value = TRUE)
  as.numeric(gsub("[^0-9]", "", l)) / 1024
}
set.seed(1)
n <- 4000; m <- 100
x <- matrix(ifelse(runif(n * m) < 0.6, sample(1:9, n * m, replace = TRUE), 0), n)
for (r in seq_len(repeats)) {
  invisible(gc())
  base <- status("VmRSS")
  writeLines("5", "/proc/self/clear_refs")
  t <- system.time({ d <- dist(x); if (square) d <- as.matrix(d) })[["elapsed"]]
  cat(if (square) "dist + as.matrix" else "dist", "in", t, "s, growth_MB", status("VmHWM") - base,
      "peak_MB", status("VmHWM"), "\n")
  rm(d)
}
