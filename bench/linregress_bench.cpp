// Multivariate multiple regression at n = 2000 with 50 independent and 10
// dependent variables: the fit, the overall Wilks' lambda test and the 50
// tests of one independent variable each. Anchor: bench/linregress_anchor.R
// (car::Anova with type II Wilks tests, which are these drop-one tests).
// Multiple regression of one dependent on 20 independent variables over
// 100,000 rows, with growth_MB, the rise of the peak resident size during
// one fit over the size with the data made (the data are the window's own
// copy, which the fit reads). Anchor: bench/linregress_anchor.R multiple
// (lm on the same kind of data, measured the same way).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "linear/linregress.h"
#include "platform/dialogs.h"
#include "benchmemory.h"

namespace {

void BM_multimultiregression(benchmark::State &state) {
    const int n = 2000, Q = 50, P = 10;
    TarrayDD a(n + 1, P + Q + 1);
    uint64_t s = 88172645463325252ULL;
    auto uniform = [&s] {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(s >> 11) / 9007199254740992.0;
    };
    for (int i = 1; i <= n; ++i) {
        for (int j = P + 1; j <= P + Q; ++j)
            a[i][j] = uniform();
        for (int k = 1; k <= P; ++k)
            a[i][k] = a[i][P + k] + 0.5 * a[i][P + 2 * k] + uniform();
    }
    Tdialogrecorder quiet;
    for (auto _ : state) {
        const Tmultimultiresult r = multimultiregression(a, n, P, Q);
        benchmark::DoNotOptimize(r.overall.lambda);
    }
}
BENCHMARK(BM_multimultiregression)->Unit(benchmark::kMillisecond);

void BM_multipleregression_100000x20(benchmark::State &state) {
    const int n = 100000, p = 20;
    TarrayDD a(n + 1, p + 2);
    uint64_t s = 88172645463325252ULL;
    auto uniform = [&s] {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(s >> 11) / 9007199254740992.0;
    };
    for (int i = 1; i <= n; ++i) {
        double y = uniform();
        for (int j = 2; j <= p + 1; ++j) {
            a[i][j] = uniform();
            y += 0.1 * (j - 1) * a[i][j];
        }
        a[i][1] = y;
    }
    Tdialogrecorder quiet;
    double R2 = 0.0;
    measuregrowth(state, [&] {
        const Tmultipleresult r = multipleregression(a, n, p);
        R2 = r.R2;
        benchmark::DoNotOptimize(r.coef.data());
    });
    state.counters["R2"] = R2;
}
BENCHMARK(BM_multipleregression_100000x20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
