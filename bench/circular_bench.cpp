// The bootstrap of the circular mean: 5000 replicates of 10^4 angles (von
// Mises-like spread about 60 degrees), drawing from the library's generator,
// on one thread and on as many as the work and idle cores allow (the same
// deviations: the draws are made serially). Anchor: bench/circular_anchor.R,
// R's replicate of resampled circular means.
#include <benchmark/benchmark.h>

#include <cmath>

#include "numlib/random.h"
#include "spatial/circular.h"

namespace {

void BM_circularmeanbootstrap(benchmark::State &state) {
    const int n = 10000;
    const int threads = static_cast<int>(state.range(0));
    TarrayE x(n + 1);
    setrandomseed(-3);
    for (int i = 1; i <= n; ++i)
        x[i] = std::fmod(60 + 40 * gaussrandom() + 720, 360);
    TarrayE boot;
    for (auto _ : state) {
        setrandomseed(-7);
        circular::meanbootstrap(x, n, 1, 60, circular::circbootreplicates, boot, {}, threads);
        benchmark::DoNotOptimize(boot.data());
    }
}
// 1: one thread; 0: automatic.
BENCHMARK(BM_circularmeanbootstrap)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
