// One-way ANOSIM at the size of a large survey: M = 1000 rows of 10 columns
// in 10 groups of 100, Euclidean distances, P = 9999 permutations of the
// whole test and of each of its 45 pairs (every pair's distances computed
// and ranked afresh), on 1 and 4 threads. The anchor is vegan's anosim on the
// same data (bench/anosim_anchor.R), which at P = 999 already takes minutes.
//   zorv_bench --benchmark_filter=BM_anosim
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "multivariate/anosim.h"
#include "numlib/random.h"

namespace {

constexpr int rows = 1000, columns = 10, groups = 10;

// x[i][j] = 10 sin(1.37 (10 i + j)) + 0.1 g(i) j, g(i) = (i - 1) mod 10 + 1:
// the anchor's data; the groups overlap (R about 0.06, the pairs' near 0).
Tmyarray data() {
    Tmyarray a;
    a.numrows = rows;
    a.numcolumns = columns;
    a.arr.setlength(rows + 1, columns + 1);
    a.group1nums.setlength(rows + 1);
    for (int i = 1; i <= rows; ++i) {
        const int g = (i - 1) % groups + 1;
        a.group1nums[i] = g;
        for (int j = 1; j <= columns; ++j)
            a.arr[i][j] = 10 * std::sin(1.37 * (10 * i + j)) + 0.1 * g * j;
    }
    for (int j = 1; j <= columns; ++j)
        a.datatypes.push_back("-");
    a.numgroups1 = groups;
    for (int g = 1; g <= groups; ++g)
        a.group1names.push_back(std::to_string(g));
    return a;
}

void BM_anosim(benchmark::State &state) {
    const Tmyarray a = data();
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
BENCHMARK(BM_anosim)->Arg(1)->Arg(4)->ArgName("threads")->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
