# The anchor of BM_UnitaryCliqueMatrixTaxa in bench/unitaryassoc_bench.cpp:
# the clique superposition matrix's evidence, summed as matrix products on
# the same cliques and taxon superpositions. With M the cliques x taxa
# incidence matrix and, from BGD, Wb[x, y] = BGD[x, y] + 1 where x lies below
# y (0 for a hard superposition, counted apart in Hb), Wa[x, y] =
# BGD[y, x] + 1 where x lies above y and not below it: the weights of clique
# j lying below and above clique k are (M Wb M')[j, k] and (M Wa M')[j, k],
# the pairs behind them M (BGD > 0) M' and M (above) M', the hard ones
# M Hb M' and M Ha M'. That is every sum the clique matrix needs, for every
# ordered pair of cliques (the codes and the records of contradictions
# follow from them in time linear in the pairs).
#
# Write the data with the benchmark, then time one size per fresh process:
#   mkdir -p /tmp/uadump
#   ZORV_UNITARY_DUMP=/tmp/uadump build/release/bench/zorv_bench \
#       --benchmark_filter=BM_UnitaryCliqueMatrixTaxa
#   for n in 100 200 400 800; do Rscript bench/unitaryassoc_anchor.R /tmp/uadump $n; done
# Prints the cliques, the elapsed and CPU seconds of the sums (the median of
# five), and the number of contradicting pairs (the benchmark's
# contradictions counter, as a check that the sums are the same).
args <- commandArgs(trailingOnly = TRUE)
dir <- if (length(args) > 0) args[1] else "/tmp/uadump"
n <- if (length(args) > 1) as.integer(args[2]) else 200L
hard <- 2147483647
bgd <- as.matrix(read.table(file.path(dir, sprintf("bgd_%d.txt", n))))
dimnames(bgd) <- NULL
lines <- readLines(file.path(dir, sprintf("cliques_%d.txt", n)))
taxa <- lapply(strsplit(lines, " ", fixed = TRUE), as.integer)
C <- length(taxa)
M <- matrix(0, C, n)
M[cbind(rep(seq_len(C), lengths(taxa)), unlist(taxa))] <- 1
below <- bgd > 0
above <- !below & t(bgd) > 0
Wb <- ifelse(below & bgd != hard, bgd + 1, 0)
Wa <- ifelse(above & t(bgd) != hard, t(bgd) + 1, 0)
Hb <- (bgd == hard) + 0
Ha <- (above & t(bgd) == hard) + 0
sums <- function() {
  Mt <- t(M)
  list(wb = M %*% Wb %*% Mt, wa = M %*% Wa %*% Mt, nb = M %*% (below + 0) %*% Mt,
       na = M %*% (above + 0) %*% Mt, hb = M %*% Hb %*% Mt, ha = M %*% Ha %*% Mt)
}
times <- replicate(5, {
  t <- system.time(s <- sums())
  c(t[["elapsed"]], t[["user.self"]] + t[["sys.self"]])
})
s <- sums()
wb <- ifelse(s$hb > 0, hard, s$wb)
wa <- ifelse(s$ha > 0, hard, s$wa)
contradictions <- sum(wb > 0 & wa > 0) %/% 2
cat(sprintf("taxa %d cliques %d: %.4f s elapsed, %.4f s CPU; contradictions %d\n", n, C,
            median(times[1, ]), median(times[2, ]), contradictions))
