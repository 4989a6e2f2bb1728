// WA-PLS with cross-validation: 500 modern samples, 100 downcore samples,
// 100 taxa, 5 components: the full model and its 500 leave-one-out models,
// on one thread and on as many as the work is worth (the same bits).
// Anchor: bench/wapls_anchor.R, the published algorithm in R on data of the
// same shape.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "multivariate/wapls.h"

namespace {

// Counts of 100 taxa with Gaussian responses along a gradient, and the
// gradient value with noise for the modern samples.
TarrayDD waplsdata(int nmod, int npal, int ntax) {
    TarrayDD a(nmod + npal + 1, ntax + 2);
    uint64_t s = 88172645463325252ULL;
    auto uniform = [&s] {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(s >> 11) / 9007199254740992.0;
    };
    for (int i = 1; i <= nmod + npal; ++i) {
        const double g = 30.0 * uniform();
        a[i][1] = i <= nmod ? g + uniform() - 0.5 : MISSING;
        for (int k = 1; k <= ntax; ++k) {
            const double opt = 30.0 * (k - 0.5) / ntax;
            a[i][k + 1] = std::floor(20.0 * std::exp(-(g - opt) * (g - opt) / 18.0) * uniform() + 0.3 * uniform());
        }
        a[i][2] += 1; // no empty sample
    }
    return a;
}

void BM_wapls_crossvalidated(benchmark::State &state) {
    const int nmod = 500, npal = 100, ntax = 100, threads = static_cast<int>(state.range(0));
    const TarrayDD a = waplsdata(nmod, npal, ntax);
    for (auto _ : state) {
        const Twaplsresult r = waplscompute(a, nmod, npal, ntax, 5, Trunhooks{}, threads);
        benchmark::DoNotOptimize(r.rmsep);
    }
}
BENCHMARK(BM_wapls_crossvalidated)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
