# Anchor for BM_parsimony_bootstrap (parsimony_bench.cpp): 100 bootstrap
# replicates of branch and bound on 12 taxa and 60 characters with 4 states
# evolved along a random tree, by phangorn's bootstrap.phyDat with bab.
suppressMessages(library(phangorn))
set.seed(23)
tr <- rtree(12)
dat <- simSeq(tr, l = 60, type = "USER", levels = c("0", "1", "2", "3"), rate = 0.5)
b <- bootstrap.phyDat(dat, function(x) bab(x, trace = 0), bs = 100, multicore = FALSE)
