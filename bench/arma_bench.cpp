// One recomputation of the ARMA window at n = 5000: the ARMA(2, 2) fit by
// the simplex on the exact likelihood, the residuals of the series and the
// intervention search over 1001 values of delta (a step at n/2, the first
// half analysed), with the process's peak resident size (peak_MB; run this
// benchmark alone for a figure of its own). Anchor: bench/arma_anchor.R.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <random>

#include "timeseries/arma.h"

namespace {

// An ARMA(2, 2) series (phi 0.5, -0.3; R's ma 0.4, 0.2) with a step of 2 at
// n/2 + 1 decaying by 0.6, from a fixed seed.
TarrayE series(int n) {
    std::mt19937_64 rng(2026);
    std::normal_distribution<double> z(0.0, 1.0);
    TarrayE y(n + 1), e(n + 1);
    double step = 0;
    for (int t = 1; t <= n; ++t) {
        e[t] = z(rng);
        double v = e[t];
        if (t > 1)
            v += 0.5 * y[t - 1] + 0.4 * e[t - 1];
        if (t > 2)
            v += -0.3 * y[t - 2] + 0.2 * e[t - 2];
        y[t] = v;
    }
    for (int t = n / 2 + 1; t <= n; ++t) {
        step = 0.6 * step + 1;
        y[t] += 2 * step;
    }
    return y;
}

void BM_armarecompute_5000(benchmark::State &state) {
    const int n = 5000;
    const TarrayE y = series(n);
    Tarmaresult r;
    for (auto _ : state) {
        benchmark::DoNotOptimize(armacompute(y, n, 2, 2, 1, n / 2, false, r));
    }
    state.counters["delta"] = r.delta;
    state.counters["omega"] = r.omega;
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_armarecompute_5000)->Unit(benchmark::kMillisecond);

} // namespace
