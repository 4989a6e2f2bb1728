# Writes tests/ordination/mite.inc: vegan's mite (oribatid mites, 70 soil
# cores by 35 species) with the substrate density and water content of
# mite.env, for the canonical correspondence triplot's names.
# Rscript tests/ordination/gen_mite.R > tests/ordination/mite.inc
library(vegan)
data(mite)
data(mite.env)
cat("// Made by tests/ordination/gen_mite.R; do not edit.\n")
cat("const std::vector<std::string> mite_species = {", paste0("\"", names(mite), "\"", collapse = ", "), "};\n", sep = "")
rows <- apply(cbind(mite.env$SubsDens, mite.env$WatrCont, as.matrix(mite)), 1,
              function(r) paste0("{", paste(as.character(r), collapse = ", "), "}"))
cat("// SubsDens, WatrCont, then the species' counts, one row per core.\n")
cat("const std::vector<std::vector<double>> mite_rows = {", paste(rows, collapse = ",\n"), "};\n", sep = "")
