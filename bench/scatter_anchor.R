# The memory R spends on a scatter plot of 100,000 points, beside
# BM_ScatterMemory100000 (bench/bigselection_bench.cpp): plot(x, y) on a
# 392 x 360 PNG device (the XY graph's bitmap), as the resident size's peak
# during the plot less the size before it, and the size of the plot as R
# records it for redrawing.
#   Rscript bench/scatter_anchor.R
status <- function(field) {
  line <- grep(paste0("^", field, ":"), readLines("/proc/self/status"), value = TRUE)
  as.numeric(gsub("[^0-9]", "", line)) / 1024
}
set.seed(1)
n <- 100000
x <- runif(n, 100, 200)
y <- runif(n, 100, 200)
out <- tempfile(fileext = ".png")
png(out, width = 392, height = 360)
dev.control(displaylist = "enable")
invisible(gc())
base <- status("VmRSS")
cat("5", file = "/proc/self/clear_refs")
t <- system.time({
  plot(x, y)
  recorded <- recordPlot()
})
peak <- status("VmHWM")
invisible(dev.off())
cat(sprintf("plot(x, y), %d points: %.3f s, peak %.1f MB, window %.1f MB, recorded plot %.1f MB\n",
            n, t[["elapsed"]], peak, peak - base, as.numeric(object.size(recorded)) / 1e6))
