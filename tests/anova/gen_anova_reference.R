# Reference values for tests/anova/anovatests_test.cpp (Rscript, with r-cran-car).
library(car)
y <- c(4.2, 5.1, 3.9, 6.0, 5.5,  6.8, 7.1, 5.9, 8.2,  5.0, 4.4, 6.1, 5.0, 3.8, 4.9)
g <- factor(c(rep(1, 5), rep(2, 4), rep(3, 6)))
options(digits = 15)
print(summary(aov(y ~ g)))
print(oneway.test(y ~ g, var.equal = FALSE))
print(leveneTest(y ~ g, center = mean))
print(leveneTest(y ~ g, center = median))
print(TukeyHSD(aov(y ~ g))$g)
print(kruskal.test(y ~ g))
print(pairwise.wilcox.test(y, g, exact = FALSE, correct = TRUE, p.adjust.method = "none")$p.value)
print(pairwise.wilcox.test(y, g, exact = FALSE, correct = TRUE, p.adjust.method = "bonferroni")$p.value)
print(shapiro.test(residuals(aov(y ~ g))))
# Two samples: Welch
y2 <- c(1.1, 2.3, 1.9, 3.4, 2.2, 5.5, 4.1, 7.9)
g2 <- factor(c(1, 1, 1, 1, 2, 2, 2, 2))
print(oneway.test(y2 ~ g2, var.equal = FALSE))
# Permutation of the same F with R's generator, seed 1, 99999 relabellings.
Fstat <- function(gg) { nn <- as.vector(table(gg)); m <- as.vector(rowsum(y, gg)) / nn; s <- sum(nn * (m - mean(y))^2) / 2
  w <- sum((y - m[as.integer(gg)])^2) / (length(y) - 3); s / w }
F0 <- Fstat(g); set.seed(1); B <- 99999
cnt <- 0; for (i in 1:B) if (Fstat(sample(g)) >= F0 * (1 - 1e-12)) cnt <- cnt + 1
print(c(F0, (cnt + 1) / (B + 1)))
