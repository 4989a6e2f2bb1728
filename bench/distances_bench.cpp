// Distance matrices on community-sized data. Compare with R on the same
// machine, e.g. system.time(vegan::vegdist(x, "bray")) and system.time(dist(x))
// for x <- matrix(rpois(2000 * 100, 3), 2000).
// Euclidean 4000 x 100 also tells the memory the matrix takes: growth_MB, the
// rise of the process's peak resident size over its size with the data made
// (the anchor bench/distances_anchor.R measures R's dist() the same way). It
// computes the matrix as clustering takes it, one triangle of -d;
// BM_Euclidean_4000x100_square the square that the similarity window shows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>

#include "numlib/distanceindex.h"
#include "numlib/distances.h"
#include "numlib/random.h"
#include "benchmemory.h"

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

void BM_Euclidean_4000x100(benchmark::State &state) {
    const int n = 4000, m = 100;
    const TarrayDD data = counts(n, m, 60);
    measuregrowth(state, [&] {
        Ttriangle result;
        TarrayDD square;
        int32_t error = 0;
        similaritytriangle(0, data, result, square, n, m, error);
        benchmark::DoNotOptimize(result.data());
    });
}

void BM_Euclidean_4000x100_square(benchmark::State &state) {
    const int n = 4000, m = 100;
    const TarrayDD data = counts(n, m, 60);
    measuregrowth(state, [&] {
        TarrayDD result;
        int32_t error = 0;
        euclideandist(data, result, n, m, error);
        benchmark::DoNotOptimize(result.data());
    });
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
BENCHMARK(BM_Euclidean_4000x100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Euclidean_4000x100_square)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Mahalanobis_1000x50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RaupCrick_200x200)->Unit(benchmark::kMillisecond)->UseRealTime();
