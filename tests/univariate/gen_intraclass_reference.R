# Reference values of tests/univariate/intraclass_test.cpp: psych::ICC with
# the ANOVA estimates (lmer = FALSE), which gives the six Shrout-Fleiss
# coefficients and their 95 % bounds from qf (Model 2 with Satterthwaite's
# v). Run once with `Rscript gen_intraclass_reference.R`; the printed values
# are pasted into the test by hand. CI never runs it.
suppressMessages(library(psych))
options(digits = 10)
show <- function(x) {
  r <- ICC(x, lmer = FALSE, alpha = 0.05)
  print(r$stats)
  print(r$results[, c("type", "ICC", "lower bound", "upper bound")], digits = 10)
}
# Shrout and Fleiss (1979), Table 2: six targets rated by four judges.
sf <- matrix(c(9, 2, 5, 8,
               6, 1, 3, 2,
               8, 4, 6, 8,
               7, 1, 2, 6,
               10, 5, 6, 9,
               6, 2, 4, 7), ncol = 4, byrow = TRUE)
show(sf)
# Four cases, three raters far apart: Model 2's v is below 1 (about 0.0437).
low <- matrix(c(2, 22, 28,
                5, 15, 33,
                3, 19, 27,
                3, 15, 31), ncol = 3, byrow = TRUE)
show(low)
