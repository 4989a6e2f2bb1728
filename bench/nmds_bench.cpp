// Iterations of one non-metric MDS run on n = 250, 500, 1000 and 2000 rows x
// 50 columns of positive abundances under Bray-Curtis (31,125 to 1,999,000
// pairs). Anchor: vegan's monoMDS on the same dissimilarities with its
// stopping rules switched off, so that it makes exactly as many iterations
// (bench/nmds_anchor.R n iterations runs). The timed unit is R iterations
// from one fixed random start, repeated as often as the anchor repeats them;
// ms_per_iteration is the time of one iteration, cpu_ms_per_iteration the
// process's CPU time for it.
// dissimilarity_sum is printed by the anchor too and shows the data agree.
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
    const int iterations = static_cast<int>(state.range(1));
    const TarrayDD carr = braycurtis500(n, 50);
    double sum = 0.0;
    for (int i = 1; i <= n; ++i)
        for (int j = i + 1; j <= n; ++j)
            sum += carr[i][j];
    Tnmdsstate s;
    nmdsallocate(s, n, 2);
    prep(s, carr);
    double seconds = 0.0, cpuseconds = 0.0;
    long long done = 0;
    auto cpunow = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
    };
    double last = 0.0;
    for (auto _ : state) {
        init(s, false, carr, seededhooks(17));
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = cpunow();
        for (int it = 0; it < iterations; ++it)
            last = nmdsiterate(s);
        cpuseconds += cpunow() - c0;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        done += iterations;
        benchmark::DoNotOptimize(last);
    }
    state.counters["ms_per_iteration"] = 1000.0 * seconds / static_cast<double>(done);
    state.counters["cpu_ms_per_iteration"] = 1000.0 * cpuseconds / static_cast<double>(done);
    state.counters["dissimilarity_sum"] = sum;
    state.counters["last_move"] = last;
    state.counters["stress"] = rankstress(s);
}
// (n, iterations per run), runs: the anchor's arguments.
BENCHMARK(BM_nmdsiterations)->Args({250, 200})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_nmdsiterations)->Args({500, 200})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_nmdsiterations)->Args({1000, 100})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_nmdsiterations)->Args({2000, 50})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
