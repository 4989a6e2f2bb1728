// The pairwise Wilcoxon signed-rank tests of the repeated-measures window at
// their largest exact size: k = 10 treatments, m = 19 subjects, every pair
// with 19 nonzero differences (45 pairs of 2^19 = 524,288 sign patterns),
// without ties and with ties in the absolute differences. The anchor is the
// 45 exact wilcox.test(paired = TRUE) calls of R on the tie-free data
// (bench/wilcoxonpairs_anchor.R); ties should cost the same.
//   zorv_bench --benchmark_filter=BM_wilcoxonpairs
#include <benchmark/benchmark.h>

#include <cmath>

#include "anova/repmeas.h"

namespace {

constexpr int subjects = 19, treatments = 10;

// x[i][j] = sin(1.37 (10 i + j)) 10 + 0.01 j, the anchor's data; with ties
// the sine is rounded and the treatments set 20 apart, so no difference is
// 0 and the absolute differences tie often.
TarrayDD data(bool ties) {
    TarrayDD x(subjects + 1, treatments + 1);
    for (int i = 1; i <= subjects; ++i)
        for (int j = 1; j <= treatments; ++j) {
            const double s = std::sin(1.37 * (10 * i + j)) * 10;
            x[i][j] = ties ? std::round(s / 2) + 20 * j : s + 0.01 * j;
        }
    return x;
}

void BM_wilcoxonpairs(benchmark::State &state) {
    const TarrayDD x = data(state.range(0) != 0);
    for (auto _ : state) {
        Twilcoxonpairs w = wilcoxonpairs(x, subjects, treatments);
        benchmark::DoNotOptimize(w.P.data());
        benchmark::ClobberMemory();
    }
    // The first pair's p, to compare with the anchor's (0.7085571 without ties).
    state.counters["p21"] = wilcoxonpairs(x, subjects, treatments).P[2][1];
}
BENCHMARK(BM_wilcoxonpairs)->Arg(0)->Arg(1)->ArgName("ties")->Unit(benchmark::kMicrosecond);

} // namespace
