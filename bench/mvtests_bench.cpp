// Box's M with its Monte Carlo test at N = 1000 rows, p = 10 variables, two
// groups and 1999 label permutations (and at twice the rows, and half the
// permutations, to show the cost linear in both), and the exact paired
// Hotelling test at n = 16 pairs, p = 10 (65,536 sign patterns, one 10 x 10
// inversion each). No R package in Debian has either test; the anchor is
// the same work written in R, bench/mvtests_anchor.R.
// peak_MB is the process's peak resident size after the run (run one
// benchmark per process, --benchmark_filter, to read it for that one alone).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdint>
#include <string>

#include "multivariate/boxm.h"
#include "multivariate/pairhotel.h"
#include "numlib/random.h"

namespace {

double peakmegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// Uniform values with a little structure, the same for every run.
double next(uint64_t &s) {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(s >> 11) / 9007199254740992.0;
}

void BM_BoxM(benchmark::State &state) {
    const int N = static_cast<int>(state.range(0)), p = 10, G = 2;
    const int permutations = static_cast<int>(state.range(1));
    TarrayDD x(N + 1, p + 1);
    TarrayI groups(N + 1);
    uint64_t s = 57;
    for (int i = 1; i <= N; ++i) {
        groups[i] = 1 + (i - 1) % G;
        for (int j = 1; j <= p; ++j)
            x[i][j] = next(s) * (1 + 0.1 * groups[i] * (j % 3));
    }
    Trunhooks hooks;
    hooks.randomindex = [](int32_t k) { return static_cast<int32_t>(uniformrandom() * k); };
    for (auto _ : state) {
        setrandomseed(-2);
        Tboxmresult r;
        boxm(x, N, p, groups, G, hooks, r, permutations);
        benchmark::DoNotOptimize(r.pMC);
    }
    state.counters["peak_MB"] = peakmegabytes();
}
BENCHMARK(BM_BoxM)->Args({1000, 1999})->Args({2000, 1999})->Args({1000, 999})->Unit(benchmark::kMillisecond);

void BM_PairedHotellingExact(benchmark::State &state) {
    const int n = 16, p = 10;
    Tmyarray a;
    a.numrows = 2 * n;
    a.numcolumns = p;
    a.numgroups1 = 2;
    a.arr = TarrayDD(2 * n + 1, p + 1);
    a.group1nums = TarrayI(2 * n + 1);
    uint64_t s = 16;
    for (int i = 1; i <= 2 * n; ++i) {
        a.group1nums[i] = i <= n ? 1 : 2;
        a.rownames.push_back("r" + std::to_string(i));
        for (int j = 1; j <= p; ++j)
            a.arr[i][j] = next(s) + (i <= n ? 0.1 * (j % 4) : 0.0);
    }
    for (auto _ : state) {
        Tpairhotelresult r;
        pairhotel(a, r);
        benchmark::DoNotOptimize(r.exactp);
    }
    state.counters["peak_MB"] = peakmegabytes();
}
BENCHMARK(BM_PairedHotellingExact)->Unit(benchmark::kMillisecond);

} // namespace
