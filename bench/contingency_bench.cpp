// The Monte Carlo loops of the contingency table window at their largest:
// 9,999 random tables with a total of 30,000 (the most randomtable takes),
// 4 x 5 and 10 x 10, and the goodness-of-fit loop's 9,999 replicates of
// 30,000 draws over 10 rows. bench/contingency_anchor.R times R's
// chisq.test(simulate.p.value = TRUE, B = 9999) on the same tables.
#include <benchmark/benchmark.h>

#include "anova/contingency.h"
#include "platform/rtlrandom.h"

namespace {

// An r x c table whose cells add up to 30,000, not quite uniform.
Tcounttable table(int r, int c) {
    Tcounttable t(r + 1, c + 1);
    const int64_t each = 30000 / (r * c);
    for (int i = 1; i <= r; ++i)
        for (int j = 1; j <= c; ++j)
            t[i][j] = each + ((i + j) % 3 - 1) * (each / 10);
    int64_t sum = 0;
    for (int i = 1; i <= r; ++i)
        for (int j = 1; j <= c; ++j)
            sum += t[i][j];
    t[1][1] += 30000 - sum;
    return t;
}

void BM_montecarlo_independence(benchmark::State &state) {
    const int r = static_cast<int>(state.range(0)), c = static_cast<int>(state.range(1));
    const Tcounttable t = table(r, c);
    const double chisq = cntab1(t, r, c).chisq;
    setrandseed(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(montecarl(t, r, c, chisq, 9999, Trunhooks{}));
}
BENCHMARK(BM_montecarlo_independence)->Args({4, 5})->Args({10, 10})->Unit(benchmark::kMillisecond);
// A fixed count of calls, for a comparison of whole runs with the anchor run
// on one table (Rscript bench/contingency_anchor.R 4 5 20).
BENCHMARK(BM_montecarlo_independence)->Args({4, 5})->Args({10, 10})->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_montecarlo_goodnessoffit(benchmark::State &state) {
    TarrayDD a(11, 3);
    for (int i = 1; i <= 10; ++i) {
        a[i][1] = 3000 + (i % 2 == 0 ? 40 : -40);
        a[i][2] = 3000;
    }
    const double chisq = goodnessoffit(a, 10).chisq;
    setrandseed(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(montecarl_exp(a, 10, chisq, 9999, Trunhooks{}));
}
BENCHMARK(BM_montecarlo_goodnessoffit)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
