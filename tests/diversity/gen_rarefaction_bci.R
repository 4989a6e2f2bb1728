# The first five plots of vegan's BCI, species as rows and plots as columns
# (the layout of the rarefaction window), species absent from all five left
# out: writes bci5.inc. Their richness, specnumber(BCI)[1:5], is 93 84 90 94
# 101 and their counts, rowSums(BCI)[1:5], 448 435 463 508 505.
library(vegan)
data(BCI)
x <- t(as.matrix(BCI[1:5, ]))
x <- x[rowSums(x) > 0, ]
con <- file("bci5.inc", "w")
writeLines("// BCI plots 1 to 5 (vegan), species present in any of them; gen_rarefaction_bci.R", con)
writeLines("const std::vector<std::vector<double>> kBci5 = {", con)
for (i in seq_len(nrow(x))) writeLines(paste0("    {", paste(x[i, ], collapse = ", "), "},"), con)
writeLines("};", con)
close(con)
