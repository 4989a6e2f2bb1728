# Writes tests/support/plotdata.inc: the data sets the graph tests draw, as
# R ships them (datasets: mtcars, cars; vegan 2.6: dune, varespec, varechem).
# Rscript tests/support/gen_plotdata.R > tests/support/plotdata.inc
suppressMessages(library(vegan))
data(dune); data(varespec); data(varechem)
num <- function(x) paste(sprintf("%.15g", x), collapse = ", ")
vec <- function(name, x) cat("const std::vector<double> ", name, " = {", num(x), "};\n", sep = "")
str <- function(name, x) cat("const std::vector<std::string> ", name, " = {", paste0("\"", x, "\"", collapse = ", "), "};\n", sep = "")
mat <- function(name, x) {
  x <- as.matrix(x)
  cat("const std::vector<std::vector<double>> ", name, " = {\n", sep = "")
  for (i in seq_len(nrow(x))) cat("    {", num(x[i, ]), "},\n", sep = "")
  cat("};\n")
}
cat("// Made by tests/support/gen_plotdata.R; do not edit.\n")
vec("mtcars_wt", mtcars$wt); vec("mtcars_am", mtcars$am)
vec("cars_speed", cars$speed); vec("cars_dist", cars$dist)
str("dune_species", colnames(dune)); mat("dune_data", dune)
str("varespec_species", colnames(varespec)); mat("varespec_cover", varespec)
mat("varechem_npk", varechem[, c("N", "P", "K")])
