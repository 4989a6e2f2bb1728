// SIMPER, Bray-Curtis, all groups pooled: 800 samples of 500 taxa in 4 groups
// of 200, so 240,000 between-group pairs.
// Anchor: vegan simper(X, g, permutations = 0), whose six group pairs cover
// the same 240,000 sample pairs (simper_anchor.R).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "multivariate/simper.h"

namespace {

Tmyarray samples(int m, int n, int groups) {
    Tmyarray a;
    a.numrows = m;
    a.numcolumns = n;
    a.arr = TarrayDD(m + 1, n + 1);
    a.group1nums = TarrayI(m + 1);
    uint64_t s = 88172645463325252ULL;
    for (int i = 1; i <= m; ++i) {
        a.group1nums[i] = (i - 1) * groups / m + 1;
        for (int j = 1; j <= n; ++j) {
            s = s * 6364136223846793005ULL + 1442695040888963407ULL;
            a.arr[i][j] = static_cast<double>((s >> 33) % 50);
        }
    }
    a.numgroups = 1;
    a.numgroups1 = groups;
    for (int g = 1; g <= groups; ++g)
        a.group1names.push_back(std::to_string(g));
    for (int j = 1; j <= n; ++j)
        a.colnames.push_back("t" + std::to_string(j));
    return a;
}

void BM_simper_pooled_braycurtis(benchmark::State &state) {
    const Tmyarray a = samples(800, 500, 4);
    Tsimperoptions o;
    o.pool = true;
    for (auto _ : state) {
        Tsimperresult r;
        simpercompute(a, o, r);
        benchmark::DoNotOptimize(r.delta);
    }
}
BENCHMARK(BM_simper_pooled_braycurtis)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
