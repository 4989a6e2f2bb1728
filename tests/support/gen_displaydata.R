# Writes tests/support/displaydata.inc: the larger data sets the drawing
# tests draw, as R's packages ship them (vegan 2.6: BCI, 50 plots by 225
# tree species; shapes: gorf.dat and gorm.dat, the skulls of 30 female and
# 29 male gorillas, 8 landmarks in 2D).
# Rscript tests/support/gen_displaydata.R > tests/support/displaydata.inc
suppressMessages(library(vegan))
suppressMessages(library(shapes))
data(BCI)
num <- function(x) paste(sprintf("%.15g", x), collapse = ", ")
str <- function(name, x) cat("const std::vector<std::string> ", name, " = {", paste0("\"", x, "\"", collapse = ", "), "};\n", sep = "")
mat <- function(name, x) {
  x <- as.matrix(x)
  cat("const std::vector<std::vector<double>> ", name, " = {\n", sep = "")
  for (i in seq_len(nrow(x))) cat("    {", num(x[i, ]), "},\n", sep = "")
  cat("};\n")
}
# A specimen per row: x1, y1, x2, y2, ... as the landmark windows take them.
rows <- function(a) t(apply(a, 3, function(m) as.vector(t(m))))
cat("// Made by tests/support/gen_displaydata.R; do not edit.\n")
str("bci_species", colnames(BCI)); mat("bci_counts", BCI)
mat("gorf_landmarks", rows(gorf.dat)); mat("gorm_landmarks", rows(gorm.dat))
