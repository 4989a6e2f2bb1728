// One-way ANOSIM at the size of a large survey: M = 1000 rows of 10 columns
// in 10 groups of 100, Euclidean distances, P = 9999 permutations of the
// whole test and of each of its 45 pairs (every pair's distances computed
// and ranked afresh), on 1, 4 and 8 threads and on the default count
// (threads=0, what the work and the idle cores allow). The anchor is vegan's anosim on the
// same data (bench/anosim_anchor.R), which at P = 999 already takes minutes.
//   zorv_bench --benchmark_filter=BM_anosim
// BM_anosim_memory: the whole test alone on 4000 rows of 100 columns
// (Euclidean, P = 99), for the memory the distances and their ranks take:
// growth_MB, the rise of the peak resident size over the size before the
// run. R's figure: Rscript bench/distmemory_anchor.R anosim.
#include <benchmark/benchmark.h>

#include "benchmemory.h"
#include "multivariate/anosim.h"
#include "numlib/random.h"
#include "surveydata.h"

namespace {

void BM_anosim(benchmark::State &state) {
    const Tmyarray a = surveydata();
    Tanosimoptions o;
    o.index = 0; // Euclidean
    o.permutations = 9999;
    o.threads = static_cast<int>(state.range(0));
    Tanosimresult r;
    for (auto _ : state) {
        setrandomseed(-2);
        r = anosimcompute(a, o, {});
        benchmark::DoNotOptimize(r.count);
    }
    // To compare with the anchor's R and p.
    state.counters["R"] = r.R;
    state.counters["p"] = r.p;
    state.counters["R21"] = r.rvals[2][1];
}
BENCHMARK(BM_anosim)->Arg(0)->Arg(1)->Arg(4)->Arg(8)->ArgName("threads")->Unit(benchmark::kSecond)->Iterations(1);

void BM_anosim_memory(benchmark::State &state) {
    const Tmyarray a = surveydata(4000, 100);
    Tanosimoptions o;
    o.index = 0; // Euclidean
    o.permutations = 99;
    Tanosimresult r;
    measuregrowth(state, [&] {
        setrandomseed(-2);
        if (anosimstatistic(a, o, r))
            anosimwhole(o, r, {});
        benchmark::DoNotOptimize(r.count);
    });
    state.counters["R"] = r.R;
}
BENCHMARK(BM_anosim_memory)->Unit(benchmark::kSecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(1);

} // namespace
