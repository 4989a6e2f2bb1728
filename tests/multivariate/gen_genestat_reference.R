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
# Polymorphic sites skip a missing base as the distances do. The sheet holds
# a gap "-" and an unknown base "n" alike, as a missing cell; ape's seg.sites
# skips an "n" (strict = FALSE) but takes a "-" for a state of its own, so
# the gaps are given to it as "n".
nm <- m; nm[nm == "-"] <- "n"
poly <- length(seg.sites(as.DNAbin(nm)))
count <- function(ch) sum(m == ch) / nrow(m)
v <- c(ncol(m), poly, count("-"), count("a"), count("t"), count("c"), count("g"),
       mean(p), mean(jc), max(jc), mean(P), mean(Q), mean(P) / mean(Q))
cat("// length, polymorphic, gap, A, T, C, G, p, JC, max JC, P, Q, R\n{",
    paste(sprintf("%.17g", v), collapse = ", "), "}\n")

# The small cases of genestat_test.cpp (SmallCases): seg.sites of each.
small <- list(c("acgt", "acgt"), c("aaaa", "gggg"), c("acgt", "ac-t"), c("ac-t", "ag-t"),
              c("acgt", "acgt"), c("a-", "-a", "aa"))
cat("// seg.sites of the small cases, gaps as n\n")
print(sapply(small, function(x) length(seg.sites(as.DNAbin(do.call(rbind, strsplit(gsub("-", "n", x), "")))))))
# ape's own woodmouse alignment (15 sequences of 965 sites, unknown bases
# written n): seg.sites skips them.
data(woodmouse)
cat("// woodmouse: seg.sites\n"); print(length(seg.sites(woodmouse)))
# The alignment itself, for genestat_test.cpp (unknown bases "n" written
# "-", a missing cell there):
#   Rscript gen_genestat_reference.R | sed -n '/^\/\/ woodmouse.inc/,$p' > woodmouse.inc
w <- toupper(as.character(woodmouse)); w[!(w %in% c("A", "C", "G", "T"))] <- "-"
cat("// woodmouse.inc: ape's data(woodmouse), 15 sequences of 965 sites\n")
cat("const std::vector<std::string> woodmouse = {\n")
cat(paste0("    \"", apply(w, 1, paste, collapse = ""), "\",\n"), sep = "")
cat("};\n")
