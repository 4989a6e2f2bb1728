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
#include "hilldata.h"
#include "platform/rtlrandom.h"

namespace {

// The Hill data with y folded to positive values (the model takes y > 0).
Tnldata positivehill(int m) {
    TarrayE x, y;
    hilldata(m, x, y);
    for (int i = 1; i <= m; ++i)
        y[i] = std::abs(y[i]);
    return nonlindata(x, y, m);
}

void BM_nonlinear_bootstrap_hill(benchmark::State &state) {
    const Tnldata d = positivehill(1000);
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
