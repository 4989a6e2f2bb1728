// K-means (Lloyd) on 100,000 rows of 10 columns into 20 clusters, started at
// rows 1, 5001, 10001, ..: the data and starts are the anchor's, so both run
// the same iterations.
// Anchor: R kmeans(X, centers = X[starts, ], algorithm = "Lloyd",
// iter.max = 10000) (kmeans_anchor.R).
#include <benchmark/benchmark.h>

#include <cmath>

#include "multivariate/kmeans.h"

namespace {

// X[i, j] = 10 sin(0.37 i + 1.3 j) + 5 (i mod 20), as in the anchor.
TarrayDD data(int n, int d) {
    TarrayDD x(n + 1, d + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= d; ++j)
            x[i][j] = 10.0 * std::sin(0.37 * i + 1.3 * j) + 5.0 * (i % 20);
    return x;
}

void BM_kmeans_lloyd(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0)), d = 10, nc = 20;
    const TarrayDD x = data(n, d);
    int iterations = 0;
    for (auto _ : state) {
        int next = 0;
        Trunhooks hooks;
        hooks.randomindex = [&next, n, nc](int32_t) { return (next++) * (n / nc); };
        const Tkmeansresult r = kmeanscluster(x, n, d, nc, hooks);
        iterations = r.iterations;
        benchmark::DoNotOptimize(r.assignment);
    }
    state.counters["iterations"] = iterations;
}
BENCHMARK(BM_kmeans_lloyd)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
