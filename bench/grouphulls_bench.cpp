// The minimal spanning tree overlay of a score plot: addmst on 2,000 and
// 10,000 points spread at random (the sizes of a large ordination).
#include <benchmark/benchmark.h>

#include <random>

#include "graph/grouphulls.h"

namespace {

void BM_SpanningTree(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    std::mt19937_64 rng(11);
    std::normal_distribution<double> g(0, 1);
    TarrayE x(n + 1), y(n + 1);
    for (int i = 1; i <= n; ++i) {
        x[i] = g(rng);
        y[i] = g(rng);
    }
    for (auto _ : state) {
        grcontext grc;
        addmst(grc, x, y, n, false);
        benchmark::DoNotOptimize(grc.grobjects.size());
    }
}
BENCHMARK(BM_SpanningTree)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
