// Detrended correspondence analysis at the sizes the window meets: a
// 1000 x 300 table with 30% of its cells positive (90,000 entries), a
// 3333 x 1000 one at 30% (999,900 entries, once the capacity of a store of
// fixed size) and a vegetation survey of 10^5 plots of 300 species at 30%
// (9,000,000 entries; the store is now sized from the table). The run's
// cost is linear in the number of entries. Anchor: vegan's decorana(X) on
// the same tables, bench/dca_anchor.R.
// peak_MB is the process's peak resident size after the run (run one
// benchmark per process, --benchmark_filter, to read it for that one alone).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "ordination/dca.h"

namespace {

// Each row has exactly round(fill * cols) positive counts 1..9 in random
// columns; the rest are 0. The generator is the minimal standard one
// (16807 s mod 2^31 - 1), exact in doubles, so bench/dca_anchor.R makes the
// very same tables in R and both time the same iterations.
TarrayDD sparsetable(int rows, int cols, double fill, int64_t seed) {
    TarrayDD d(rows + 1, cols + 1);
    int64_t s = seed;
    auto next = [&s](int64_t n) {
        s = 16807 * s % 2147483647;
        return s % n;
    };
    const int k = static_cast<int>(fill * cols + 0.5);
    std::vector<int> order(static_cast<std::size_t>(cols));
    for (int i = 1; i <= rows; ++i) {
        std::iota(order.begin(), order.end(), 1);
        for (int m = 0; m < k; ++m) {
            const auto pick = static_cast<std::size_t>(m + next(cols - m));
            std::swap(order[static_cast<std::size_t>(m)], order[pick]);
            d[i][order[static_cast<std::size_t>(m)]] = 1 + static_cast<double>(next(9));
        }
    }
    return d;
}

double peakmegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// The third argument is the threads of the products: 0 the default (the
// cores, each product on them only when that proves faster), 1 alone.
void BM_Dca(benchmark::State &state) {
    const int rows = static_cast<int>(state.range(0)), cols = static_cast<int>(state.range(1));
    const TarrayDD data = sparsetable(rows, cols, 0.3, 7);
    Tdcaoptions options;
    setdcathreads(static_cast<int>(state.range(2)));
    double eig1 = 0.0;
    for (auto _ : state) {
        const Tdcaresult r = dcacompute(data, rows, cols, options);
        eig1 = r.eigenvalue[1];
        benchmark::ClobberMemory();
    }
    setdcathreads(0);
    // The anchor prints the same eigenvalue: the same table.
    state.counters["eig1"] = eig1;
    state.counters["entries"] = static_cast<double>(dcacountentries(data, rows, cols));
    state.counters["peak_MB"] = peakmegabytes();
}
BENCHMARK(BM_Dca)
    ->Args({1000, 300, 0})
    ->Args({1000, 300, 1})
    ->Args({3333, 1000, 0})
    ->Args({3333, 1000, 1})
    ->Args({100000, 300, 0})
    ->Args({100000, 300, 1})
    ->MeasureProcessCPUTime() // CPU of every thread, beside the wall time
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
