// Discriminant analysis with its leave-one-out classification at 2000 rows
// x 20 variables in 4 groups. The leave-one-out downdates the pooled
// matrix's inverse by each row (recomputing it would cost about 1.6e9
// operations here; the second case measures that path). Anchor: MASS's
// lda(X, g, CV = TRUE) on data of the same shape, bench/discriminant_anchor.R.
// peak_MB is the process's peak resident size after the run (run one
// benchmark per process, --benchmark_filter, to read it for that one alone).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdint>

#include "ordination/discriminant.h"

namespace {

double peakmegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_Cva(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0)), mk = static_cast<int>(state.range(1)), ng = 4;
    TarrayDD data(n + 1, mk + 1);
    TarrayI groups(n + 1);
    uint64_t s = 7;
    for (int i = 1; i <= n; ++i) {
        groups[i] = 1 + (i - 1) % ng;
        for (int j = 1; j <= mk; ++j) {
            s = s * 6364136223846793005ULL + 1442695040888963407ULL;
            data[i][j] = static_cast<double>(s >> 11) / 9007199254740992.0 + 0.1 * groups[i] * (j % 3);
        }
    }
    const bool downdate = state.range(2) != 0;
    for (auto _ : state) {
        TarrayDD B = data;
        Tcvaresult r = cva(B, n, mk, groups, ng, downdate);
        benchmark::DoNotOptimize(r.jackknifed[n]);
    }
    state.counters["peak_MB"] = peakmegabytes();
}
BENCHMARK(BM_Cva)->Args({2000, 20, 1})->Args({2000, 20, 0})->Unit(benchmark::kMillisecond);

} // namespace
