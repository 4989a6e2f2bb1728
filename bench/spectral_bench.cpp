// The Fourier transforms and the multitaper spectrum at the sizes of a long
// record: an FFT of 2^20 points and a multitaper spectrum of 2^16 points (5
// tapers, padded to 2^17 as the multitaper window does). The tapers are
// computed once per series length by the callers, so they are timed apart.
#include <benchmark/benchmark.h>

#include <random>

#include "numlib/fourier.h"
#include "numlib/multitaper.h"

namespace {

TarrayE randomvalues(int n, int offset) {
    std::mt19937_64 rng(2024);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    TarrayE a(n + offset);
    for (int i = offset; i < n + offset; ++i)
        a[i] = u(rng);
    return a;
}

void BM_complexfft2_2p20(benchmark::State &state) {
    const int N = 1 << 20;
    TarrayE a = randomvalues(2 * N, 1);
    for (auto _ : state) {
        complexfft2(a, N, -1);
        benchmark::DoNotOptimize(a.data());
    }
    state.SetItemsProcessed(state.iterations() * N);
}
BENCHMARK(BM_complexfft2_2p20)->Unit(benchmark::kMillisecond);

void BM_complexfft_2p20(benchmark::State &state) {
    const int N = 1 << 20;
    TarrayE a = randomvalues(2 * N, 0);
    for (auto _ : state) {
        complexfft(a, N, true);
        benchmark::DoNotOptimize(a.data());
    }
    state.SetItemsProcessed(state.iterations() * N);
}
BENCHMARK(BM_complexfft_2p20)->Unit(benchmark::kMillisecond);

void BM_dpsstapers_2p16(benchmark::State &state) {
    const int n = 1 << 16;
    const int nwin = 5;
    TarrayE lambda(nwin + 1), tapers(nwin * n + 1), tapersum(nwin + 1);
    for (auto _ : state) {
        dpsstapers(n, nwin, lambda, 3.0, tapers, tapersum);
        benchmark::DoNotOptimize(tapers.data());
    }
}
BENCHMARK(BM_dpsstapers_2p16)->Unit(benchmark::kMillisecond);

void BM_multitaperspectrum_2p16(benchmark::State &state) {
    const int n = 1 << 16;
    const int nwin = 5;
    const int transformlength = 2 * n;
    TarrayE lambda(nwin + 1), tapers(nwin * n + 1), tapersum(nwin + 1);
    dpsstapers(n, nwin, lambda, 3.0, tapers, tapersum);
    const TarrayE series = randomvalues(n, 0);
    TarrayE spectrum(transformlength + 1), dof(transformlength + 1), fvalues(transformlength + 1);
    for (auto _ : state) {
        multitaperspectrum(series, n, 2, nwin, 3.0, 1, 1.0, spectrum, dof, fvalues, lambda, tapers, tapersum,
                           transformlength, nwin * n);
        benchmark::DoNotOptimize(spectrum.data());
    }
}
BENCHMARK(BM_multitaperspectrum_2p16)->Unit(benchmark::kMillisecond);

} // namespace
