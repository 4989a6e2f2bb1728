// The Mantel test and two-way ANOSIM without replication at the sizes of a
// large survey.
//
// Mantel: 500 objects, blocks of 5, 5 and 3 columns, Euclidean distances,
// P = 9999, plain and partial, on 1, 4 and 8 threads and on the default count
// (threads=0, what the work and the idle cores allow); the anchor is vegan's
// mantel and mantel.partial on the same data (bench/mantel_anchor.R).
// Without replication: 20 x 20 levels (400 rows, 10 columns), Euclidean,
// P = 9999 for each factor, on 1 and 4 threads; no R routine does this test.
//   zorv_bench --benchmark_filter='BM_mantel|BM_twowaynorep'
// BM_mantel_memory: plain and partial on 4000 objects of 100 columns per
// block (Euclidean, P = 99), for the memory the matrices take: growth_MB,
// the rise of the peak resident size over the size before the run. The
// figure in R: Rscript bench/distmemory_anchor.R mantel (or partial).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "benchmemory.h"
#include "multivariate/mantel.h"
#include "multivariate/twowayanosim.h"
#include "numlib/random.h"

namespace {

// Block k (0..2), object i, column j: the anchor's formula.
double value(int k, int i, int j) { return 10 * std::sin(1.37 * (10 * i + j) + k) + (k == 1 ? 0.05 * i : 0.0); }

Tmantelblocks mantelblocksof(int count, int n = 500, int width = 0) {
    const int columns[3] = {width > 0 ? width : 5, width > 0 ? width : 5, width > 0 ? width : 3};
    Tmantelblocks b;
    b.count = count;
    b.n = n;
    for (int k = 0; k < count; ++k) {
        b.columns[k] = columns[k];
        b.data[k].setlength(n + 1, columns[k] + 1);
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= columns[k]; ++j)
                b.data[k][i][j] = value(k, i, j);
    }
    return b;
}

void BM_mantel(benchmark::State &state) {
    const Tmantelblocks b = mantelblocksof(static_cast<int>(state.range(0)));
    Tmanteloptions o;
    o.permutations = 9999;
    o.threads = static_cast<int>(state.range(1));
    Tmantelresult r;
    for (auto _ : state) {
        setrandomseed(-2);
        r = mantelstatistic(b, o);
        manteltest(r, o, {});
        benchmark::DoNotOptimize(r.hits);
    }
    state.counters["r"] = r.r;
    state.counters["p"] = r.p;
}
BENCHMARK(BM_mantel)
    ->Args({2, 0})
    ->Args({2, 1})
    ->Args({2, 4})
    ->Args({2, 8})
    ->Args({3, 0})
    ->Args({3, 1})
    ->Args({3, 4})
    ->Args({3, 8})
    ->ArgNames({"blocks", "threads"})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

void BM_mantel_memory(benchmark::State &state) {
    const Tmantelblocks b = mantelblocksof(static_cast<int>(state.range(0)), 4000, 100);
    Tmanteloptions o;
    o.permutations = 99;
    Tmantelresult r;
    measuregrowth(state, [&] {
        setrandomseed(-2);
        r = mantelstatistic(b, o);
        manteltest(r, o, {});
        benchmark::DoNotOptimize(r.hits);
    });
    state.counters["r"] = r.r;
}
BENCHMARK(BM_mantel_memory)
    ->Arg(2)
    ->Arg(3)
    ->ArgName("blocks")
    ->Unit(benchmark::kSecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(1);

// x[i][j] = 10 sin(1.37 (10 i + j)) + 0.1 a(i) j, a and b the levels.
Tmyarray norepdata() {
    constexpr int levels = 20, columns = 10, rows = levels * levels;
    Tmyarray a;
    a.numrows = rows;
    a.numcolumns = columns;
    a.arr.setlength(rows + 1, columns + 1);
    a.group1nums.setlength(rows + 1);
    a.group2nums.setlength(rows + 1);
    for (int i = 1; i <= rows; ++i) {
        a.group1nums[i] = (i - 1) % levels + 1;
        a.group2nums[i] = (i - 1) / levels + 1;
        for (int j = 1; j <= columns; ++j)
            a.arr[i][j] = 10 * std::sin(1.37 * (10 * i + j)) + 0.1 * a.group1nums[i] * j;
    }
    for (int j = 1; j <= columns; ++j)
        a.datatypes.push_back("-");
    a.numgroups = 2;
    a.numgroups1 = a.numgroups2 = levels;
    return a;
}

void BM_twowaynorep(benchmark::State &state) {
    const Tmyarray a = norepdata();
    Ttwowayanosimoptions o;
    o.permutations = 9999;
    o.threads = static_cast<int>(state.range(0));
    Ttwowayrun r;
    for (auto _ : state) {
        setrandomseed(-2);
        r = twowaynorepprepare(a, o);
        twowaynoreppermute(r, o, {});
        benchmark::DoNotOptimize(r.factor[0].count);
    }
    state.counters["RA"] = r.factor[0].R;
    state.counters["pA"] = r.factor[0].p;
    state.counters["RB"] = r.factor[1].R;
}
BENCHMARK(BM_twowaynorep)->Arg(1)->Arg(4)->ArgName("threads")->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
