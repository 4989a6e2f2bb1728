# Checks src/spatial/raotable.inc against the critical values of R's circular
# package (circular:::rao.table, n = 4..30, 35, ..., 1000 at alpha 0.001,
# 0.01, 0.05, 0.10): each row must cross each alpha between the two columns
# that bracket the critical value (to the table's three decimals); where the
# critical value lies beyond 220 degrees the row's last entry must still be at
# least alpha. Run from the repository's root: Rscript tests/spatial/check_raotable.R
# (r-cran-circular). Last run: every row passes.
suppressMessages(library(circular))
L <- readLines("src/spatial/raotable.inc")
L <- L[grepl("^    \\{", L)]
rt <- circular:::rao.table
us <- seq(45, 220, 5)
alphas <- c(0.001, 0.01, 0.05, 0.10)
bad <- 0
for (i in seq_along(L)) {
  n <- as.integer(sub("^ *\\{([0-9]+),.*", "\\1", L[i]))
  v <- as.numeric(strsplit(gsub("[{} ]", "", sub("^ *\\{[0-9]+, \\{", "", L[i])), ",")[[1]])
  v <- v[!is.na(v)]
  for (a in 1:4) {
    crit <- rt[i, a]
    if (crit > 220) {
      ok <- v[36] >= alphas[a] - 0.0005
    } else {
      lo <- max(which(us <= crit)); hi <- min(which(us >= crit))
      ok <- v[lo] >= alphas[a] - 0.0005 && v[hi] <= alphas[a] + 0.0005
    }
    if (!ok) { bad <- bad + 1; cat("n =", n, "alpha", alphas[a], "critical", crit, "\n") }
  }
}
cat(if (bad == 0) "every row passes\n" else sprintf("%d failures\n", bad))
