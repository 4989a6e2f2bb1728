# Reads the Nexus and FASTA files our writers make (tests/sheet/data/ape_sample.*)
# with ape and prints names and states, pasted into sequencefiles_test.cpp.
# Run from the source root: Rscript tests/sheet/gen_ape_reference.R
library(ape)
nex <- read.nexus.data("tests/sheet/data/ape_sample.nex")
for (n in names(nex)) cat("nexus", n, paste(nex[[n]], collapse = " "), "\n")
fas <- read.dna("tests/sheet/data/ape_sample.fas", format = "fasta", as.character = TRUE)
for (i in seq_len(nrow(fas))) cat("fasta", rownames(fas)[i], paste(fas[i, ], collapse = " "), "\n")
