// The Mantel correlogram of 1,000 rows of 50 variables by Bray-Curtis as
// the window computes it: the similarity matrix (on all cores), the
// subdiagonal means, the cosine spectrum and the scalogram. Time and the
// process's peak resident size (peak_MB; run it alone for a clean figure).
// Anchor: bench/mantelcorr_anchor.R (vegdist and the same three steps in R)
// on the same values.
//   zorv_bench --benchmark_filter=BM_mantelcorrelogram
// BM_mantelcorrelogram_memory: the same steps by Euclidean on 4000 rows of
// 100 variables, for the memory: growth_MB, the rise of the peak resident
// size over the size before the run, of which the scalogram's own
// 4000 x 4000 grid is 128 MB (R's: Rscript bench/distmemory_anchor.R correlogram).
#include <benchmark/benchmark.h>

#include <cmath>

#include "benchmemory.h"
#include "benchselection.h"
#include "timeseries/correlograms.h"

namespace {

void BM_mantelcorrelogram(benchmark::State &state) {
    constexpr int M = 1000, N = 50;
    TarrayDD x(M + 1, N + 1);
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= N; ++j)
            x[i][j] = 5 + 4 * std::sin(0.37 * i + 1.3 * j);
    double check = 0;
    for (auto _ : state) {
        Tmeasurematrix s;
        int32_t error = 0;
        mantelsimilarity(4, x, M, N, s, error);
        const std::vector<double> r = mantelcorrelogram(s, M);
        const std::vector<double> spec = correlogramspectrum(r);
        const Tscalogram arch = scalogram(s, M);
        check = r[1] + spec[1] + arch.w[10][500];
        benchmark::DoNotOptimize(check);
    }
    state.counters["r1_spec1_w10_500"] = check;
    benchpeak(state);
}
BENCHMARK(BM_mantelcorrelogram)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_mantelcorrelogram_memory(benchmark::State &state) {
    constexpr int M = 4000, N = 100;
    TarrayDD x(M + 1, N + 1);
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= N; ++j)
            x[i][j] = 5 + 4 * std::sin(0.37 * i + 1.3 * j);
    double check = 0;
    measuregrowth(state, [&] {
        Tmeasurematrix s;
        int32_t error = 0;
        mantelsimilarity(0, x, M, N, s, error);
        const std::vector<double> r = mantelcorrelogram(s, M);
        const Tscalogram arch = scalogram(s, M);
        check = r[1] + arch.w[10][500];
        benchmark::DoNotOptimize(check);
    });
    state.counters["r1_w10_500"] = check;
}
BENCHMARK(BM_mantelcorrelogram_memory)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(1);

} // namespace
