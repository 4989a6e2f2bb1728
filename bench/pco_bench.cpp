// Principal coordinates and one non-metric MDS run at the sizes the windows
// meet. Anchor of the principal coordinates: R's cmdscale(d, k = 2, eig =
// TRUE) on Euclidean distances of M x 20 uniform data (bench/pco_anchor.R).
// The distances are timed apart from the decomposition. peak_MB is the
// process's peak resident size (run one benchmark per process with
// --benchmark_filter to read it for that one alone).
//
// The NMDS engine has no R counterpart; its iteration is timed at N = 100,
// 300 and 600 (one sort of T = N(N-1)/2 distances per iteration: growth no
// worse than N^2 log N), one whole run at N = 300, and the whole computation
// of the non-metric MDS window (eleven runs) at N = 300 on 1 and 4 threads,
// whose results are identical (stress_sum shows it).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "numlib/distanceindex.h"
#include "ordination/nmdscompute.h"
#include "ordination/nmdsengine.h"
#include "ordination/pcocompute.h"

namespace {

Tmyarray uniformselection(int m, int n, uint64_t seed) {
    Tmyarray a;
    a.numrows = m;
    a.numcolumns = n;
    a.arr = TarrayDD(m + 1, n + 1);
    uint64_t s = seed * 2862933555777941757ULL + 3037000493ULL;
    for (int i = 1; i <= m; ++i)
        for (int j = 1; j <= n; ++j) {
            s = s * 6364136223846793005ULL + 1442695040888963407ULL;
            a.arr[i][j] = static_cast<double>(s >> 11) / 9007199254740992.0;
        }
    for (int j = 1; j <= n; ++j) {
        a.colnames.push_back(std::to_string(j));
        a.datatypes.push_back("-");
    }
    return a;
}

double peakmegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// The whole computation: distances, centring, decomposition, sorting.
void BM_pcocompute(benchmark::State &state) {
    const int m = static_cast<int>(state.range(0));
    const Tmyarray data = uniformselection(m, 20, 3);
    for (auto _ : state) {
        const Tpcoresult r = pcocompute(data, {});
        benchmark::DoNotOptimize(r.d.data());
    }
    state.counters["peak_MB"] = peakmegabytes();
}
BENCHMARK(BM_pcocompute)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The Euclidean distance matrix alone.
void BM_pcodistances(benchmark::State &state) {
    const int m = static_cast<int>(state.range(0));
    const Tmyarray data = uniformselection(m, 20, 3);
    for (auto _ : state) {
        TarrayDD carr;
        int32_t error = 0;
        pcodistances(data, {}, carr, error);
        benchmark::DoNotOptimize(carr.data());
    }
}
BENCHMARK(BM_pcodistances)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Euclidean distances of n uniform points in 5 dimensions, 1-based.
TarrayDD nmdsdissimilarities(int n) {
    const Tmyarray data = uniformselection(n, 5, 11);
    TarrayDD carr;
    int32_t error = 0;
    distanceindex(0, data.arr, carr, n, 5, error);
    return carr;
}

// One iteration of a run (allocated and prepared outside the timing).
void BM_nmdsiteration(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    const TarrayDD carr = nmdsdissimilarities(n);
    Tnmdsstate s;
    nmdsallocate(s, n, 2);
    Trunhooks hooks;
    uint32_t seed = 5;
    hooks.randomindex = [&seed](int32_t range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int32_t>((seed >> 2) % static_cast<uint32_t>(range));
    };
    init(s, false, carr, hooks);
    prep(s, carr);
    for (auto _ : state)
        benchmark::DoNotOptimize(nmdsiterate(s));
    state.SetComplexityN(n);
}
BENCHMARK(BM_nmdsiteration)->Arg(100)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond)->UseRealTime();

// One whole run from a random start at N = 300 (44,850 pairs).
void BM_nmdsrun(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    const TarrayDD carr = nmdsdissimilarities(n);
    int iterations = 0;
    for (auto _ : state) {
        Tnmdsstate s;
        Trunhooks hooks;
        uint32_t seed = 9;
        hooks.randomindex = [&seed](int32_t range) {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<int32_t>((seed >> 2) % static_cast<uint32_t>(range));
        };
        const Tnmdsresult r = mds(s, carr, n, 2, false, hooks);
        benchmark::DoNotOptimize(r.vecx.data());
        iterations = s.iterations;
    }
    state.counters["iterations"] = iterations;
}
BENCHMARK(BM_nmdsrun)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();

// The eleven runs of the window, with rotation and the axes' R², on N rows of
// 5 uniform columns; the second argument is the number of threads.
void BM_nmdscompute(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    const Tmyarray data = uniformselection(n, 5, 11);
    Tnmdsoptions options;
    options.threads = static_cast<int>(state.range(1));
    double stresssum = 0.0;
    for (auto _ : state) {
        Trunhooks hooks;
        uint32_t seed = 9;
        hooks.randomindex = [&seed](int32_t range) {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<int32_t>((seed >> 2) % static_cast<uint32_t>(range));
        };
        const Tnmdsresult2 r = nmdscompute(data, options, hooks);
        stresssum = 0.0;
        for (double v : r.stresses)
            stresssum += v;
        benchmark::DoNotOptimize(r.vec1.data());
    }
    state.counters["stress_sum"] = stresssum;
    state.counters["peak_MB"] = peakmegabytes();
}
BENCHMARK(BM_nmdscompute)->Args({300, 1})->Args({300, 4})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
