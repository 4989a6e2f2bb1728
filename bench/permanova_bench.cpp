// PERMANOVA at the size of a large survey, on 1 and 4 threads: the one-way
// test of M = 1000 rows of 10 columns in 10 groups of 100 with its 45 pairs,
// and the two-way test of 2 x 5 cells of 100 rows, Euclidean distances,
// P = 9999. The anchor is vegan's adonis2 on the same data
// (bench/permanova_anchor.R).
//   zorv_bench --benchmark_filter=BM_permanova
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "multivariate/permanova.h"
#include "numlib/random.h"

namespace {

constexpr int rows = 1000, columns = 10;

// x[i][j] = 10 sin(1.37 (10 i + j)) + 0.1 g(i) j, g(i) = (i - 1) mod 10 + 1:
// the anchor's data. Two-way: A = (i - 1) mod 2 + 1, B = (i - 1) mod 5 + 1
// (g(i) = B + 5 (A - 1) up to the order of the cells: 100 rows each).
Tmyarray data() {
    Tmyarray a;
    a.numrows = rows;
    a.numcolumns = columns;
    a.arr.setlength(rows + 1, columns + 1);
    a.group1nums.setlength(rows + 1);
    a.group2nums.setlength(rows + 1);
    for (int i = 1; i <= rows; ++i) {
        const int g = (i - 1) % 10 + 1;
        a.group1nums[i] = g;
        a.group2nums[i] = (i - 1) % 5 + 1;
        for (int j = 1; j <= columns; ++j)
            a.arr[i][j] = 10 * std::sin(1.37 * (10 * i + j)) + 0.1 * g * j;
    }
    for (int j = 1; j <= columns; ++j)
        a.datatypes.push_back("-");
    a.numgroups = 1;
    a.numgroups1 = 10;
    a.numgroups2 = 5;
    for (int g = 1; g <= 10; ++g)
        a.group1names.push_back(std::to_string(g));
    return a;
}

void BM_permanova_oneway(benchmark::State &state) {
    const Tmyarray a = data();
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
BENCHMARK(BM_permanova_oneway)->Arg(1)->Arg(4)->ArgName("threads")->Unit(benchmark::kSecond)->Iterations(1);

void BM_permanova_twoway(benchmark::State &state) {
    Tmyarray a = data();
    a.numgroups = 2;
    a.numgroups1 = 2;
    for (int i = 1; i <= rows; ++i)
        a.group1nums[i] = (i - 1) % 2 + 1;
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
BENCHMARK(BM_permanova_twoway)->Arg(1)->Arg(4)->ArgName("threads")->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
