# Reference partitions for kmeans_test.cpp and kmeans_gui_test.cpp.
# Run once: Rscript tests/multivariate/gen_kmeans_reference.R
# Lloyd's algorithm from the given starting rows; missing cells (NA) are
# first filled with their column's mean, as the window does.
fill <- function(x) {
  for (j in seq_len(ncol(x))) x[is.na(x[, j]), j] <- mean(x[, j], na.rm = TRUE)
  x
}
show <- function(label, x, starts) {
  x <- fill(x)
  k <- kmeans(x, centers = x[starts, , drop = FALSE], algorithm = "Lloyd", iter.max = 10000)
  cat("//", label, ": starts", starts, "\n{", paste(k$cluster, collapse = ", "), "}\n")
}
separated <- matrix(c(1, 1, 1.5, 2, 2, 1, 10, 10, 11, 10, 10, 12, 20, 1, 21, 2, 20, 0, 22, 1),
                    ncol = 2, byrow = TRUE)
show("separated", separated, c(5, 1, 9))
ties <- matrix(c(1, 0, 3, 0, 2, 0, 2, 5, 6, 0, 4, 3), ncol = 2, byrow = TRUE)
show("ties", ties, c(1, 2))
missing <- matrix(c(1, 1, NA, 2, 2, 1, 10, NA, 11, 10, 10, 12, 20, 1, 21, NA, 20, 0, NA, 1),
                  ncol = 2, byrow = TRUE)
show("missing", missing, c(1, 4, 7))
zero <- matrix(c(0, 0, 1, 2, 2, 1, 8, 9, 9, 8, 0.5, 0.5), ncol = 2, byrow = TRUE)
show("zero row (row 1 never a start)", zero, c(2, 4))
# The empty cluster: R leaves a NaN centre (and so stops early) where we keep it.
empty <- matrix(c(3, 2, 4, 7, 4, 6, 0, 5, 3, 6, 4, 1), ncol = 2, byrow = TRUE)
k <- tryCatch(kmeans(empty, centers = empty[c(4, 5, 3, 2), ], algorithm = "Lloyd", iter.max = 10000),
              error = function(e) e)
print(k)
# kmeans_gui_test.cpp: the separated groups with row 10's first cell missing.
window <- matrix(c(1, 1, 1.5, 2, 2, 1, 10, 10, 11, 10, 10, 12, 20, 1, 21, 2, 20, 0, NA, 1),
                 ncol = 2, byrow = TRUE)
show("window", window, c(5, 1, 9))
# kmeans_crabs.inc for kmeans_test.cpp: MASS's crabs, its five measurements
# (FL, RW, CL, CW, BD), two clusters started at rows 5 and 150:
#   Rscript tests/multivariate/gen_kmeans_reference.R  (writes the file beside it)
library(MASS)
crabx <- as.matrix(crabs[, c("FL", "RW", "CL", "CW", "BD")])
crabk <- kmeans(crabx, centers = crabx[c(5, 150), ], algorithm = "Lloyd", iter.max = 10000)
print(table(crabk$cluster)) # 104 and 96
out <- file(file.path(dirname(sub("--file=", "", grep("--file=", commandArgs(FALSE), value = TRUE))),
                      "kmeans_crabs.inc"), "w")
cat("// Written by gen_kmeans_reference.R; do not edit.\n", file = out)
cat("// MASS::crabs[, c(\"FL\", \"RW\", \"CL\", \"CW\", \"BD\")], one row per crab.\n", file = out)
cat("const std::vector<std::vector<double>> crabs = {\n", file = out)
for (i in seq_len(nrow(crabx))) cat("    {", paste(format(crabx[i, ]), collapse = ", "), "},\n", sep = "", file = out)
cat("};\n", file = out)
cat("// kmeans(crabs, centers = crabs[c(5, 150), ], algorithm = \"Lloyd\", iter.max = 10000)$cluster\n", file = out)
cat("const std::vector<int> crabclusters = {", paste(crabk$cluster, collapse = ", "), "};\n", sep = "", file = out)
close(out)
