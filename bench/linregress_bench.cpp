// Multivariate multiple regression at n = 2000 with 50 independent and 10
// dependent variables: the fit, the overall Wilks' lambda test and the 50
// tests of one independent variable each. Anchor: bench/linregress_anchor.R
// (car::Anova with type II Wilks tests, which are these drop-one tests).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "linear/linregress.h"
#include "platform/dialogs.h"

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

} // namespace
