# Anchor for kmeans_bench.cpp: the same data and starting rows.
n <- 100000; d <- 10; nc <- 20
i <- rep(1:n, d); j <- rep(1:d, each = n)
X <- matrix(10 * sin(0.37 * i + 1.3 * j) + 5 * (i %% 20), nrow = n)
starts <- 1 + (0:(nc - 1)) * (n / nc)
print(system.time(k <- kmeans(X, centers = X[starts, ], algorithm = "Lloyd", iter.max = 10000)))
cat("iterations", k$iter, "\n")
