// Sorting, ranking and the median on a million values, the sizes of a large
// column. std::sort is the floor a heap sort is measured against.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "numlib/descriptive.h"

namespace {

constexpr int kN = 1000000;

TarrayE randomvector(int n) {
    std::mt19937_64 rng(12345);
    std::uniform_real_distribution<double> u(-1000.0, 1000.0);
    TarrayE a(n + 1);
    for (int i = 1; i <= n; ++i)
        a[i] = u(rng);
    return a;
}

void BM_heapsortvec(benchmark::State &state) {
    const TarrayE source = randomvector(kN);
    for (auto _ : state) {
        state.PauseTiming();
        TarrayE a = source;
        state.ResumeTiming();
        heapsortvec(kN, a);
        benchmark::DoNotOptimize(a.data());
    }
    state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_heapsortvec)->Unit(benchmark::kMillisecond);

void BM_stdsort(benchmark::State &state) {
    const TarrayE source = randomvector(kN);
    for (auto _ : state) {
        state.PauseTiming();
        TarrayE a = source;
        state.ResumeTiming();
        std::sort(a.begin() + 1, a.end());
        benchmark::DoNotOptimize(a.data());
    }
    state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_stdsort)->Unit(benchmark::kMillisecond);

// Sorted values with runs of ties (each value about ten times), as ranks of a
// rank test see them.
void BM_rankvec(benchmark::State &state) {
    TarrayE source = randomvector(kN);
    for (int i = 1; i <= kN; ++i)
        source[i] = static_cast<double>(static_cast<int>(source[i] * 50.0));
    std::sort(source.begin() + 1, source.end());
    for (auto _ : state) {
        state.PauseTiming();
        TarrayE w = source;
        state.ResumeTiming();
        double s = 0.0;
        rankvec(kN, w, s);
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_rankvec)->Unit(benchmark::kMillisecond);

// Even n: two selections on one copy.
void BM_vecmedian(benchmark::State &state) {
    const TarrayE a = randomvector(kN);
    for (auto _ : state)
        benchmark::DoNotOptimize(vecmedian(a));
    state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_vecmedian)->Unit(benchmark::kMillisecond);

} // namespace
