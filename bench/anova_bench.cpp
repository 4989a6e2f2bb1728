// The 99,999-replicate label permutation of the several-sample window's
// one-way ANOVA, at N = 1,000 and 10,000 values in 5 groups, on one thread
// and on all cores. The time should grow linearly in N (per_value flat) and
// the memory stay within the label batches (peak_MB). Run one benchmark per
// process for a clean peak_MB:
//   zorv_bench --benchmark_filter='BM_anovaperm/10000/0'
// The second argument is the thread count, 0 for all cores.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "anova/anovatests.h"
#include "numlib/random.h"

namespace {

double peakmegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_anovaperm(benchmark::State &state) {
    const int N = static_cast<int>(state.range(0));
    int threads = static_cast<int>(state.range(1));
    if (threads == 0)
        threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    Tsamples s(5);
    for (int j = 0; j < N; ++j)
        s[j % 5].push_back(std::sin(1.37 * j) * 10 + 0.05 * (j % 5));
    const double F = onewayanova(s).F;
    setrandomseed(-1);
    double p = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(p = permutationF(s, F, 99999, {}, {}, threads));
    state.counters["per_value"] = benchmark::Counter(static_cast<double>(N) * state.iterations(),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["p"] = p;
    state.counters["peak_MB"] = peakmegabytes();
}
BENCHMARK(BM_anovaperm)->Args({1000, 1})->Args({10000, 1})->Args({1000, 0})->Args({10000, 0})->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
