# The work of graphexport_bench.cpp in R: an XY graph of 100,000 and
# 1,000,000 points (x normal, y = x plus normal noise) written as SVG
# (svg(), the cairo device) and as PDF (pdf()) at 800 x 600, filled dots.
# CPU time (user + system) and wall time of each write, in one process.
#   taskset -c N Rscript bench/graphexport_anchor.R
set.seed(190)
for (n in c(1e5, 1e6)) {
    x <- rnorm(n)
    y <- x + rnorm(n)
    for (kind in c("svg", "pdf")) {
        f <- tempfile(fileext = paste0(".", kind))
        t <- system.time({
            if (kind == "svg") svg(f, width = 800 / 72, height = 600 / 72) else pdf(f, width = 800 / 72, height = 600 / 72)
            plot(x, y, pch = 19, cex = 0.5)
            invisible(dev.off())
        })
        cat(sprintf("%s %d points: %.2f s CPU, %.2f s wall, %.1f MB\n", kind, as.integer(n),
                    t[["user.self"]] + t[["sys.self"]], t[["elapsed"]], file.size(f) / 1e6))
        unlink(f)
    }
}
