// The spectrogram as the window's task runs it, N = 20,000 positions with a
// window of 256: "Multitaper 5" and "Hanning", on the idle cores and on one
// thread (the matrices are the same; spectra_test checks that); the counter
// "MB" is the matrix and its picture. The Walsh transform at 32,768 values
// (10^9 terms summed directly), and non-local means at n = 2,500, 5,000 and
// 10,000 (n^2 steps). Anchor: spectra_anchor.py (NumPy: the five
// eigenspectra at every position, no adaptive weighting, and the Hanning
// spectrogram).
#include <benchmark/benchmark.h>

#include <cmath>

#include "timeseries/smoothers.h"
#include "timeseries/spectrogram.h"
#include "timeseries/walsh.h"

namespace {

TarrayE chirp(int n) {
    TarrayE v(n + 1);
    for (int i = 1; i <= n; ++i)
        v[i] = std::sin(0.00002 * static_cast<double>(i) * i) + 0.3 * std::sin(2.1 * i);
    return v;
}

void BM_spectrogram(benchmark::State &state) {
    const int N = 20000, w = 256;
    const auto kind = static_cast<Tstftwindow>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    const TarrayE v = chirp(N);
    Trunhooks hooks;
    hooks.progress = [](int) { return true; };
    for (auto _ : state) {
        Tspectrogram s = stftcompute(v, N, kind, w, hooks, threads);
        benchmark::DoNotOptimize(s.powmatrix.data());
    }
    state.counters["MB"] = static_cast<double>(stftbytes(N, w)) / 1e6;
}
// Hanning (2) and Multitaper 5 (7); 0 threads: the idle cores.
BENCHMARK(BM_spectrogram)
    ->Args({7, 0})->Args({7, 1})->Args({2, 0})->Args({2, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_walsh(benchmark::State &state) {
    const int n = 32768;
    TarrayE v(n + 1);
    for (int i = 1; i <= n; ++i)
        v[i] = (i * 7919 % 13) < 6 ? 1 : 0;
    for (auto _ : state) {
        Twalshresult r = walshcompute(v, n);
        benchmark::DoNotOptimize(r.sequency.data());
    }
}
BENCHMARK(BM_walsh)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_nonlocalmeans(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    const TarrayE v = chirp(n);
    Tsmoothoptions o;
    o.kind = Tsmoother::nonlocalmeans;
    o.points = 7;
    o.lambda = 0.2;
    for (auto _ : state) {
        TarrayE y = smoothseries(v, n, o);
        benchmark::DoNotOptimize(y.data());
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_nonlocalmeans)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNSquared);

} // namespace
