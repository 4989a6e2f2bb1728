# Writes dca_reference.inc: reference values for the detrended correspondence
# analysis tests, from vegan's decorana (R 4.x, vegan 2.6-4).
#   Rscript tests/ordination/gen_dca_reference.R > tests/ordination/dca_reference.inc
# Sample and species scores are trunc(100 * scores(m, display, origin = FALSE))
# (vegan's default origin moves the axis; the window shows the raw scores).
# Eigenvalues are $evals.decorana, the eigenvalues of the iteration itself.
suppressMessages(library(vegan))
data(varespec)
set.seed(4711)
rnd <- matrix(rpois(18 * 12, 3) * rbinom(18 * 12, 1, 0.45), 18, 12)
# every row and column keeps at least one positive value
rnd[cbind(1:18, (0:17 %% 12) + 1)] <- rnd[cbind(1:18, (0:17 %% 12) + 1)] + 1

mat <- function(name, m) {
  cat(sprintf("const std::vector<std::vector<double>> %s = {\n", name))
  for (i in seq_len(nrow(m)))
    cat("    {", paste(sprintf("%.17g", m[i, ]), collapse = ", "), "},\n", sep = "")
  cat("};\n")
}
vec <- function(name, v)
  cat(sprintf("const std::vector<double> %s = {%s};\n", name, paste(sprintf("%.17g", v), collapse = ", ")))

tables <- list(varespec = as.matrix(varespec), random = rnd)
for (t in names(tables)) {
  X <- tables[[t]]
  mat(paste0(t, "_data"), X)
  for (s in c(2, 26, 99)) {
    m <- decorana(X, iweigh = 0, iresc = 4, ira = 0, mk = s, short = 0)
    p <- paste0(t, "_s", s)
    vec(paste0(p, "_eig"), m$evals.decorana)
    mat(paste0(p, "_rows"), trunc(100 * scores(m, display = "sites", origin = FALSE, choices = 1:3)))
    mat(paste0(p, "_cols"), trunc(100 * scores(m, display = "species", origin = FALSE, choices = 1:3)))
  }
  m <- decorana(X, ira = 1)
  vec(paste0(t, "_ra_eig"), m$evals)
  vec(paste0(t, "_ca_eig1"), cca(X)$CA$eig[1])
  mat(paste0(t, "_ra_rows"), trunc(100 * scores(m, display = "sites", origin = FALSE, choices = 1:3)))
  mat(paste0(t, "_ra_cols"), trunc(100 * scores(m, display = "species", origin = FALSE, choices = 1:3)))
}

# Not written to the .inc: the large table of
# Dca.TablesBeyondAMillionPositiveValuesAreOrdinated (1,100,000 positive
# values), whose eigenvalues are pasted in dca_test.cpp; printed as comments.
x <- outer(1:1200, 1:1000, function(i, j) ifelse((i + 2 * j) %% 12 == 0, 0,
       1 + ((i * i + 3 * j) %% 7) + floor(8 * exp(-((i / 1200 - j / 1000) * 4)^2))))
m <- decorana(x, iweigh = 0, iresc = 4, ira = 0, mk = 26, short = 0)
cat("// large: DCA", sprintf("%.17g", m$evals.decorana), "\n")
cat("// large: RA", sprintf("%.17g", decorana(x, ira = 1)$evals), "\n")
