// REDFIT as the window's task runs it: np = 2000 uneven points, 3 segments,
// oversampling 4 and the Monte Carlo test (1000 surrogate spectra on tables
// of about 130 MB), on one thread and on all cores (the levels are the
// same); peak_MB is the process's peak resident memory, so run one
// benchmark per process for a clean figure:
//   zorv_bench --benchmark_filter='BM_redfit/1$'
// The guard: 6000 points, oversampling 64 and one segment (tables of about
// 37 GB) are refused at once, with the peak far below 100 MB.
// No packaged REDFIT exists to anchor it.
#include <benchmark/benchmark.h>

#include <cmath>

#include "benchselection.h"
#include "platform/dialogs.h"
#include "timeseries/redfit.h"

namespace {

void unevenseries(int np, TarrayE &t, TarrayE &x) {
    t = TarrayE(np + 1);
    x = TarrayE(np + 1);
    double e = 0;
    for (int i = 1; i <= np; ++i) {
        t[i] = i + 0.3 * std::sin(1.7 * i);
        e = 0.6 * e + std::sin(7.1 * static_cast<double>(i) * i);
        x[i] = e + std::sin(2 * 3.141592653589793 * t[i] / 23);
    }
}

Trunhooks stubhooks() {
    Trunhooks h;
    h.uniforms = [s = uint32_t{1}](double *out, int32_t count) mutable {
        for (int32_t i = 0; i < count; ++i) {
            s = s * 134775813u + 1u;
            out[i] = s / 4294967296.0;
        }
    };
    return h;
}

// Arg: threads (0: as the cores allow).
void BM_redfit(benchmark::State &state) {
    TarrayE t, x;
    unevenseries(2000, t, x);
    Tredfitoptions o;
    o.n50 = 3;
    o.ofac = 4;
    o.mctest = true;
    o.threads = static_cast<int>(state.range(0));
    Tdialogrecorder quiet;
    for (auto _ : state) {
        Tredfitresult r = redfitcompute(t, x, 2000, o, stubhooks());
        if (r.status != Tredfitstatus::ok)
            state.SkipWithError("not computed");
        benchmark::DoNotOptimize(r.ci95.data());
    }
    state.counters["tables_MB"] = redfitbytes(t, 2000, o) / 1e6;
    benchpeak(state);
}
BENCHMARK(BM_redfit)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_redfitguard(benchmark::State &state) {
    TarrayE t, x;
    unevenseries(6000, t, x);
    Tredfitoptions o;
    o.n50 = 1;
    o.ofac = 64;
    Tdialogrecorder quiet;
    for (auto _ : state) {
        Tredfitresult r = redfitcompute(t, x, 6000, o, stubhooks());
        if (r.status != Tredfitstatus::refused)
            state.SkipWithError("not refused");
        quiet.clear(); // the recorder would keep every message
    }
    benchpeak(state);
}
BENCHMARK(BM_redfitguard)->Unit(benchmark::kMicrosecond);

} // namespace
