// The two costly steps of a bivariate regression (linear/linmod.h,
// linear/residualstats.h): the exact Durbin-Watson p at its largest size,
// 400 points (the eigenvalues of M A, then Imhof's integral), and the 9999
// permutations of the correlation test on 10,000 points, serial and on all
// cores (the same shuffles, so the same p); and the bootstrap of a robust
// line, 1999 FAST-LTS refits at 600 and 5000 points, serial and on all
// cores (the same replicates), with the peak memory. Anchor:
// bench/linmod_anchor.R, lmtest::dwtest(exact = TRUE), replicate(9999,
// cov(x, sample(y))) and robustbase::ltsReg per fit.
#include <benchmark/benchmark.h>

#include <cmath>

#include "benchselection.h"
#include "linear/linbootstrap.h"
#include "linear/linmod.h"
#include "linear/residualstats.h"
#include "numlib/random.h"
#include "platform/rtlrandom.h"

namespace {

void BM_durbinwatsonexact(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    TarrayE x(n + 1), y(n + 1);
    for (int i = 1; i <= n; ++i) {
        x[i] = i + std::sin(i) / 2;
        y[i] = 2 + 0.3 * x[i] + std::cos(0.37 * i * i) + 0.5 * std::sin(1.3 * i);
    }
    for (auto _ : state) {
        const Tresidualstats s = residualstats(x, y, 0.3, 2.0);
        benchmark::DoNotOptimize(s.durbinp);
    }
}
BENCHMARK(BM_durbinwatsonexact)->Arg(400)->Unit(benchmark::kMillisecond);

// threads 1: serial; 0: as many as the work is worth.
void BM_correlationpermutation(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    TarrayE x(n + 1), y(n + 1);
    for (int i = 1; i <= n; ++i) {
        x[i] = i;
        y[i] = 0.001 * i + std::cos(0.37 * i * i);
    }
    for (auto _ : state) {
        setrandomseed(-2);
        bool stopped = false;
        benchmark::DoNotOptimize(correlationpermutation(x, y, n, linpermutations, threads, {}, stopped));
    }
}
BENCHMARK(BM_correlationpermutation)->Args({10000, 1})->Args({10000, 0})->Unit(benchmark::kMillisecond)->UseRealTime();

// The line with 20 % outliers of bench/fastlts_bench.cpp; threads 1:
// serial, 0: as many as the work is worth.
void BM_robustbootstrap(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    TarrayE x(n + 1), y(n + 1);
    for (int i = 1; i <= n; ++i) {
        x[i] = 10.0 * (i % 97) / 97.0 + 0.01 * std::sin(i);
        y[i] = 1 + 2 * x[i] + std::cos(0.37 * i * i) / 2;
        if (i % 5 == 0)
            y[i] = 40 + 20 * (0.5 + 0.5 * std::sin(1.7 * i));
    }
    Tlinmodoptions o;
    o.method = Tlinmethod::robust;
    o.threads = threads;
    for (auto _ : state) {
        setrandomseed(-2);
        setrandseed(1);
        const Tlinbootstrap b = linbootstrap(x, y, n, 1.0, 2.0, o, {});
        benchmark::DoNotOptimize(b.slopelo);
    }
    benchpeak(state);
}
BENCHMARK(BM_robustbootstrap)
    ->Args({600, 1})
    ->Args({600, 0})
    ->Args({5000, 1})
    ->Args({5000, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace
