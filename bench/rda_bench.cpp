// Redundancy analysis at N = 1000 sites, M = 5 explanatory and P = 50
// response variables, with its 999 permutation rounds (each about N M P
// multiply-adds for the coefficients). Anchor: R's
// anova(rda(Y ~ ., X), permutations = 999) on the same sizes
// (bench/rda_anchor.R). peak_MB is the process's peak resident size (run
// one benchmark per process with --benchmark_filter to read it alone).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdint>
#include <string>

#include "ordination/rda.h"

namespace {

Tmyarray uniformselection(int m, int n, uint64_t seed) {
    Tmyarray a;
    a.numrows = m;
    a.numcolumns = n;
    a.arr = TarrayDD(m + 1, n + 1);
    uint64_t s = seed * 2862933555777941757ULL + 3037000493ULL;
    for (int i = 1; i <= m; ++i)
        for (int j = 1; j <= n; ++j) {
            s = s * 6364136223846793005ULL + 1442695040888963407ULL;
            a.arr[i][j] = static_cast<double>(s >> 11) / 9007199254740992.0;
        }
    for (int j = 1; j <= n; ++j)
        a.colnames.push_back(std::to_string(j));
    return a;
}

void BM_rda_n1000_p50_m5(benchmark::State &state) {
    const Tmyarray data = uniformselection(1000, 55, 7);
    for (auto _ : state) {
        Trdaresult r = rdacompute(data, 5, 0);
        benchmark::DoNotOptimize(r.p);
    }
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_rda_n1000_p50_m5)->Unit(benchmark::kMillisecond);

} // namespace
