// The network plot's recompute (Euclidean similarity, rescaling, edge counts
// and the force-directed layout at a cutoff of 50) on n rows of 5 columns;
// time should grow about 4x per doubling. peak_MB is the process's peak
// resident size after the run. Compare with R on the same machine
// (bench/network_anchor.R runs this at both sizes):
//   x <- matrix(rnorm(n * 5), n); system.time(d <- dist(x))
//   s <- -as.matrix(d); s <- (s - min(s)) * 100 / (max(s) - min(s))
//   g <- igraph::graph_from_adjacency_matrix(s >= 50 & !diag(n), "undirected")
//   system.time(igraph::layout_with_fr(g, niter = 200, grid = "nogrid"))
// BM_NetworkMatrix: the similarity, its rescaling and the edge counts
// alone on 4000 rows of 100 columns, for the memory the matrix takes:
// growth_MB, the rise of the peak resident size over the size before the
// run (R's: Rscript bench/distmemory_anchor.R network).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdint>
#include <vector>

#include "benchmemory.h"
#include "numlib/distances.h"
#include "platform/rtlrandom.h"
#include "plots/network.h"

namespace {

TarrayDD values(int n, int m) {
    TarrayDD a(n + 1, m + 1);
    uint32_t s = 2463534242u;
    for (int i = 1; i <= n; ++i)
        for (int k = 1; k <= m; ++k) {
            s ^= s << 13;
            s ^= s >> 17;
            s ^= s << 5;
            a[i][k] = (s % 10000) / 1000.0;
        }
    return a;
}

void BM_NetworkRecompute(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    const TarrayDD data = values(n, 5);
    std::vector<double> x, y;
    for (auto _ : state) {
        Tmeasurematrix carr;
        networksimilarity(0, data, n, 5, carr, nullptr);
        rescalesimilarity(carr, n);
        TarrayI card;
        benchmark::DoNotOptimize(countedges(carr, n, 50, card));
        setrandseed(1);
        forcelayout(carr, n, 50, x, y, {});
        benchmark::DoNotOptimize(x.data());
    }
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_NetworkMatrix(benchmark::State &state) {
    const int n = 4000, m = 100;
    const TarrayDD data = values(n, m);
    measuregrowth(state, [&] {
        Tmeasurematrix carr;
        networksimilarity(0, data, n, m, carr, nullptr);
        rescalesimilarity(carr, n);
        TarrayI card;
        benchmark::DoNotOptimize(countedges(carr, n, 50, card));
    });
}

} // namespace

BENCHMARK(BM_NetworkMatrix)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(1);
BENCHMARK(BM_NetworkRecompute)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
