# Reference values of distances_test.cpp for sequences where Kimura's model
# has no distance: ape's dist.dna gives Inf (1 - 2P - Q = 0) or NaN (< 0)
# there, and Zorv refuses the matrix. Run: Rscript gen_sequence_saturated.R
# (R 4.2, ape 5.7).
suppressMessages(library(ape))
options(digits = 10)
s <- c("aaaacctt", "aaaaccta", "ggggcctt")
x <- as.DNAbin(do.call(rbind, strsplit(s, "")))
rownames(x) <- paste0("s", 1:3)
cat("== dist.dna(x, model = \"K80\")\n"); print(suppressWarnings(as.matrix(dist.dna(x, model = "K80"))))
cat("== dist.dna(x, model = \"JC69\")\n"); print(as.matrix(dist.dna(x, model = "JC69")))
