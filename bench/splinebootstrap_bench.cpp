// The smoothing spline bootstrap: 1000 replicates, each a cross-validation
// of 401 factors over the leave-one-out fits and one final fit, at n = 25,
// 50 and 100 points (growth about quadratic in n), on all cores and, at
// n = 25, on one (equal results: the attempts are drawn serially). Peak
// memory is reported as the replicate values' size. Data: sqrt(x) at evenly
// spaced x in [0, 10] with normal noise of sd 0.25, dy uniform in
// [0.15, 0.4], ten interpolation points. Anchor: bench/splinebootstrap_anchor.R,
// R's smooth.spline on 99 points at a fixed lambda, per fit.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "fitting/splinebootstrap.h"
#include "platform/rtlrandom.h"

namespace {

Tsplinedata bootdata(int n) {
    Tsplinedata d;
    d.ncols = 4;
    d.npoints = n;
    d.x = TarrayE(n + 1);
    d.y = TarrayE(n + 1);
    d.dy = TarrayE(n + 1);
    uint64_t s = 88172645463325252ULL;
    auto uniform = [&s] {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return (static_cast<double>(s >> 11) + 0.5) / 9007199254740992.0;
    };
    for (int i = 1; i <= n; ++i) {
        const double z = std::sqrt(-2 * std::log(uniform())) * std::cos(2 * M_PI * uniform());
        d.x[i] = 10.0 * (i - 1) / (n - 1);
        d.y[i] = std::sqrt(d.x[i]) + 0.25 * z;
        d.dy[i] = 0.15 + 0.25 * uniform();
    }
    d.ninterp = 10;
    d.interpx = TarrayE(11);
    for (int k = 1; k <= 10; ++k)
        d.interpx[k] = k - 0.5;
    TarrayE xs = d.x, index(n + 1);
    for (int k = 1; k <= n; ++k)
        index[k] = k;
    d.npointsred = mergeequalx(n, xs, index, d.y, d.dy, d.xred, d.yred, d.dyred);
    return d;
}

void BM_splinebootstrap(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    const Tsplinedata d = bootdata(n);
    Tsplinebootstrap b;
    for (auto _ : state) {
        setrandseed(12345);
        Tgasdev cache;
        b = splinebootstrap(d, false, cache, {}, {}, threads);
        benchmark::DoNotOptimize(b.conflo.data());
    }
    const double fits = 1000.0 * (401.0 * (n - 2) + 1);
    state.counters["per_fit"] =
        benchmark::Counter(fits * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["lo_at_5"] = b.interplo[5];
    state.counters["values_MB"] = (2.0 * d.ninterp - 1 + splinebandpoints) * splinereplicates * 8 / 1e6;
}
// threads 0: all idle cores.
BENCHMARK(BM_splinebootstrap)->Args({25, 1})->Args({25, 0})->Args({50, 0})->Args({100, 0})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
