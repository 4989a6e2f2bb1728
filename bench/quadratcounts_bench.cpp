// The quadrat-count permutation test: 100 quadrats holding S1 = 10^5 points,
// 9999 random allocations of the total, drawing from the run-time generator
// (one stream, the serial draws). Anchor: bench/quadratcounts_anchor.R, R's
// tabulate of sample.int per permutation.
#include <benchmark/benchmark.h>

#include "platform/rtlrandom.h"
#include "spatial/quadratcounts.h"

namespace {

void BM_quadratpermutations(benchmark::State &state) {
    const int n = 100;
    TarrayE c(n + 1);
    for (int i = 1; i <= n; ++i)
        c[i] = 1000 + (i % 7) * 10 - 30; // a total of 10^5 in 100 quadrats
    double total = 0;
    for (int i = 1; i <= n; ++i)
        total += c[i];
    c[1] += 100000 - total;
    for (auto _ : state) {
        setrandseed(1);
        Tquadratresult r = quadratcounts(c, Trunhooks{});
        benchmark::DoNotOptimize(r.ppermut);
    }
}
BENCHMARK(BM_quadratpermutations)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
