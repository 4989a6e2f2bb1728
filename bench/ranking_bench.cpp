// Ranking and scaling of stratigraphic events: 250, 500 and 1000 events in
// 60 wells, depths from a known order plus noise, 70 % of the cells observed
// (seeded). The whole Compute with its interchange and cycle counts, scaling
// passes and the rise of the peak memory; and the two parts that must stay
// quadratic in the number of events at a fixed number of wells: the pair
// counts (times the wells) and one scaling pass. The ranking is bounded by
// its limit of interchanges. No other implementation of the method to
// compare with.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>

#include "stratigraphy/ranking.h"
#include "benchmemory.h"

namespace {

constexpr int wells = 60;

TarrayDD sheet(int N) {
    std::mt19937_64 rng(125);
    std::normal_distribution<double> noise(0.0, 3.0);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    TarrayDD cells(wells + 1, N + 1);
    for (int w = 1; w <= wells; ++w)
        for (int e = 1; e <= N; ++e) {
            const double depth = 10.0 + e + noise(rng);
            cells[w][e] = u(rng) < 0.7 ? depth : 0.0;
        }
    return cells;
}

void BM_RankingCompute(benchmark::State &state) {
    const TarrayDD cells = sheet(static_cast<int>(state.range(0)));
    double growth = 0.0;
    Trasc r;
    for (auto _ : state) {
        std::ofstream("/proc/self/clear_refs") << "5"; // a new peak from the present size
        const double before = statusmegabytes("VmRSS");
        r = rankingcompute(cells, {});
        growth = std::max(growth, statusmegabytes("VmHWM") - before);
    }
    state.counters["interchanges"] = r.interchanges;
    state.counters["cycles"] = r.cycles;
    state.counters["passes"] = r.passes;
    state.counters["limit"] = r.limitmessage.empty() ? 0 : 1;
    state.counters["growth_MB"] = growth;
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RankingCompute)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RankingPairCounts(benchmark::State &state) {
    Trasc r;
    selectevents(r, sheet(static_cast<int>(state.range(0))), 1);
    for (auto _ : state) {
        compute_s(r);
        benchmark::DoNotOptimize(r.s[1][2]);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RankingPairCounts)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNSquared);

// One pass: the unweighted and weighted distances and the sort, on the z
// values of the ranked order.
void BM_ScalingPass(benchmark::State &state) {
    Trankingoptions o;
    o.maxinterchanges = 1; // the order itself does not matter here
    Trasc r = rankingcompute(sheet(static_cast<int>(state.range(0))), o);
    r.z = r.s;
    compute_z(r, RASC_SATURATION);
    for (auto _ : state) {
        dist(r, RASC_SATURATION);
        wdist(r, RASC_SATURATION);
        ORDER(r);
        benchmark::DoNotOptimize(r.qdar[r.N]);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ScalingPass)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNSquared);

} // namespace
