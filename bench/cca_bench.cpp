// The permutation test of canonical correspondence analysis at the size the
// window meets: 60 sites, 5 environmental variables, 100 species, at 999 and
// 99,999 rounds. Each round costs of the order of N·M·P (the products with
// the chi-square contributions) and an M x M decomposition, so the time is
// linear in the number of rounds. Anchor: vegan's anova(cca(Y ~ ., env),
// permutations = 999) on data of the same shape, bench/cca_anchor.R.
// peak_MB is the process's peak resident size after the run (run one
// benchmark per process, --benchmark_filter, to read it for that one alone).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdint>
#include <string>

#include "ordination/cca.h"

namespace {

Tmyarray table(int N, int M, int P) {
    uint64_t s = 88172645463325252ULL;
    auto next = [&s](uint64_t n) {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return (s >> 33) % n;
    };
    Tmyarray a;
    a.numrows = N;
    a.numcolumns = M + P;
    a.arr = TarrayDD(N + 1, M + P + 1);
    for (int i = 1; i <= N; ++i) {
        for (int j = 1; j <= M; ++j)
            a.arr[i][j] = static_cast<double>(next(1000)) / 10.0;
        for (int j = 1; j <= P; ++j)
            a.arr[i][M + j] = static_cast<double>(next(10)) + (j == i % P + 1 ? 1 : 0);
        a.rownames.push_back("r" + std::to_string(i));
    }
    for (int j = 1; j <= M + P; ++j)
        a.colnames.push_back("c" + std::to_string(j));
    return a;
}

void BM_CcaPermutation(benchmark::State &state) {
    const Tmyarray a = table(60, 5, 100);
    const Tccaresult r = ccacompute(a, 5, 0);
    uint64_t s = 1;
    Trunhooks hooks;
    hooks.randomindex = [&s](int32_t range) {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int32_t>((s >> 33) % static_cast<uint64_t>(range));
    };
    for (auto _ : state) {
        Tccaperm t = ccapermutation(r, static_cast<int>(state.range(0)), hooks);
        benchmark::DoNotOptimize(t.tracep);
    }
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_CcaPermutation)->Arg(999)->Arg(99999)->Unit(benchmark::kMillisecond);

} // namespace
