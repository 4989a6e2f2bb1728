// The point events spectrum as the window's task runs it: N = 1000 events,
// 500 periods, 1000 simulated series (k = 1, wrapping on), on one thread
// and on all cores (the same level). Anchor: pointspectrum_anchor.R, the
// same statistic vectorised over the periods in R, timed for the data and
// 50 simulations and extrapolated to 1000.
#include <benchmark/benchmark.h>

#include <cmath>

#include "benchselection.h"
#include "timeseries/pointspectrum.h"

namespace {

void BM_pointspectrum(benchmark::State &state) {
    const int n = 1000;
    TarrayE vec(n + 1);
    for (int i = 1; i <= n; ++i)
        vec[i] = 20.0 * i + 7.0 * std::sin(2.3 * static_cast<double>(i) * i);
    Tpointspectrumoptions o;
    o.threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Tpointspectrum r = pointspectrum(vec, n, o, Trunhooks{});
        benchmark::DoNotOptimize(r.sigvec.data());
    }
    benchpeak(state);
}
BENCHMARK(BM_pointspectrum)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
