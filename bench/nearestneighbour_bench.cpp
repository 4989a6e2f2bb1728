// The nearest-neighbour test of a point pattern (Clark and Evans, with the
// hull area and each edge correction) at 10^4, 10^5 and 10^6 uniform
// points in the unit square (seeded), the nearest neighbours found through
// the k-d tree in about N log N. Anchor: Rscript bench/nearestneighbour_anchor.R,
// FNN's get.knn (k-d tree, k = 1) on the same kind of pattern.
#include <benchmark/benchmark.h>

#include <random>

#include "spatial/nearestneighbour.h"

namespace {

void BM_nearestneighbours(benchmark::State &state) {
    const int N = static_cast<int>(state.range(0));
    const auto edge = static_cast<Tnnedge>(state.range(1));
    std::mt19937_64 rng(190);
    std::uniform_real_distribution<double> u(0, 1);
    TarrayE x(N + 1), y(N + 1);
    for (int i = 1; i <= N; ++i) {
        x[i] = u(rng);
        y[i] = u(rng);
    }
    Tnnresult r;
    for (auto _ : state) {
        r = nearestneighbours(x, y, N, Tnnarea::hull, edge);
        benchmark::DoNotOptimize(r.dmean);
    }
    state.counters["R"] = r.R;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(N));
}
BENCHMARK(BM_nearestneighbours)
    ->ArgsProduct({{10000, 100000, 1000000}, {0, 1}})
    ->ArgNames({"N", "edge"})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace
