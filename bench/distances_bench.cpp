// Distance matrices on community-sized data. Compare with R on the same
// machine, e.g. system.time(vegan::vegdist(x, "bray")) and system.time(dist(x))
// for x <- matrix(rpois(2000 * 100, 3), 2000).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "numlib/distances.h"
#include "numlib/random.h"

namespace {

// Counts 0..9 with many zeros (a community table) from a fixed LCG, so runs compare.
TarrayDD counts(int n, int m, unsigned presencepercent) {
    TarrayDD a(n + 1, m + 1);
    uint32_t s = 2463534242u;
    for (int i = 1; i <= n; ++i)
        for (int k = 1; k <= m; ++k) {
            s ^= s << 13;
            s ^= s >> 17;
            s ^= s << 5;
            a[i][k] = s % 100 < presencepercent ? 1 + (s >> 8) % 9 : 0;
        }
    return a;
}

void runmeasure(benchmark::State &state, int32_t measure, int n, int m, unsigned presence) {
    const TarrayDD data = counts(n, m, presence);
    TarrayDD result;
    for (auto _ : state) {
        int32_t error = 0;
        computemeasure(measure, false, data, result, n, m, error);
        benchmark::DoNotOptimize(result.data());
    }
}

void BM_BrayCurtis_2000x100(benchmark::State &s) { runmeasure(s, MEASURE_BRAYCURTIS, 2000, 100, 60); }
void BM_Euclidean_2000x100(benchmark::State &s) { runmeasure(s, MEASURE_EUCLIDEAN, 2000, 100, 60); }
// Every cell nonzero, so the covariance matrix is well conditioned.
void BM_Mahalanobis_1000x50(benchmark::State &s) { runmeasure(s, MEASURE_MAHALANOBIS, 1000, 50, 100); }
void BM_RaupCrick_200x200(benchmark::State &s) {
    setrandomseed(-2);
    runmeasure(s, MEASURE_RAUPCRICK, 200, 200, 10);
}

} // namespace

BENCHMARK(BM_BrayCurtis_2000x100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Euclidean_2000x100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Mahalanobis_1000x50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RaupCrick_200x200)->Unit(benchmark::kMillisecond)->UseRealTime();
