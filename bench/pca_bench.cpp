// Principal components analysis at the sizes the window meets. Reference
// workloads (R with the same shapes): prcomp(X) of a 1000 x 1000, of a
// 100 x 10,000 and of a 4000 x 2000 matrix (bench/linalg_anchor.R, R with
// OpenBLAS on every core), and a 1000-replicate bootstrap of a 200 x 50
// matrix. The fourth argument forces the LAPACK threads (0: the program's
// own rule, numlib/lapack.h).
// peak_MB is the process's peak resident size after the run (run one
// benchmark per process, --benchmark_filter, to read it for that one alone).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdint>
#include <string>

#include "numlib/lapack.h"
#include "shared/pcacompute.h"

namespace {

Tmyarray randomselection(int m, int n, uint64_t seed) {
    Tmyarray a;
    a.numrows = m;
    a.numcolumns = n;
    a.arr = TarrayDD(m + 1, n + 1);
    uint64_t s = seed * 2862933555777941757ULL + 3037000493ULL;
    for (int i = 1; i <= m; ++i)
        for (int j = 1; j <= n; ++j) {
            s = s * 6364136223846793005ULL + 1442695040888963407ULL;
            a.arr[i][j] = static_cast<double>(s >> 11) / 9007199254740992.0 * 2.0 - 1.0 + 0.001 * j;
        }
    for (int j = 1; j <= n; ++j)
        a.colnames.push_back(std::to_string(j));
    a.group1nums = TarrayI(m + 1, 1);
    a.numgroups1 = 1;
    a.group1names = {"All"};
    return a;
}

double peakmegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_pcacompute(benchmark::State &state) {
    const int m = static_cast<int>(state.range(0));
    const int n = static_cast<int>(state.range(1));
    const Tmyarray data = randomselection(m, n, 17);
    Tpcaoptions o;
    o.matrix = state.range(2) != 0 ? Tpcamatrix::correlation : Tpcamatrix::covariance;
    lapack::setthreads(static_cast<int>(state.range(3)));
    for (auto _ : state) {
        const Tpcaresult r = pcacompute(data, o);
        benchmark::DoNotOptimize(r.d.data());
    }
    lapack::setthreads(0);
    state.counters["peak_MB"] = peakmegabytes();
}
BENCHMARK(BM_pcacompute)
    ->Args({1000, 1000, 0, 0})
    ->Args({100, 10000, 0, 0})
    ->Args({100, 10000, 1, 0})
    ->Args({4000, 2000, 0, 0})
    ->Args({4000, 2000, 0, 1})
    ->Args({4000, 2000, 0, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_pcabootstrap(benchmark::State &state) {
    const int m = static_cast<int>(state.range(0));
    const int n = static_cast<int>(state.range(1));
    const Tmyarray data = randomselection(m, n, 23);
    Tpcaoptions o;
    o.bootn = static_cast<int>(state.range(2));
    for (auto _ : state) {
        const Tpcaresult r = pcacompute(data, o);
        benchmark::DoNotOptimize(r.boot.booteiglo.data());
    }
    state.counters["peak_MB"] = peakmegabytes();
}
BENCHMARK(BM_pcabootstrap)->Args({200, 50, 1000})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
