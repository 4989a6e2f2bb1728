// One FAST-LTS line fit (linear/fastlts.h) with an intercept on a line with
// 20% outliers: 599 points (the largest run without groups: 500 random
// starts on all points), 5,000 and 50,000 (groups, merged subsample and the
// final steps). Anchor: bench/fastlts_anchor.R, robustbase::ltsReg on the
// same kind of data (500 subsets; it also reweights).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "linear/fastlts.h"
#include "platform/rtlrandom.h"

namespace {

void BM_fastlts(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    TarrayE x(n + 1), y(n + 1);
    uint64_t s = 88172645463325252ULL;
    auto uniform = [&s] {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(s >> 11) / 9007199254740992.0;
    };
    for (int i = 1; i <= n; ++i) {
        x[i] = 10 * uniform();
        y[i] = 1 + 2 * x[i] + (uniform() - 0.5);
        if (uniform() < 0.2)
            y[i] = 40 + 20 * uniform();
    }
    Trtlstream stream;
    Trunhooks hooks;
    hooks.randomindex = [&stream](int32_t range) { return stream.draw(range); };
    for (auto _ : state) {
        stream.state = 1; // the same starts every time
        const Tfastltsresult r = fastlts(x, y, n, false, hooks);
        benchmark::DoNotOptimize(r.slope);
    }
}
BENCHMARK(BM_fastlts)->Arg(599)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace
