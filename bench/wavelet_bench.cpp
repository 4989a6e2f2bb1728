// The continuous wavelet transform as the window computes it: Morlet at
// N = 32,767 (207 scales, padded to 65,536) with the power and its 5 %
// red-noise level, on the idle cores and on one thread (the coefficients
// are the same; wavelet_test checks that), and at N = 65,536 (padded to
// 262,144, past the longest series the old fixed work storage held). The
// counter "MB" is the window's four N x J matrices. Anchor:
// wavelet_anchor.py (NumPy, the same transform and power).
#include <benchmark/benchmark.h>

#include <cmath>

#include "timeseries/wavelet.h"

namespace {

void BM_wavelet(benchmark::State &state) {
    const int N = static_cast<int>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    const int J = waveletscalecount(N), npad = waveletpadding(N);
    TarrayE y(N + 1);
    for (int i = 1; i <= N; ++i)
        y[i] = std::sin(0.05 * i) + 0.3 * std::sin(1.7 * static_cast<double>(i) * i);
    for (auto _ : state) {
        TarrayDD re(N + 1, J + 1), im(N + 1, J + 1), power(N + 1, J + 1);
        TarrayE scale(J + 1), period(J + 1), coi(N + 1), dof(J + 1), theor(J + 1), signif(J + 1);
        WAVELET(N, y, 1.0, morlet, 6.0, 2.0, 0.0625, J, npad, re, im, scale, period, coi, threads);
        double mean = 0, variance = 0;
        int ierr = 0;
        WAVE_SIGNIF(N, y, 1.0, morlet, 6.0, J, period, 0.0, 0.05, dof, theor, signif, mean, variance, ierr);
        for (int t = 1; t <= N; ++t)
            for (int k = 1; k <= J; ++k)
                power[t][k] = (re[t][k] * re[t][k] + im[t][k] * im[t][k]) / (4 * signif[k]);
        benchmark::DoNotOptimize(power.data());
    }
    state.counters["MB"] = static_cast<double>(waveletbytes(N)) / 1e6;
}
BENCHMARK(BM_wavelet)
    ->Args({32767, 0})->Args({32767, 1})->Args({65536, 0})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
