# Reference values of the redundancy analysis tests (rda_test.cpp), from
# vegan. Run: Rscript tests/ordination/gen_rda_reference.R > tests/ordination/rda_reference.inc
suppressMessages(library(vegan))
X <- data.frame(x1 = c(1, 2, 4, 3, 6, 5, 8, 7, 9, 10),
                x2 = c(3, 1, 2, 5, 4, 7, 6, 9, 8, 6))
Y <- data.frame(y1 = c(2.1, 3.0, 4.2, 4.0, 6.5, 6.1, 8.3, 8.0, 9.9, 10.2),
                y2 = c(5.0, 3.1, 3.9, 6.2, 5.5, 8.1, 7.0, 9.8, 8.9, 7.7),
                y3 = c(1.0, 0.2, 2.5, 1.7, 0.4, 2.2, 1.9, 0.6, 2.8, 1.3),
                y4 = c(7.0, 6.1, 5.2, 6.6, 3.9, 4.8, 3.1, 4.4, 2.0, 2.7))
mystery <- rbind(c(3.0, 4.0, 1.0, 6.0), c(9.0, 8.5, 2.0, 3.0))
N <- nrow(X)
m <- rda(Y ~ ., X)
v <- function(name, x) cat("const std::vector<double> ", name, " = {", paste(sprintf("%.15g", x), collapse = ", "), "};\n", sep = "")
mat <- function(name, x) { x <- as.matrix(x); cat("const Rows ", name, " = {\n", sep = "");
  for (i in seq_len(nrow(x))) cat("    {", paste(sprintf("%.15g", x[i, ]), collapse = ", "), "},\n", sep = ""); cat("};\n") }
mat("kX", X); mat("kY", Y); mat("kMystery", mystery)
v("kD", m$CCA$eig)
v("kDnon", m$CA$eig)
mat("kU", m$CCA$v)
mat("kRxz", m$CCA$biplot)
v("kCorr", spenvcor(m))
v("kR2", c(RsquareAdj(m)$r.squared, RsquareAdj(m)$adj.r.squared))
v("kF", anova(m)$F[1])
v("kTotchi", m$tot.chi)
mat("kSp1", scores(m, scaling = 1, const = 1, display = "sp", choices = 1:2))
mat("kWa1", scores(m, scaling = 1, const = 1, display = "wa", choices = 1:2) * sqrt((N - 1) * m$tot.chi))
mat("kLc1", scores(m, scaling = 1, const = 1, display = "lc", choices = 1:2) * sqrt((N - 1) * m$tot.chi))
mat("kBp", scores(m, scaling = 1, display = "bp", choices = 1:2))
mat("kSp2", scores(m, scaling = 2, const = 1, display = "sp", choices = 1:2) * sqrt(m$tot.chi))
mat("kWa2", scores(m, scaling = 2, const = 1, display = "wa", choices = 1:2) * sqrt(N - 1))
# Mystery rows: their responses centred with the active means, times U.
mc <- sweep(mystery, 2, colMeans(Y))
mat("kMystscores", mc %*% m$CCA$v)
set.seed(1)
ps <- replicate(20, anova(m, permutations = 999)$`Pr(>F)`[1])
v("kPerm", mean(ps))
