# The anchor of BM_adpermutations (bench/twosampletests_bench.cpp): kSamples'
# simulated Anderson-Darling test with 999 permutations at N = 3,999.
# Run: Rscript bench/adtest_anchor.R  (needs kSamples)
suppressMessages(library(kSamples))
set.seed(11)
x <- runif(2000); y <- runif(1999) * 1.1
print(system.time(ad.test(x, y, method = "simulated", Nsim = 999)))
