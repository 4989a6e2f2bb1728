// The equiripple design at 255 taps with its response (what every change of
// a setting in the FIR filter window computes): the default lowpass and a
// bandpass. Anchor: bench/firfilter_anchor.py, scipy.signal.remez with the
// same bands (compiled C, the same exchange).
#include <benchmark/benchmark.h>

#include "timeseries/firfilter.h"

namespace {

void BM_firdesign(benchmark::State &state) {
    Tfiltersettings s;
    s.tapn = 255;
    if (state.range(0) == 0) {
        s.type = Tfiltertype::lowpass; // (0, 0.1), (0.12, 0.5)
    } else {
        s.type = Tfiltertype::bandpass; // (0, 0.065), (0.09, 0.21), (0.235, 0.5)
        s.startfreq = 0.09;
        s.endfreq = 0.21;
        s.transition = 0.025;
    }
    for (auto _ : state) {
        const Tfirdesign d = designfilter(s);
        benchmark::DoNotOptimize(d.h.data());
    }
}
// 0: lowpass, 1: bandpass.
BENCHMARK(BM_firdesign)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
