# Reference values for twosample_test.cpp and rankcorr_test.cpp from R
# (version printed first), independently of our code; each line names the
# R call. Run:  Rscript tests/numlib/gen_stattests_reference.R
cat("//", R.version.string, "\n")
p <- function(...) cat(sprintf("%.17g", c(...)), sep = ", "); nl <- function() cat("\n")

X1 <- c(5.1, 4.9, 6.2, 5.8, 6.0, 5.5, 5.3, 6.1, 4.7, 5.9, 5.6, 5.0)
Y1 <- c(6.3, 5.8, 7.1, 6.4, 6.9, 5.7, 6.6, 7.0, 6.1, 6.8)
X2 <- c(1, 2, 2, 3, 3, 3, 4, 5, 5, 7)
Y2 <- c(2, 3, 3, 4, 5, 5, 6, 6, 7, 8, 8)
i <- 1:40; X3 <- sin(1.3 * i) + 0.1 * i
i <- 1:30; Y3 <- 1.5 * cos(0.7 * i) + 0.5

cat("// t.test(x, y, var.equal=TRUE); t.test(x, y); var.test(x, y): t, p, t, p, F(x/y), p\n")
for (s in list(list("X1,Y1", X1, Y1), list("X2,Y2", X2, Y2), list("X3,Y3", X3, Y3))) {
  x <- s[[2]]; y <- s[[3]]
  a <- t.test(x, y, var.equal = TRUE); b <- t.test(x, y); v <- var.test(x, y)
  cat("    //", s[[1]], ": "); p(a$statistic, a$p.value, b$statistic, b$p.value, v$statistic, v$p.value); nl()
}

# paired data for the correlations
U1 <- c(3.1, 4.7, 2.2, 5.9, 4.1, 6.3, 3.8, 5.0, 2.9, 4.4, 6.8, 3.3)
V1 <- c(2.8, 5.1, 2.9, 5.2, 3.6, 6.9, 4.5, 4.4, 2.0, 5.3, 6.1, 3.9)
U2 <- c(1, 2, 2, 3, 4, 4, 4, 5, 6, 6, 7, 8, 8, 9)
V2 <- c(2, 1, 3, 3, 5, 4, 4, 6, 6, 5, 9, 7, 8, 8)
cat("// cor(u, v, method='spearman'); cor.test(u, v, method='spearman', exact=FALSE)$p.value\n")
for (s in list(list("U1,V1", U1, V1), list("U2,V2", U2, V2))) {
  cat("    //", s[[1]], ": ")
  p(cor(s[[2]], s[[3]], method = "spearman"),
    suppressWarnings(cor.test(s[[2]], s[[3]], method = "spearman", exact = FALSE)$p.value)); nl()
}
cat("// cor(u, v, method='kendall') (tau-b)\n")
for (s in list(list("U1,V1", U1, V1), list("U2,V2", U2, V2))) {
  cat("    //", s[[1]], ": "); p(cor(s[[2]], s[[3]], method = "kendall")); nl()
}
cat("// untied: cor.test(u, v, method='kendall', exact=FALSE, continuity=FALSE): z, p\n")
k <- cor.test(U1, V1, method = "kendall", exact = FALSE, continuity = FALSE)
cat("    // U1,V1: "); p(k$statistic, k$p.value); nl()

cat("// cor.test(u, v, method='spearman', exact=TRUE)$p.value, untied, n = 5..9\n")
E <- list(c(1.2, 3.4, 2.2, 5.1, 4.0), c(2.0, 3.1, 1.5, 4.4, 4.9),
          c(7, 1, 4, 2, 9, 5, 3), c(6, 2, 5, 1, 8, 7, 4),
          c(10, 20, 30, 40, 50, 60, 70, 80, 90), c(30, 10, 50, 20, 40, 90, 60, 80, 70))
for (j in c(1, 3, 5)) {
  cat("    //", length(E[[j]]), ": "); p(cor.test(E[[j]], E[[j + 1]], method = "spearman", exact = TRUE)$p.value); nl()
}

cat("// shapiro.test(x): W, p\n")
S3 <- c(1.0, 2.0, 4.0)
S5 <- c(2.3, 3.1, 3.3, 4.8, 7.5)
S9 <- c(12.1, 13.4, 13.9, 14.2, 14.8, 15.1, 16.9, 17.5, 21.0)
i <- 1:25; S25 <- sort(exp(sin(2.1 * i)))
i <- 1:400; S400 <- sort(sin(0.91 * i) + sin(0.37 * i) + 0.002 * i)
i <- 1:5000; S5000 <- sort(sin(0.913 * i) + sin(0.371 * i) + sin(0.1173 * i))
for (s in list(list("S3", S3), list("S5", S5), list("S9", S9), list("S25", S25), list("S400", S400), list("S5000", S5000))) {
  r <- shapiro.test(s[[2]]); cat("    //", s[[1]], ": "); p(r$statistic, r$p.value); nl()
}

cat("// dhyper(0:4, 4, 6, 5): cell [1][1] of a 2x2 table with rows (4, 6), columns (5, 5)\n    // ")
p(dhyper(0:4, 4, 6, 5)); nl()
