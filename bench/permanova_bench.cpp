// PERMANOVA at the size of a large survey, on 1, 4 and 8 threads and on the
// default count (threads=0, what the work and the idle cores allow): the one-way
// test of M = 1000 rows of 10 columns in 10 groups of 100 with its 45 pairs,
// and the two-way test of 2 x 5 cells of 100 rows, Euclidean distances,
// P = 9999. The anchor is vegan's adonis2 on the same data
// (bench/permanova_anchor.R).
//   zorv_bench --benchmark_filter=BM_permanova
// BM_permanova_memory: the one-way whole test alone on 4000 rows of 100
// columns (Euclidean, P = 99), for the memory the distances take:
// growth_MB, the rise of the peak resident size over the size before the
// run. R's figure: Rscript bench/distmemory_anchor.R permanova.
#include <benchmark/benchmark.h>

#include "benchmemory.h"
#include "multivariate/permanova.h"
#include "numlib/random.h"
#include "surveydata.h"

namespace {

// The survey data; two-way, A = (i - 1) mod 2 + 1 and B = (i - 1) mod 5 + 1
// (2 x 5 cells of 100 rows).
Tmyarray data(bool twoway) {
    Tmyarray a = surveydata();
    if (!twoway)
        return a;
    a.group2nums.setlength(a.numrows + 1);
    for (int i = 1; i <= a.numrows; ++i) {
        a.group1nums[i] = (i - 1) % 2 + 1;
        a.group2nums[i] = (i - 1) % 5 + 1;
    }
    a.numgroups = 2;
    a.numgroups1 = 2;
    a.numgroups2 = 5;
    return a;
}

void BM_permanova_oneway(benchmark::State &state) {
    const Tmyarray a = data(false);
    Tpermanovaoptions o;
    o.permutations = 9999;
    o.threads = static_cast<int>(state.range(0));
    Tpermanovaresult r;
    for (auto _ : state) {
        setrandomseed(-2);
        r = permanovacompute(a, o, {});
        benchmark::DoNotOptimize(r.count);
    }
    state.counters["F"] = r.F;
    state.counters["p"] = r.p;
    state.counters["F21"] = r.pairs.stat[2][1];
}
BENCHMARK(BM_permanova_oneway)->Arg(0)->Arg(1)->Arg(4)->Arg(8)->ArgName("threads")->Unit(benchmark::kSecond)->Iterations(1);

void BM_permanova_twoway(benchmark::State &state) {
    const Tmyarray a = data(true);
    Ttwowayoptions o;
    o.permutations = 9999;
    o.threads = static_cast<int>(state.range(0));
    Ttwowayresult t;
    for (auto _ : state) {
        setrandomseed(-2);
        t = twowaypermanova(a, o, {});
        benchmark::DoNotOptimize(t.counts[0]);
    }
    state.counters["FA"] = t.F[0];
    state.counters["FB"] = t.F[1];
    state.counters["FAB"] = t.F[2];
}
BENCHMARK(BM_permanova_twoway)->Arg(0)->Arg(1)->Arg(4)->Arg(8)->ArgName("threads")->Unit(benchmark::kSecond)->Iterations(1);

void BM_permanova_memory(benchmark::State &state) {
    const Tmyarray a = surveydata(4000, 100);
    Tpermanovaoptions o;
    o.index = 0; // Euclidean
    o.permutations = 99;
    Tpermanovaresult r;
    measuregrowth(state, [&] {
        setrandomseed(-2);
        permanovawhole(a, o, r, {}, {});
        benchmark::DoNotOptimize(r.count);
    });
    state.counters["F"] = r.F;
}
BENCHMARK(BM_permanova_memory)->Unit(benchmark::kSecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(1);

} // namespace
