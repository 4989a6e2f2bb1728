# Reference values of the two-way ANOVA, two-way repeated measures ANOVA and
# one-way ANCOVA tests (twoway_test.cpp, ancova_test.cpp). Run once with
# Rscript gen_twoway_reference.R; the printed figures are pasted into the tests.
options(digits = 10)
A <- factor(rep(c("a1", "a2"), each = 6))
B <- factor(rep(rep(c("b1", "b2", "b3"), each = 2), 2))
y <- c(4.2, 5.1, 6.3, 5.9, 7.7, 8.4, 3.9, 4.4, 7.1, 6.6, 9.8, 10.5)
cat("== fixed: anova(lm(y ~ A * B))\n"); print(anova(lm(y ~ A * B)))
t <- anova(lm(y ~ A * B)); ms <- t[["Mean Sq"]]
cat("== random: F A, B over MS interaction, p\n")
FA <- ms[1] / ms[3]; FB <- ms[2] / ms[3]
print(c(FA, pf(FA, 1, 2, lower.tail = FALSE), FB, pf(FB, 2, 2, lower.tail = FALSE)))
n <- 2
vAB <- (ms[3] - ms[4]) / n
cat("== components: Var(A), Var(B), Var(AxB), Var(error)\n")
print(c((ms[1] - ms[4] - n * vAB) / (3 * n), (ms[2] - ms[4] - n * vAB) / (2 * n), vAB, ms[4]))
cat("== TukeyHSD A and B\n"); print(TukeyHSD(aov(y ~ A * B), "A")$A); print(TukeyHSD(aov(y ~ A * B), "B")$B)
cat("== interaction pairs, k' = 5: Q and p of a1-b1 vs a1-b2, a1-b1 vs a2-b1\n")
cm <- tapply(y, list(A, B), mean)
q1 <- abs(cm[1, 1] - cm[1, 2]) / sqrt(ms[4] / 2); q2 <- abs(cm[1, 1] - cm[2, 1]) / sqrt(ms[4] / 2)
print(c(q1, ptukey(q1, 5, 6, lower.tail = FALSE), q2, ptukey(q2, 5, 6, lower.tail = FALSE)))

# Negative Var(A x B): an interaction mean square below the within one.
y2 <- c(4.0, 6.0, 5.0, 7.5, 6.0, 9.0, 5.2, 6.6, 6.4, 7.7, 7.1, 9.9)
t2 <- anova(lm(y2 ~ A * B)); ms2 <- t2[["Mean Sq"]]
cat("== random 2: MS, Var(A x B)\n"); print(t2); print((ms2[3] - ms2[4]) / 2)

cat("== nested: anova(lm(y ~ A / B)), F A over MS B(A)\n")
Bn <- factor(rep(c("b1", "b2", "b3", "b4", "b5", "b6"), each = 2))
tn <- anova(lm(y ~ A / Bn)); print(tn)
msn <- tn[["Mean Sq"]]; FAn <- msn[1] / msn[2]
print(c(FAn, pf(FAn, 1, 4, lower.tail = FALSE)))

cat("== unbalanced (one more value 4.8 in a1-b1): weighted-means formulas\n")
yu <- c(y, 4.8); Au <- factor(c(as.character(A), "a1")); Bu <- factor(c(as.character(B), "b1"))
G <- mean(yu); cmu <- tapply(yu, list(Au, Bu), mean); nu <- tapply(yu, list(Au, Bu), length)
Am <- tapply(yu, Au, mean); Bm <- tapply(yu, Bu, mean); nA <- tapply(yu, Au, length); nB <- tapply(yu, Bu, length)
SSW <- sum((yu - cmu[cbind(Au, Bu)])^2); SST <- sum((yu - G)^2)
SSA <- sum(nA * (Am - G)^2); SSB <- sum(nB * (Bm - G)^2)
SSI <- sum(nu * (cmu - outer(Am, Bm, "+") + G)^2)
dfW <- length(yu) - 6
print(c(SSA, SSB, SSI, SSW, SST))
FAu <- (SSA / 1) / (SSW / dfW); print(c(FAu, pf(FAu, 1, dfW, lower.tail = FALSE)))

cat("== repeated measures: summary(aov(y ~ A * B + Error(s / (A * B))))\n")
d <- expand.grid(s = factor(1:4), B = factor(c("b1", "b2", "b3")), A = factor(c("a1", "a2")))
d$y <- c(10, 12, 11, 14, 13, 15, 13, 17, 15, 18, 17, 21, 11, 12, 14, 13, 16, 19, 18, 20, 22, 25, 23, 24)
print(summary(aov(y ~ A * B + Error(s / (A * B)), data = d)))

cat("== ANCOVA\n")
x <- c(1, 2, 3, 4, 5, 1.5, 2.5, 3.5, 4.5, 6, 2, 3, 4, 5, 7)
ya <- c(2.1, 3.9, 6.2, 7.8, 10.1, 4.2, 5.1, 7.9, 9.2, 12.5, 6.1, 6.8, 9.4, 10.2, 13.9)
g <- factor(rep(c("g1", "g2", "g3"), each = 5))
print(anova(lm(ya ~ x + g)))
print(anova(lm(ya ~ x + g), lm(ya ~ x * g)))
print(predict(lm(ya ~ x + g), data.frame(x = mean(x), g = levels(g))))
for (lv in levels(g)) print(coef(lm(ya ~ x, subset = g == lv)))

cat("== full digits: fixed F, p; nested F, p; ANCOVA g and residual rows; slopes F, p\n")
print(t[["F value"]]); print(t[["Pr(>F)"]]); print(tn[["F value"]]); print(tn[["Pr(>F)"]])
ta <- anova(lm(ya ~ x + g)); print(ta[["Sum Sq"]]); print(ta[["F value"]]); print(ta[["Pr(>F)"]])
ts <- anova(lm(ya ~ x + g), lm(ya ~ x * g)); print(ts[["F"]]); print(ts[["Pr(>F)"]])
sr <- summary(aov(y ~ A * B + Error(s / (A * B)), data = d))
for (st in sr) print(st[[1]][["Pr(>F)"]])

cat("== warpbreaks without rows 1, 2 and 30 (cells 7, 9, 9 / 8, 9, 9): weighted-means formulas\n")
w <- warpbreaks[-c(1, 2, 30), ]; print(table(w$wool, w$tension))
yw <- w$breaks; Aw <- w$wool; Bw <- w$tension
G <- mean(yw); cmw <- tapply(yw, list(Aw, Bw), mean); nw <- tapply(yw, list(Aw, Bw), length)
Am <- tapply(yw, Aw, mean); Bm <- tapply(yw, Bw, mean); nA <- tapply(yw, Aw, length); nB <- tapply(yw, Bw, length)
SSW <- sum((yw - cmw[cbind(Aw, Bw)])^2); SST <- sum((yw - G)^2)
SSA <- sum(nA * (Am - G)^2); SSB <- sum(nB * (Bm - G)^2)
SSI <- sum(nw * (cmw - outer(Am, Bm, "+") + G)^2)
dfW <- length(yw) - 6
print(c(SSA, SSB, SSI, SSW, SST), digits = 12)
FIw <- (SSI / 2) / (SSW / dfW); print(c(FIw, pf(FIw, 2, dfW, lower.tail = FALSE)), digits = 12)
cat("   for comparison, sequential least squares: anova(lm(breaks ~ wool * tension, w))\n")
print(anova(lm(breaks ~ wool * tension, data = w)))
