// The Lomb periodogram as the window's task runs it (8n frequencies, 8n^2
// inner steps) at n = 5,000 and 10,000, the growth quadratic in n; the
// counter "MB" is what the run allocates (the frequency and power vectors
// and five work vectors). Anchor: period_anchor.py (SciPy's lombscargle at
// the same frequencies).
#include <benchmark/benchmark.h>

#include <cmath>

#include "timeseries/period.h"

namespace {

void BM_period(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    TarrayE t(n + 1), y(n + 1);
    for (int i = 1; i <= n; ++i) {
        t[i] = i + 0.3 * std::sin(1.7 * i);
        y[i] = std::sin(0.9 * i) + 0.4 * std::sin(7.1 * static_cast<double>(i) * i);
    }
    if (lombprepare(t, y, n) != Tlomberror::none)
        state.SkipWithError("series refused");
    // The window's hooks: a cheap check whether to go on.
    Trunhooks hooks;
    hooks.progress = [](int) { return true; };
    for (auto _ : state) {
        Tperiodogram r = period(t, y, n, lombofac, lombhifac, hooks);
        benchmark::DoNotOptimize(r.py.data());
    }
    const double nout = 8.0 * n;
    state.counters["MB"] = (2 * (nout + 1) + 5 * (n + 1.0)) * sizeof(double) / 1e6;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(nout) * n);
}
BENCHMARK(BM_period)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The periodogram of an evenly spaced series (one column: the times are the
// positions 1..n), which goes to the chirp z-transforms: the same 8n
// frequencies at n = 10^4, 10^5 and 10^6, the growth n log n. Anchor:
// Rscript bench/period_anchor.R, R's spec.pgram and the squared modulus of
// fft() of the same series padded to 8n, and for the record the direct sums
// of the uneven series above cost 8n^2 steps.
void BM_period_even(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    TarrayE t(n + 1), y(n + 1);
    for (int i = 1; i <= n; ++i) {
        t[i] = i;
        y[i] = std::sin(0.9 * i) + 0.4 * std::sin(7.1 * static_cast<double>(i) * i);
    }
    if (lombprepare(t, y, n) != Tlomberror::none)
        state.SkipWithError("series refused");
    Trunhooks hooks;
    hooks.progress = [](int) { return true; };
    for (auto _ : state) {
        Tperiodogram r = period(t, y, n, lombofac, lombhifac, hooks);
        benchmark::DoNotOptimize(r.py.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(8) * n);
}
BENCHMARK(BM_period_even)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()->UseRealTime();

} // namespace
