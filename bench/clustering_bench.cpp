// Agglomerative clustering of M = 1000, 2000 and 4000 rows of 50 columns, the
// distance matrix included: paired group on Bray-Curtis and Ward's method
// (Euclidean data). The linkages and centroids are kept per cluster and
// updated at each merge, so a level costs about n^2 for n current clusters.
// levels: the merging levels of the run (not the tree's depth).
// Anchor: R hclust(vegdist(X), "average") and hclust(dist(X), "ward.D2").
// peak_MB is the process's peak resident size (one benchmark per process);
// growth_MB the rise of the peak over the resident size with the data made
// (the similarity matrix, the clustering's own and the tree; the anchor
// bench/clustering_anchor.R measures R's the same way);
// CPU is the whole process's, every thread's.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "multivariate/clustering.h"
#include "numlib/distanceindex.h"
#include "benchmemory.h"

namespace {

TarrayDD data(int M, int N) {
    uint64_t s = 88172645463325252ULL;
    TarrayDD a(M + 1, N + 1);
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= N; ++j) {
            s = s * 6364136223846793005ULL + 1442695040888963407ULL;
            a[i][j] = static_cast<double>((s >> 33) % 1000) / 10.0;
        }
    return a;
}

Tnodelist leaves(int M, double level) {
    Tnodelist l;
    for (int i = 1; i <= M; ++i) {
        auto n = std::make_unique<Tnode>();
        n->indx = i;
        n->level = level;
        n->leaflist = {i};
        l.push_back(std::move(n));
    }
    return l;
}

void peak(benchmark::State &state) {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_pairgroup_braycurtis(benchmark::State &state) {
    const int M = static_cast<int>(state.range(0));
    const TarrayDD x = data(M, 50);
    int levels = 0;
    measuregrowth(state, [&] {
        Ttriangle s;
        TarrayDD square;
        int32_t error = 0;
        Tclusterrun run;
        similaritytriangle(4, x, s, square, M, 50, error);
        auto root = pairgroup3(s, leaves(M, 1.0), Tclusterconstraint::none, error, &run);
        levels = root ? run.levels : -1;
        benchmark::DoNotOptimize(root);
    });
    state.counters["levels"] = levels;
    peak(state);
}
BENCHMARK(BM_pairgroup_braycurtis)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(3);

// The same on the square similarity matrix (a matrix that is not symmetric
// bit for bit is kept so), the linkages then square up to 512 MiB: the
// memory against the time.
void BM_pairgroup_braycurtis_square(benchmark::State &state) {
    const int M = static_cast<int>(state.range(0));
    const TarrayDD x = data(M, 50);
    int levels = 0;
    measuregrowth(state, [&] {
        TarrayDD s;
        int32_t error = 0;
        Tclusterrun run;
        similarityindex(4, x, s, M, 50, error);
        auto root = pairgroup3(s, leaves(M, 1.0), Tclusterconstraint::none, error, &run);
        levels = root ? run.levels : -1;
        benchmark::DoNotOptimize(root);
    });
    state.counters["levels"] = levels;
    peak(state);
}
BENCHMARK(BM_pairgroup_braycurtis_square)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()->UseRealTime()->Iterations(3);

void BM_ward_euclidean(benchmark::State &state) {
    const int M = static_cast<int>(state.range(0));
    const TarrayDD x = data(M, 50);
    int levels = 0;
    for (auto _ : state) {
        Ttriangle s;
        TarrayDD square;
        int32_t error = 0;
        Tclusterrun run;
        similaritytriangle(0, x, s, square, M, 50, error); // the cophenetic correlation's matrix
        auto root = ward(x, leaves(M, 0.0), 50, std::vector<double>(51, 0.0), error, &run);
        levels = root ? run.levels : -1;
        benchmark::DoNotOptimize(root);
    }
    state.counters["levels"] = levels;
    peak(state);
}
BENCHMARK(BM_ward_euclidean)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(3);

} // namespace
