// The nonlinear fit's bootstrap of the Hill model on 1000 points (a = 10,
// b = 3, c = 2.5, d = 1, normal noise of sd 0.3, x evenly from 0.1 to 10):
// 1999 resamples, each with its start values and a Levenberg-Marquardt
// refit, 200 curve positions per replicate and 204 order statistics. Arg 1:
// the refits on one thread; 0: on the idle cores. Anchor:
// bench/nonlinear_anchor.R (minpack.lm::nls.lm refits in an R loop).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "fitting/nonlinear.h"
#include "platform/rtlrandom.h"

namespace {

Tnldata hilldata(int m) {
    TarrayE x(m + 1), y(m + 1);
    uint64_t s = 88172645463325252ULL;
    auto uniform = [&s] {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return (static_cast<double>(s >> 11) + 0.5) / 9007199254740992.0;
    };
    for (int i = 1; i <= m; ++i) {
        const double xi = 0.1 + (10.0 - 0.1) * (i - 1) / (m - 1);
        const double z = std::sqrt(-2 * std::log(uniform())) * std::cos(2 * M_PI * uniform());
        x[i] = xi;
        y[i] = std::abs(1 + (10.0 - 1) / (std::pow(3 / xi, 2.5) + 1) + 0.3 * z);
    }
    return nonlindata(x, y, m);
}

void BM_nonlinear_bootstrap_hill(benchmark::State &state) {
    const Tnldata d = hilldata(1000);
    Tnlparams fit;
    nonlinfit(nlmodel_hill, d, false, fit);
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        setrandseed(1);
        const Tnlbootstrap b = nonlinbootstrap(nlmodel_hill, d, false, fit, Trunhooks{}, threads);
        benchmark::DoNotOptimize(b.conflo.data());
    }
}
BENCHMARK(BM_nonlinear_bootstrap_hill)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
