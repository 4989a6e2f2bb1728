// Sequence statistics of 400 aligned sequences of 2,000 sites with 5 % gaps:
// 79,800 pairs compared site by site.
// Anchor: ape dist.dna(d, model = "raw", "JC69", "TS" and "TV",
// pairwise.deletion = TRUE) (genestat_anchor.R).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "multivariate/genestat.h"

namespace {

void BM_genestat(benchmark::State &state) {
    const int M = 400, N = 2000;
    TarrayDD x(M + 1, N + 1);
    long long gaps = 0;
    uint64_t s = 88172645463325252ULL;
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= N; ++j) {
            s = s * 6364136223846793005ULL + 1442695040888963407ULL;
            const int v = static_cast<int>((s >> 33) % 80);
            x[i][j] = v < 4 ? MISSING : 1 + v % 4;
            gaps += v < 4 ? 1 : 0;
        }
    for (auto _ : state) {
        const Tgenestatresult r = genestatcompute(x, M, N, gaps);
        benchmark::DoNotOptimize(r.p);
    }
}
BENCHMARK(BM_genestat)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
