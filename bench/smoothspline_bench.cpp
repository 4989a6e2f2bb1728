// The cubic smoothing spline: one fit of 999 points at smoothing factor 1
// (secant iteration included), and the leave-one-out cross-validation of
// 401 factors at n = 250, 500 and 1000 (401 x (n - 2) fits of n - 1 points;
// growth is quadratic in n), on all cores and, at n = 250, on one. Data:
// sqrt(x) at evenly spaced x in [0, 10] with normal noise of sd 0.25, dy
// uniform in [0.15, 0.4]. Anchor: bench/smoothspline_anchor.R, R's
// smooth.spline with all knots at a fixed lambda (no smoothing-parameter
// search) on 999 such points, per fit.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "fitting/smoothspline.h"

namespace {

struct Tdata {
    TarrayE x, y, dy;
};

Tdata splinedata(int n) {
    Tdata d{TarrayE(n + 1), TarrayE(n + 1), TarrayE(n + 1)};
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
    return d;
}

void BM_smooth_999(benchmark::State &state) {
    const int n = 999;
    const Tdata d = splinedata(n);
    Tsmoothfit fit;
    for (auto _ : state) {
        smooth(d.x, d.y, d.dy, n, 1.0 * n, fit);
        benchmark::DoNotOptimize(fit.a.data());
    }
    state.counters["p"] = fit.p;
}
BENCHMARK(BM_smooth_999)->Unit(benchmark::kMicrosecond);

void BM_crossvalidate(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    const Tdata d = splinedata(n);
    double sf = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(sf = crossvalidate(d.x, d.y, d.dy, n, false, {}, threads));
    state.counters["SF"] = sf;
    state.counters["us_per_fit"] = benchmark::Counter(401.0 * (n - 2) * state.iterations(),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// threads 0: all cores.
BENCHMARK(BM_crossvalidate)->Args({250, 1})->Args({250, 0})->Args({500, 0})->Args({1000, 0})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
