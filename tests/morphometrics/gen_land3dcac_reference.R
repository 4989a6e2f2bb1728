# Reference values of the 3D landmark common allometric component window's
# fixture (land3dcac_gui_test.cpp), from the published construction
# (Mitteroecker et al. 2004, J. Hum. Evol. 46:679) in base R: one group, so
# the coordinates are centred on their means; the CAC the unit vector of
# their covariances with the logged size; the residual shape components the
# principal components of what is left, each signed to a non-negative sum.
# Run: Rscript gen_land3dcac_reference.R; the values are pasted into the test.
D <- matrix(c(
14.890,  0.269, -0.126,  0.443,  0.707,  0.289,  0.360,  0.582,  0.994, -0.186,
 8.980,  0.236, -0.076,  0.243,  0.811,  0.135,  0.319,  0.525,  0.976,  0.080,
 6.160,  0.082, -0.023,  0.190,  0.899,  0.110,  0.232,  0.492,  0.943,  0.175,
 5.700,  0.117, -0.059,  0.158,  0.869,  0.115,  0.224,  0.496,  0.981,  0.209,
 7.440,  0.128, -0.083,  0.184,  0.839,  0.100,  0.315,  0.518,  0.966,  0.130,
12.920,  0.251, -0.129,  0.399,  0.793,  0.216,  0.344,  0.453,  0.945, -0.112,
 8.400,  0.141, -0.082,  0.257,  0.848,  0.147,  0.294,  0.533,  0.981,  0.099,
14.720,  0.332, -0.126,  0.455,  0.678,  0.202,  0.321,  0.451,  0.887, -0.215,
 6.660,  0.116, -0.068,  0.272,  0.877,  0.100,  0.267,  0.488,  0.943,  0.124,
 9.590,  0.181, -0.105,  0.234,  0.826,  0.193,  0.277,  0.519,  0.959,  0.042), ncol = 10, byrow = TRUE)
s <- log(D[, 1]); Y <- D[, -1]; M <- nrow(Y)
X <- scale(Y, scale = FALSE)                 # one group: centred on the grand mean
a <- drop(t(X) %*% s) / sum(s^2); a <- a / sqrt(sum(a^2))
R <- X - (X %*% a) %*% t(a); R <- scale(R, scale = FALSE)
sv <- svd(R); d <- sv$d^2 / (M - 1); V <- sv$v
V <- sweep(V, 2, ifelse(colSums(V) < 0, -1, 1), "*")
options(digits = 17)
cat("a\n"); print(a)
cat("meanshape\n"); print(colMeans(Y))
cat("d\n"); print(d[1:3])
cat("percent\n"); print(100 * d[1:3] / sum(d[1:3]))
cat("V1\n"); print(V[, 1])
cat("cac scores\n"); print(drop(X %*% a))
cat("rsc1 scores\n"); print(drop(X %*% V[, 1]))
