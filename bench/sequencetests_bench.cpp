// The Mann-Kendall S and test of 100,000 values with ties, and the exact
// autoassociation enumeration: 12 values in four states of three (41,304
// repetition-free arrangements) and 20 values in four states of five on one
// and four threads. Anchor: bench/sequencetests_anchor.R (cor.test kendall,
// multicool::allPerm filtered to the repetition-free rows) on the same
// values.
//   zorv_bench --benchmark_filter=BM_mannkendall\|BM_autoassoc
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "timeseries/autoassoc.h"
#include "timeseries/mannkendall.h"

namespace {

// x_i = (31 i^2 + 17 i) mod 1009 + i div 50: ties and a slow trend.
TarrayE mkseries(int n) {
    TarrayE x(n + 1);
    for (int64_t i = 1; i <= n; ++i)
        x[static_cast<int>(i)] = static_cast<double>((i * i * 31 + i * 17) % 1009 + i / 50);
    return x;
}

void BM_mannkendall(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    const TarrayE x = mkseries(n);
    Tmannkendall r;
    for (auto _ : state) {
        r = mannkendall(x, n);
        benchmark::DoNotOptimize(r.p);
    }
    state.counters["S"] = static_cast<double>(r.S);
    state.counters["Z"] = r.Z;
}
BENCHMARK(BM_mannkendall)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Four states in the order 1 2 3 4 1 2 4 3 2 1 3 4 ..., `each` of each.
TarrayE fourstates(int each) {
    const int pattern[12] = {1, 2, 3, 4, 1, 2, 4, 3, 2, 1, 3, 4};
    std::vector<int> left(5, each);
    TarrayE v(4 * each + 1);
    int k = 0;
    for (int i = 1; i <= 4 * each; ++i) {
        while (left[static_cast<std::size_t>(pattern[k % 12])] == 0)
            ++k;
        v[i] = pattern[k % 12];
        --left[static_cast<std::size_t>(pattern[k % 12])];
        ++k;
    }
    return v;
}

void BM_autoassoc_exact(benchmark::State &state) {
    const int each = static_cast<int>(state.range(0)), threads = static_cast<int>(state.range(1));
    const int n = 4 * each;
    const TarrayE v = fourstates(each);
    Tnorepcounts c;
    for (auto _ : state) {
        c = norepcount(v, n, n / 2, threads, Trunhooks{});
        benchmark::DoNotOptimize(c.totperm);
    }
    state.counters["arrangements"] = static_cast<double>(c.totperm);
}
BENCHMARK(BM_autoassoc_exact)
    ->Args({3, 1})
    ->Args({5, 1})
    ->Args({5, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
