// The long loops of the one-sample, paired, normality and summary windows.
//
// BM_pairedexact: the paired window's exact t and Wilcoxon tests at N = 18,
// 20, 22 (2^N sign patterns each); the time should grow with 2^N
// (per_pattern flat) and stay under a second at 22.
// BM_normalitymc: Jarque-Bera, Anderson-Darling and Lilliefors with 9,999
// Monte Carlo replicates each on n = 5,000. Anchor (R 4.x, this machine): a
// loop over nortest::ad.test, nortest::lillie.test and a Jarque-Bera function
// on fresh rnorm(5000), 2.0 s per 999 replicates, about 20 s for 9,999.
// BM_bootstrap: the ten statistics' Percentile and BCa limits from 9,999
// replicates of n = 10,000. Anchor: boot::boot with the ten statistics, 1.9 s
// per 999 replicates, about 19 s. bench/univariatetests_anchor.R times both.
#include <benchmark/benchmark.h>

#include <cmath>

#include "numlib/descriptive.h"
#include "numlib/random.h"
#include "univariate/normalitytests.h"
#include "univariate/onesampletests.h"
#include "univariate/unibootstrap.h"

namespace {

TarrayE sample(int n) {
    TarrayE v(n + 1);
    for (int i = 1; i <= n; ++i)
        v[i] = std::sin(1.37 * i) * 10 + 0.3 * (i % 5) + 0.05;
    return v;
}

void BM_pairedexact(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    const TarrayE d = sample(n);
    for (auto _ : state) {
        const Tpairedt t = pairedttest(d, 22, {});
        const Tsignedrank w = signedranktest(d, 22, 0, {});
        benchmark::DoNotOptimize(t.pexact);
        benchmark::DoNotOptimize(w.pexact);
    }
    state.counters["per_pattern"] = benchmark::Counter(
        2 * std::ldexp(1.0, n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_normalitymc(benchmark::State &state) {
    const TarrayE x = sample(5000);
    for (auto _ : state) {
        setrandomseed(-2);
        const Tnormalitytests r = normalitytests(x, 9999);
        benchmark::DoNotOptimize(r.pAmc);
    }
}

void BM_bootstrap(benchmark::State &state) {
    TarrayE x = sample(10000);
    heapsortvec(10000, x);
    const auto type = state.range(0) == 0 ? Tboottype::percentile : Tboottype::bca;
    for (auto _ : state) {
        setrandomseed(-2);
        const Tbootlimits r = unibootstrap(x, 9999, type);
        benchmark::DoNotOptimize(r.lower[5]);
    }
}

} // namespace

BENCHMARK(BM_pairedexact)->Arg(18)->Arg(20)->Arg(22)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_normalitymc)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_bootstrap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
