// Correspondence analysis and seriation at sizes the windows meet. Anchor of
// the correspondence analysis: bench/correspond_anchor.R, vegan::cca(X) of a
// 1000 x 200 table of counts of the same kind. Seriation has no anchor: its
// cost is at most 50 passes of one sweep and a heap sort for the data and for
// each of the 30 random matrices.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "ordination/correspondcompute.h"
#include "ordination/seriation.h"

namespace {

// Counts 1..20 from a fixed linear congruential sequence, or presences (0/1)
// with the given per mille.
TarrayDD randomtable(int m, int n, uint64_t seed, int presencepermille = 0) {
    TarrayDD x(m + 1, n + 1);
    uint64_t s = seed * 2862933555777941757ULL + 3037000493ULL;
    for (int i = 1; i <= m; ++i)
        for (int j = 1; j <= n; ++j) {
            s = s * 6364136223846793005ULL + 1442695040888963407ULL;
            const uint64_t r = s >> 33;
            x[i][j] = presencepermille > 0 ? (r % 1000 < static_cast<uint64_t>(presencepermille) ? 1.0 : 0.0)
                                           : static_cast<double>(r % 20 + 1);
        }
    return x;
}

void BM_cacompute(benchmark::State &state) {
    const int m = static_cast<int>(state.range(0)), n = static_cast<int>(state.range(1));
    const TarrayDD x = randomtable(m, n, 5);
    for (auto _ : state) {
        const Tcaresult r = cacompute(x, m, n);
        benchmark::DoNotOptimize(r.Dalpha.data());
    }
}
BENCHMARK(BM_cacompute)->Args({1000, 200})->Args({200, 1000})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_seriate(benchmark::State &state) {
    const int m = static_cast<int>(state.range(0)), n = static_cast<int>(state.range(1));
    const bool constrained = state.range(2) != 0;
    const TarrayDD x = randomtable(m, n, 9, 300);
    for (auto _ : state) {
        const Tseriationresult r = seriate(x, m, n, constrained);
        benchmark::DoNotOptimize(r.crit);
    }
}
BENCHMARK(BM_seriate)->Args({200, 100, 1})->Args({200, 100, 0})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
