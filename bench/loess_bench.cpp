// LOWESS at n = 2000, f = 0.2, two robustness rounds, delta 0: one
// smoothing, and the residual bootstrap of 999 replicates on all cores and
// on one (equal limits: the draws are serial). Data: a sine over [0, 20]
// with normal noise of sd 0.4 at uniform x. Anchor: bench/loess_anchor.R,
// R's lowess(x, y, f = 0.2, iter = 2, delta = 0) on the same kind of data,
// per smoothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "fitting/loess.h"
#include "numlib/random.h"

namespace {

Tloessdata loessdata(int n) {
    Tloessdata d;
    d.nomiss = n;
    uint64_t s = 88172645463325252ULL;
    auto uniform = [&s] {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return (static_cast<double>(s >> 11) + 0.5) / 9007199254740992.0;
    };
    std::vector<double> x(static_cast<std::size_t>(n));
    for (double &v : x)
        v = 20 * uniform();
    std::sort(x.begin(), x.end());
    d.vec1 = TarrayE(n + 1);
    d.vec2 = TarrayE(n + 1);
    for (int i = 1; i <= n; ++i) {
        const double z = std::sqrt(-2 * std::log(uniform())) * std::cos(2 * M_PI * uniform());
        d.vec1[i] = x[static_cast<std::size_t>(i - 1)];
        d.vec2[i] = std::sin(d.vec1[i] / 2) + 0.4 * z;
    }
    return d;
}

void BM_lowess_2000(benchmark::State &state) {
    const Tloessdata d = loessdata(2000);
    Tloessfit r;
    for (auto _ : state) {
        loessfit(d, 0.2, r);
        benchmark::DoNotOptimize(r.ys.data());
    }
}
BENCHMARK(BM_lowess_2000)->Unit(benchmark::kMillisecond);

void BM_loessbootstrap_2000(benchmark::State &state) {
    const int threads = static_cast<int>(state.range(0));
    const Tloessdata d = loessdata(2000);
    Tloessfit r;
    loessfit(d, 0.2, r);
    Tloessboot b;
    for (auto _ : state) {
        setrandomseed(-7);
        b = loessbootstrap(d.vec1, d.vec2, d.nomiss, 0.2, r, {}, threads);
        benchmark::DoNotOptimize(b.bootlo.data());
    }
    state.counters["lo_at_1000"] = b.bootlo[1000];
    state.counters["per_smoothing"] = benchmark::Counter(
        double(loessreplicates) * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// threads 0: all idle cores.
BENCHMARK(BM_loessbootstrap_2000)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
