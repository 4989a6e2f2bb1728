// The period search of the sum-of-sinusoids fit: 1000 points, 8 Free
// partials with "Fit periods", so 8 searches of 2000 fits each (16,000
// least-squares fits of up to 1000 x 17), serial and with the scans spread
// over the idle cores (the same periods either way). Anchor:
// bench/sinusoidal_anchor.R, an R loop of .lm.fit (and of svd) over the same
// candidate grids.
#include <benchmark/benchmark.h>

#include <cmath>

#include "fitting/sinusoidal.h"
#include "numlib/parallel.h"

namespace {

void sinedata(int n, TarrayE &x, TarrayE &y) {
    x = TarrayE(n + 1);
    y = TarrayE(n + 1);
    for (int i = 1; i <= n; ++i) {
        x[i] = i + 0.3 * std::sin(1.7 * i);
        y[i] = 2 + std::cos(2 * M_PI * x[i] / 97.0) + 0.6 * std::sin(2 * M_PI * x[i] / 31.0) +
               0.3 * std::cos(2 * M_PI * x[i] / 11.0) + 0.2 * std::sin(3.3 * i);
    }
}

void search(benchmark::State &state, int threads) {
    const int n = 1000;
    TarrayE x, y;
    sinedata(n, x, y);
    Tsinusoidoptions o;
    o.partials = 8;
    o.fitperiods = true;
    Tsinusoidresult r;
    for (auto _ : state) {
        r = sinusoidalcompute(x, y, n, o, {}, threads);
        benchmark::DoNotOptimize(r.chisq);
    }
    // The anchor prints the same periods.
    state.counters["P1"] = r.periods[1];
    state.counters["P8"] = r.periods[8];
}

void BM_sinusoidsearch_serial(benchmark::State &state) { search(state, 1); }
void BM_sinusoidsearch_parallel(benchmark::State &state) { search(state, idlecores()); }
BENCHMARK(BM_sinusoidsearch_serial)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_sinusoidsearch_parallel)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
