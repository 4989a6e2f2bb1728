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

#include <cmath>

#include "benchmemory.h"
#include "multivariate/anosim.h"
#include "numlib/matrixutil.h"
#include "numlib/triangle.h"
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

namespace {

// The ranking alone (rankdistmatrix, as ANOSIM ranks its distances): the
// Euclidean distances of M rows of the survey data, M = 1000, 3000 and
// 10,000 (5e5, 4.5e6 and 5e7 distances), ranked with ties at 12
// significant digits. The anchor: Rscript bench/rankdistances_anchor.R M,
// R's rank(signif(d, 12)) of the same distances.
void BM_rankdistances(benchmark::State &state) {
    const int M = static_cast<int>(state.range(0));
    const Tmyarray a = surveydata(M, 10);
    Ttriangle d(M);
    for (int i = 2; i <= M; ++i)
        for (int j = 1; j < i; ++j) {
            double s = 0;
            for (int k = 1; k <= 10; ++k)
                s += (a.arr[i][k] - a.arr[j][k]) * (a.arr[i][k] - a.arr[j][k]);
            d.lower(i, j) = std::sqrt(s);
        }
    Ttriangle r;
    for (auto _ : state) {
        state.PauseTiming();
        r = d;
        state.ResumeTiming();
        rankdistmatrix(r, true);
        benchmark::DoNotOptimize(r.data());
    }
    state.counters["distances"] = static_cast<double>(M) * (M - 1) / 2;
    state.counters["rank21"] = r(2, 1);
}
BENCHMARK(BM_rankdistances)->Arg(1000)->Arg(3000)->Arg(10000)->ArgName("M")->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()->UseRealTime()->Iterations(3);

} // namespace
