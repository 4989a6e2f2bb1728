# Reference values of the canonical correspondence analysis tests
# (cca_test.cpp): vegan::cca on the table pasted there, and the mystery rows by
# the formulas of the window (their own row totals, column and grand totals of
# active and mystery rows together). Run: Rscript gen_cca_reference.R
suppressMessages(library(vegan))
env <- data.frame(
  a = c(2.1, 3.5, 1.2, 4.8, 5.5, 2.9, 6.1, 3.3, 4.0, 1.8),
  b = c(10, 14, 9, 20, 18, 11, 25, 13, 16, 8),
  c = c(0.5, 0.2, 0.9, 0.1, 0.3, 0.7, 0.2, 0.6, 0.4, 0.8))
Y <- matrix(c(
  5, 0, 3, 8, 1, 2,
  2, 4, 1, 6, 0, 7,
  9, 1, 6, 2, 3, 0,
  0, 7, 2, 1, 8, 5,
  1, 6, 0, 3, 9, 4,
  6, 2, 5, 4, 1, 1,
  0, 9, 1, 0, 7, 8,
  4, 3, 4, 5, 2, 3,
  2, 5, 2, 3, 6, 6,
  8, 0, 7, 6, 2, 1), nrow = 10, byrow = TRUE)
Ymyst <- matrix(c(3, 2, 1, 4, 0, 5,
                  0, 6, 2, 1, 3, 2), nrow = 2, byrow = TRUE)
m <- cca(Y ~ ., env)
print(m$CCA$eig, digits = 17)
for (s in 1:2) {
  print(scores(m, scaling = s, display = "wa", choices = 1:3), digits = 17)
  print(scores(m, scaling = s, display = "species", choices = 1:3), digits = 17)
}
print(cor(env, scores(m, display = "wa", choices = 1:3)), digits = 17)
# Mystery rows: Vhatmyst = Qbmyst U / sqrt(fimyst/fppmyst) / sqrt(lambda),
# U = v * sqrt(fj/fpp) from the type 2 species scores of unit scaling.
fpp <- sum(Y); fj <- colSums(Y)
U <- scores(m, scaling = 0, display = "species", choices = 1:3) * sqrt(fj / fpp)
fim <- rowSums(Ymyst); fjm <- fj + colSums(Ymyst); fppm <- fpp + sum(Ymyst)
Qm <- (Ymyst * fppm - outer(fim, fjm)) / (fppm * sqrt(outer(fim, fjm)))
lam <- m$CCA$eig[1:3]
V2 <- sweep((Qm %*% U) / sqrt(fim / fppm), 2, sqrt(lam), "/")
print(V2, digits = 17)
print(sweep(V2, 2, sqrt(lam), "*"), digits = 17)
set.seed(1)
print(anova(m, permutations = 9999))
# A weak relation for the trace test: the environmental rows in another order.
env2 <- env[c(3, 7, 1, 9, 5, 10, 2, 8, 4, 6), ]
m2 <- cca(Y ~ ., env2)
print(m2$CCA$eig, digits = 17)
set.seed(1)
print(anova(m2, permutations = 9999))
