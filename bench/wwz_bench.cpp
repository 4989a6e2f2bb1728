// The weighted wavelet Z-transform of n = 2000 uneven points on the grid of
// 401 times and 1001 frequencies, on one thread and on four (the same
// cells). No R package computes it; a numpy script of the same cells
// (tests/timeseries/gen_wwz_reference.py's cell) took 1.25 s for 20 of the
// 401 grid times.
#include <benchmark/benchmark.h>

#include <cmath>

#include "benchselection.h"
#include "timeseries/wwz.h"

namespace {

void BM_wwz(benchmark::State &state) {
    const int n = 2000;
    TarrayE dt(n + 1), dx(n + 1);
    for (int i = 1; i <= n; ++i) {
        dt[i] = i + 0.3 * std::sin(1.7 * i);
        dx[i] = std::sin(2 * 3.141592653589793 * dt[i] / 37) + 0.5 * std::sin(7.1 * static_cast<double>(i) * i);
    }
    for (auto _ : state) {
        Twwz r = wwz(dt, dx, n, Trunhooks{}, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(r.all.data());
    }
    benchpeak(state);
}
BENCHMARK(BM_wwz)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
