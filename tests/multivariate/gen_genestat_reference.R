# Reference values for genestat_test.cpp.
# Run once: Rscript tests/multivariate/gen_genestat_reference.R
# Pairwise distances with gaps skipped pair by pair: ape's dist.dna with
# pairwise.deletion = TRUE. "raw" gives p, "JC69" the Jukes-Cantor d; "TS" and
# "TV" give counts of transitions and transversions, divided here by the sites
# known in both sequences of the pair.
suppressMessages(library(ape))
s <- c("acgtacgtac-gtaa",
       "acgaacg-ac-gtca",
       "atgtacgtgc-ttaa",
       "gcgtacctac-gaaa",
       "acgcacgtac-gtag",
       "acgt--gtac-gtaa")
m <- do.call(rbind, strsplit(s, ""))
rownames(m) <- paste0("s", seq_along(s))
d <- as.DNAbin(m)
known <- function(i, j) sum(m[i, ] != "-" & m[j, ] != "-")
pairs <- which(lower.tri(diag(nrow(m))), arr.ind = TRUE)
k <- apply(pairs, 1, function(p) known(p[1], p[2]))
lt <- function(x) as.matrix(x)[pairs]
p <- lt(dist.dna(d, model = "raw", pairwise.deletion = TRUE))
jc <- lt(dist.dna(d, model = "JC69", pairwise.deletion = TRUE))
P <- lt(dist.dna(d, model = "TS", pairwise.deletion = TRUE)) / k
Q <- lt(dist.dna(d, model = "TV", pairwise.deletion = TRUE)) / k
poly <- sum(apply(m, 2, function(col) any(col != col[1])))
count <- function(ch) sum(m == ch) / nrow(m)
v <- c(ncol(m), poly, count("-"), count("a"), count("t"), count("c"), count("g"),
       mean(p), mean(jc), max(jc), mean(P), mean(Q), mean(P) / mean(Q))
cat("// length, polymorphic, gap, A, T, C, G, p, JC, max JC, P, Q, R\n{",
    paste(sprintf("%.17g", v), collapse = ", "), "}\n")
