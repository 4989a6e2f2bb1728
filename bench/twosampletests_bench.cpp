// The exact permutation tests of the two-sample tests window at n + n values
// for n = 11, 12, 13 (705,432, 2,704,156 and 10,400,600 subsets; 13 + 13 is
// the largest the window enumerates). The time should grow with the subsets
// (per_subset flat) and the memory not at all (peak_MB flat: nothing is
// allocated per subset). Run one benchmark per process for a clean peak_MB:
//   zorv_bench --benchmark_filter='BM_exact.*/13'
// threads 1 against 0 (chosen by the work) shows the split by the first
// chosen position.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>

#include "numlib/descriptive.h"
#include "numlib/random.h"
#include "univariate/twosampletests.h"

namespace {

double peakmegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

TarrayE pooled(int n) {
    TarrayE v(2 * n + 1);
    for (int i = 1; i <= 2 * n; ++i)
        v[i] = std::sin(1.37 * i) * 10 + (i > n ? 1.5 : 0);
    return v;
}

double subsets(int n) {
    double c = 1;
    for (int i = 1; i <= n; ++i)
        c = c * (n + i) / i;
    return c;
}

template <Texactcount (*count)(const TarrayE &, int, int, double, int, const Trunhooks &)>
void run(benchmark::State &state, const TarrayE &v, double observed) {
    const int n = static_cast<int>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    const Trunhooks hooks;
    Texactcount c;
    for (auto _ : state) {
        c = count(v, 2 * n, n, observed, threads, hooks);
        benchmark::DoNotOptimize(c);
    }
    state.counters["subsets"] = static_cast<double>(c.subsets);
    state.counters["p"] = c.subsets ? static_cast<double>(c.count) / c.subsets : 0;
    // Seconds per subset, printed with an SI prefix ("13.9n" is 13.9 ns).
    state.counters["per_subset"] =
        benchmark::Counter(subsets(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["peak_MB"] = peakmegabytes();
}

void BM_exactmeans(benchmark::State &state) { run<&exactmeans>(state, pooled(static_cast<int>(state.range(0))), 1.0); }

void BM_exactvars(benchmark::State &state) { run<&exactvars>(state, pooled(static_cast<int>(state.range(0))), 1.5); }

void BM_exactranks(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    TarrayE r = pooled(n);
    heapsortvec(2 * n, r);
    double ties = 0;
    rankvec(2 * n, r, ties);
    run<&exactranks>(state, r, n * n / 3.0);
}

void sizes(benchmark::internal::Benchmark *b) {
    for (int threads : {0, 1})
        for (int n : {11, 12, 13})
            b->Args({n, threads});
    b->ArgNames({"n", "threads"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_exactmeans)->Apply(sizes);
BENCHMARK(BM_exactvars)->Apply(sizes);
BENCHMARK(BM_exactranks)->Apply(sizes);

} // namespace

// The Anderson-Darling test of the two-sample window: the statistic with its
// 999 permutations at N = 3,999 (2,000 + 1,999, the largest pooled size that
// is permuted; kSamples::ad.test(x, y, method = "simulated", Nsim = 999)
// takes seconds there), and the statistic alone, linear in N, at
// N = 100,000 and 200,000 (per_value flat). The samples are drawn with a
// fixed seed, so every pooled value is distinct.
namespace {

void adsamples(int n1, int n2, TarrayE &x, TarrayE &y) {
    setrandomseed(-11);
    x = TarrayE(n1 + 1);
    y = TarrayE(n2 + 1);
    for (int i = 1; i <= n1; ++i)
        x[i] = uniformrandom();
    for (int i = 1; i <= n2; ++i)
        y[i] = uniformrandom() * 1.1;
}

void BM_adpermutations(benchmark::State &state) {
    TarrayE x, y;
    adsamples(2000, 1999, x, y);
    for (auto _ : state) {
        const Tadtest r = adtest(x, y);
        benchmark::DoNotOptimize(r.pmonte);
    }
}
BENCHMARK(BM_adpermutations)->Unit(benchmark::kMillisecond);

void BM_adstatistic(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    TarrayE x, y;
    adsamples(n / 2, n - n / 2, x, y);
    for (auto _ : state) {
        const Tadtest r = adtest(x, y);
        benchmark::DoNotOptimize(r.Z);
    }
    state.counters["per_value"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_adstatistic)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace
