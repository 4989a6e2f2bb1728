# The anchor of BM_SheetCommand (sheetcommands_bench.cpp): data.table on one
# thread doing the work of the sheet commands on the benchmark's own table,
# N rows by 20 columns of the numbers (r * 7919 + c * 104729) mod 100000 + 1
# and ".25" (N = 500,000 and 1,000,000):
#   expression  x*2+1 on every column
#   sort        the rows ordered by the second column (stable)
#   log         base-10 logarithm of every column
#   rowperc     each row's values as percentages of its sum
#   paste       100,000 x 10 tab-separated numbers read from text and
#               assigned to the block at the top left
#   replace     ".25" replaced by ".5" in every cell, the cells held as
#               text (as the sheet holds them)
#   ranks       each column's midranks (frank, ties "average")
#   pastetable  the whole table read from its text (N x 20 tab-separated
#               numbers, rows ended by CR LF), as the sheet's Paste of it
#               into an empty sheet
# Each command runs on a fresh copy made before the clock starts; the figure
# is the CPU seconds (user and system) of one run, the median of 3, and the
# elapsed seconds beside it. Pin it to the core the benchmark ran on:
#   taskset -c 5 Rscript bench/sheetcommands_anchor.R [rows] [command ...]
suppressPackageStartupMessages(library(data.table))
setDTthreads(1)
args <- commandArgs(trailingOnly = TRUE)
rows <- if (length(args) > 0) as.numeric(args[1]) else 1e6
wanted <- if (length(args) > 1) args[-1] else
  c("expression", "sort", "log", "rowperc", "paste", "replace", "ranks", "pastetable")
reps <- 3
cols <- 20

table <- function(n, k) {
  r <- 0:(n - 1)
  dt <- as.data.table(lapply(0:(k - 1), function(c) (r * 7919 + c * 104729) %% 100000 + 1.25))
  setnames(dt, paste0("V", seq_len(k)))
  dt
}
dt <- table(rows, cols)
names <- names(dt)
tabletext <- function(d)
  paste(do.call(paste, c(lapply(d, format, nsmall = 2, trim = TRUE), sep = "\t")), collapse = "\r\n")
pastetext <- tabletext(table(1e5, 10))
wholetext <- if ("pastetable" %in% wanted) tabletext(dt) else NULL

commands <- list(
  expression = function(d) for (j in names) set(d, j = j, value = d[[j]] * 2 + 1),
  sort = function(d) setorderv(d, "V2"),
  log = function(d) for (j in names) set(d, j = j, value = log10(d[[j]])),
  rowperc = function(d) {
    s <- Reduce(`+`, d)
    for (j in names) set(d, j = j, value = d[[j]] / s * 100)
  },
  paste = function(d) {
    block <- fread(text = pastetext, sep = "\t", header = FALSE)
    for (j in 1:10) set(d, i = 1:nrow(block), j = j, value = block[[j]])
  },
  pastetable = function(d) fread(text = wholetext, sep = "\t", header = FALSE),
  replace = function(d) for (j in names) set(d, j = j, value = gsub(".25", ".5", d[[j]], fixed = TRUE)),
  ranks = function(d) for (j in names) set(d, j = j, value = frank(d[[j]], ties.method = "average"))
)

for (name in wanted) {
  cpu <- numeric(reps)
  elapsed <- numeric(reps)
  for (r in 1:reps) {
    d <- copy(dt)
    if (name == "replace")
      for (j in names) set(d, j = j, value = format(d[[j]], nsmall = 2, trim = TRUE))
    invisible(gc())
    t <- system.time(commands[[name]](d))
    cpu[r] <- t[["user.self"]] + t[["sys.self"]]
    elapsed[r] <- t[["elapsed"]]
    rm(d)
  }
  cat(sprintf("%-10s rows %d: %.3f s CPU, %.3f s elapsed\n", name, as.integer(rows), median(cpu), median(elapsed)))
}
