// The tree windows' heavy work: neighbour joining of n = 1000 rows (the
// joining alone, on a Euclidean matrix of 40 columns), and 100 bootstrap
// replicates over 40 columns of M = 300 rows for neighbour joining and for
// paired-group clustering (the main tree, then the replicates). Anchors:
// ape::nj(d) and ape::boot.phylo(tr, X, function(x) nj(dist(x)), B = 100)
// (bench/neighjoin_anchor.R). peak_MB is the process's peak resident size
// (one benchmark per process).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdint>
#include <string>
#include <vector>

#include "multivariate/clustertree.h"
#include "multivariate/neighjoin.h"
#include "numlib/distanceindex.h"
#include "numlib/random.h"
#include "platform/dialogs.h"

namespace {

Tmyarray selection(int M, int N) {
    uint64_t s = 88172645463325252ULL;
    Tmyarray a;
    a.numrows = M;
    a.numcolumns = N;
    a.arr = TarrayDD(M + 1, N + 1);
    a.group1nums.setlength(M + 1);
    a.rowcolors.setlength(M + 1);
    for (int i = 1; i <= M; ++i) {
        for (int j = 1; j <= N; ++j) {
            s = s * 6364136223846793005ULL + 1442695040888963407ULL;
            a.arr[i][j] = static_cast<double>((s >> 33) % 100000) / 1000.0;
        }
        a.rownames.push_back("sample " + std::to_string(i));
        a.group1nums[i] = 1;
        a.rowcolors[i] = 0xFF000000u;
    }
    for (int j = 1; j <= N; ++j) {
        a.colnames.push_back("c" + std::to_string(j));
        a.datatypes.push_back("-");
    }
    return a;
}

void peak(benchmark::State &state) {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
}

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
