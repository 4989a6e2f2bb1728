# Writes coastline110.inc, the coastlines under the street map's offline base:
# Natural Earth's 1:110 m coastline (public domain, CC0), as Debian's
# r-cran-rnaturalearthdata ships it. Run once from this folder:
#   Rscript gen_coastline.R
# Output: every line's points (longitude, latitude in degrees, 4 decimals)
# one after another, and the index of each line's first point, so the build
# and the tests never need R.
suppressMessages(library(sp))
x <- rnaturalearthdata::coastline110
pts <- list()
starts <- integer(0)
n <- 0L
for (l in x@lines) for (s in l@Lines) {
    starts <- c(starts, n)
    pts[[length(pts) + 1]] <- s@coords
    n <- n + nrow(s@coords)
}
all <- do.call(rbind, pts)
out <- file("coastline110.inc", "w")
cat("// Natural Earth 1:110 m coastline (CC0), written by gen_coastline.R.\n", file = out)
cat(sprintf("inline constexpr int coastpointcount = %d;\n", nrow(all)), file = out)
cat(sprintf("inline constexpr int coastlinecount = %d;\n", length(starts)), file = out)
cat("// longitude, latitude of each point\n", file = out)
cat("inline constexpr float coastpoints[coastpointcount][2] = {\n", file = out)
cat(sprintf("    {%.4ff, %.4ff},\n", all[, 1], all[, 2]), sep = "", file = out)
cat("};\n", file = out)
cat("// the first point of each line; the last line runs to coastpointcount\n", file = out)
cat("inline constexpr int coastlinestarts[coastlinecount] = {\n", file = out)
cat(paste0("    ", paste(starts, collapse = ", "), "\n"), file = out)
cat("};\n", file = out)
close(out)
