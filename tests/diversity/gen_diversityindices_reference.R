# Reference values for tests/diversity/diversityindices_test.cpp, from vegan's
# diversity indices and R's multinomial sampler.
# Run: Rscript tests/diversity/gen_diversityindices_reference.R > tests/diversity/diversityindices_reference.inc
# (R 4.2, vegan 2.6-4). Prints C++ initialisers.
suppressMessages(library(vegan))
options(digits = 17)
f <- function(x) sprintf("%.17g", x)
root <- function(N, S) uniroot(function(a) a * log(1 + N / a) - S, c(1e-4, 1000), tol = 1e-13)$root

# Samples: one taxon; 1,1,2,5 (F1 = 2, F2 = 1); a longer tail with F2 > 0;
# no singletons (F1 = 0); dune site 2 (positive cells); a sample with a
# singleton and no doubletons (F2 = 0).
samples <- list(
  one = c(10),
  small = c(1, 1, 2, 5),
  tail = c(25, 10, 8, 5, 3, 2, 2, 1, 1, 1),
  nosingle = c(7, 4, 3, 3),
  dune2 = {data(dune); v <- as.numeric(dune[2, ]); v[v > 0]},
  nodouble = c(12, 6, 4, 1, 1, 1)
)
cat("// vegan 2.6-4: H = diversity(x, 'shannon'); D = 1 - diversity(x, 'simpson');\n")
cat("// Dunb = 1 - simpson.unb(x); Hunb = H + (S - 1)/(2N) (Miller-Madow);\n")
cat("// brillouin = (lgamma(N + 1) - sum(lgamma(x + 1)))/N; alpha = fisher.alpha(x) (S = 1: uniroot);\n")
cat("// chao1 = estimateR(x)['S.chao1'].\n")
cat("const std::vector<Tdivreference> kIndices = {\n")
for (nm in names(samples)) {
  x <- samples[[nm]]
  S <- length(x); N <- sum(x)
  H <- diversity(x, "shannon")
  D <- 1 - diversity(x, "simpson")
  Dunb <- if (N > 1) 1 - simpson.unb(x) else NA
  Hunb <- H + (S - 1) / (2 * N)
  br <- (lgamma(N + 1) - sum(lgamma(x + 1))) / N
  # vegan's fisher.alpha fails for a single taxon: the root of S = a ln(1 + N/a) then.
  alpha <- if (S == 1) root(N, S) else if (S < N) fisher.alpha(x) else 0
  chao <- estimateR(x)["S.chao1"]
  cat(sprintf("    {\"%s\", {%s}, %s, %s, %s, %s, %s, %s, %s},\n", nm, paste(x, collapse = ", "),
              f(H), f(D), f(Dunb), f(Hunb), f(br), f(alpha), f(chao)))
}
cat("};\n")

# Bootstrap replicates of D and H (plain and unbiased) of the 'tail' sample:
# mean and standard deviation over rmultinom(9999, N, x/N), seed 78.
set.seed(78)
x <- samples$tail; N <- sum(x)
r <- rmultinom(9999, N, x / N)
Dr <- apply(r, 2, function(k) sum((k / N)^2))
Hr <- apply(r, 2, function(k) { p <- k[k > 0] / N; -sum(p * log(p)) })
Du <- apply(r, 2, function(k) sum(k * (k - 1)) / (N * (N - 1)))
Hu <- apply(r, 2, function(k) { p <- k[k > 0] / N; -sum(p * log(p)) + (sum(k > 0) - 1) / (2 * N) })
cat("// rmultinom(9999, N, x/N) of 'tail', set.seed(78): mean and sd of the replicates.\n")
cat(sprintf("const Tmomentreference kBootD = {%s, %s};\n", f(mean(Dr)), f(sd(Dr))))
cat(sprintf("const Tmomentreference kBootH = {%s, %s};\n", f(mean(Hr)), f(sd(Hr))))
cat(sprintf("const Tmomentreference kBootDunb = {%s, %s};\n", f(mean(Du)), f(sd(Du))))
cat(sprintf("const Tmomentreference kBootHunb = {%s, %s};\n", f(mean(Hu)), f(sd(Hu))))

# Fisher's alpha of N = 58 individuals and S = 2 and 11 taxa (the limits read
# from synthetic replicates in the test), as the root of S = a ln(1 + N/a).
cat("// uniroot(function(a) a * log(1 + N/a) - S, c(1e-4, 1000), tol = 1e-13), N = 58.\n")
cat(sprintf("const double kAlpha58S2 = %s;\nconst double kAlpha58S11 = %s;\n", f(root(58, 2)), f(root(58, 11))))
