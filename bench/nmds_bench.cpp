// Iterations of one non-metric MDS run on n = 250, 500, 1000 and 2000 rows x
// 50 columns of positive abundances under Bray-Curtis (31,125 to 1,999,000
// pairs). Anchor: vegan's monoMDS on the same dissimilarities with its
// stopping rules switched off, so that it makes exactly as many iterations
// (bench/nmds_anchor.R n it1 it2 runs). Both sides time one iteration by the
// difference of two forced counts: runs of it1 and of it2 iterations from the
// same random start, (time(it2) - time(it1)) / (it2 - it1) per run, so that
// no set-up counts as iterations; the timed unit repeats the pair of runs as
// often as the anchor repeats its runs. ms_per_iteration is the wall time of
// one iteration, cpu_ms_per_iteration the process's CPU time for it (the
// figure to compare on a busy machine, both sides pinned to one core with
// taskset).
// dissimilarity_sum is printed by the anchor too and shows the data agree;
// last_move and stress are those after it2 iterations.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "numlib/distanceindex.h"
#include "numlib/runhooks.h"
#include "ordination/nmdsengine.h"

namespace {

// x[i][j] = 5 + 5 sin(1.37 (50 i + j)) + 0.1 ((i - 1) mod 10 + 1) j, the
// anchor's formula.
TarrayDD braycurtis500(int n, int m) {
    TarrayDD x(n + 1, m + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= m; ++j)
            x[i][j] = 5.0 + 5.0 * std::sin(1.37 * (50.0 * i + j)) + 0.1 * ((i - 1) % 10 + 1) * j;
    int32_t index = -1;
    const auto list = distanceindexlist();
    for (std::size_t k = 0; k < list.size(); ++k)
        if (std::strcmp(list[k].name, "Bray-Curtis") == 0)
            index = static_cast<int32_t>(k);
    TarrayDD carr;
    int32_t error = 0;
    distanceindex(index, x, carr, n, m, error);
    return carr;
}

Trunhooks seededhooks(uint64_t seed) {
    Trunhooks h;
    auto state = std::make_shared<uint64_t>(seed);
    h.randomindex = [state](int32_t range) {
        *state = *state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int32_t>((*state >> 33) % static_cast<uint64_t>(range));
    };
    return h;
}

void BM_nmdsiterations(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    const int it1 = static_cast<int>(state.range(1)), it2 = static_cast<int>(state.range(2));
    const TarrayDD carr = braycurtis500(n, 50);
    double sum = 0.0;
    for (int i = 1; i <= n; ++i)
        for (int j = i + 1; j <= n; ++j)
            sum += carr[i][j];
    Tnmdsstate s;
    nmdsallocate(s, n, 2);
    prep(s, carr);
    double seconds[2] = {0.0, 0.0}, cpuseconds[2] = {0.0, 0.0};
    long long runs = 0;
    auto cpunow = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
    };
    double last = 0.0;
    for (auto _ : state) {
        for (int c = 0; c < 2; ++c) {
            init(s, false, carr, seededhooks(17));
            const int iterations = c == 0 ? it1 : it2;
            const auto t0 = std::chrono::steady_clock::now();
            const double c0 = cpunow();
            for (int it = 0; it < iterations; ++it)
                last = nmdsiterate(s);
            nmdsorder(s); // as a run ends
            cpuseconds[c] += cpunow() - c0;
            seconds[c] += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            benchmark::DoNotOptimize(last);
        }
        ++runs;
    }
    const double per = 1000.0 / static_cast<double>(runs * (it2 - it1));
    state.counters["ms_per_iteration"] = per * (seconds[1] - seconds[0]);
    state.counters["cpu_ms_per_iteration"] = per * (cpuseconds[1] - cpuseconds[0]);
    state.counters["dissimilarity_sum"] = sum;
    state.counters["last_move"] = last;
    state.counters["stress"] = rankstress(s);
}
// (n, it1, it2), runs: the anchor's arguments.
BENCHMARK(BM_nmdsiterations)->Args({250, 100, 200})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_nmdsiterations)->Args({500, 100, 200})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_nmdsiterations)->Args({1000, 50, 100})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_nmdsiterations)->Args({2000, 25, 50})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
