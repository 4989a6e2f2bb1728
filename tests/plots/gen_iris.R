# Writes tests/plots/iris.inc: R's iris (datasets), the four measurements
# of the 150 flowers and their species, for the matrix plot's row names.
# Rscript tests/plots/gen_iris.R > tests/plots/iris.inc
cat("// Made by tests/plots/gen_iris.R; do not edit.\n")
rows <- apply(as.matrix(iris[, 1:4]), 1, function(r) paste0("{", paste(as.character(r), collapse = ", "), "}"))
cat("const std::vector<std::vector<double>> iris_measures = {", paste(rows, collapse = ", "), "};\n", sep = "")
cat("const std::vector<std::string> iris_species = {", paste0("\"", as.character(iris$Species), "\"", collapse = ", "), "};\n", sep = "")
