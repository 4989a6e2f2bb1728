// The tree windows' heavy work: neighbour joining of n = 1000 rows (the
// joining alone, on a Euclidean matrix of 40 columns), and 100 bootstrap
// replicates over 40 columns of M = 300 rows for neighbour joining and for
// paired-group clustering (the main tree, then the replicates). Anchors:
// ape::nj(d) and ape::boot.phylo(tr, X, function(x) nj(dist(x)), B = 100)
// (bench/neighjoin_anchor.R). peak_MB is the process's peak resident size
// (one benchmark per process).
#include <benchmark/benchmark.h>


#include <cstdint>
#include <string>
#include <vector>

#include "multivariate/clustertree.h"
#include "multivariate/neighjoin.h"
#include "numlib/distanceindex.h"
#include "numlib/random.h"
#include "benchselection.h"
#include "platform/dialogs.h"

namespace {

Tmyarray selection(int M, int N) { return benchselection(M, N); }

void peak(benchmark::State &state) { benchpeak(state); }

Trunhooks uniformdraws() {
    Trunhooks h;
    h.randomindex = [](int32_t range) { return static_cast<int32_t>(uniformrandom() * range); };
    return h;
}

void BM_neighjoin1000(benchmark::State &state) {
    const Tmyarray a = selection(1000, 40);
    TarrayDD d;
    int32_t error = 0;
    distanceindex(0, a.arr, d, 1000, 40, error);
    for (auto _ : state) {
        TarrayDD work = d;
        auto root = neighjoin(njleaves(a), work, 1000, 0);
        benchmark::DoNotOptimize(root.get());
    }
    peak(state);
}
BENCHMARK(BM_neighjoin1000)->Unit(benchmark::kMillisecond);

void BM_neighjoinboot300x40x100(benchmark::State &state) {
    const Tmyarray a = selection(300, 40);
    Tdialogrecorder rec;
    for (auto _ : state) {
        setrandomseed(-2);
        TarrayDD d;
        int32_t error = 0;
        distanceindex(0, a.arr, d, 300, 40, error);
        auto root = neighjoin(njleaves(a), d, 300, 0);
        benchmark::DoNotOptimize(njbootstrap(*root, a.arr, 300, 40, 0, 0, 100, uniformdraws()));
    }
    peak(state);
}
BENCHMARK(BM_neighjoinboot300x40x100)->Unit(benchmark::kMillisecond);

void BM_clusterboot300x40x100(benchmark::State &state) {
    const Tmyarray a = selection(300, 40);
    Tdialogrecorder rec;
    Tclusteroptions o;
    o.bootn = 100;
    for (auto _ : state) {
        setrandomseed(-2);
        Tclusterresult r = clusterrun(a, o, nullptr);
        benchmark::DoNotOptimize(clusterboot(*r.root, a, o, uniformdraws()));
    }
    peak(state);
}
BENCHMARK(BM_clusterboot300x40x100)->Unit(benchmark::kMillisecond);

} // namespace
