# Anchor for genestat_bench.cpp: 400 sequences of 2000 sites, 5 % gaps.
suppressMessages(library(ape))
set.seed(1)
m <- matrix(sample(c("a", "t", "c", "g", "-"), 400 * 2000, replace = TRUE, prob = c(.2375, .2375, .2375, .2375, .05)),
            nrow = 400)
d <- as.DNAbin(m)
print(system.time(for (model in c("raw", "JC69", "TS", "TV")) dist.dna(d, model = model, pairwise.deletion = TRUE)))
