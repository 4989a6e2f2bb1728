// Distribution-free range confidence intervals: one taxon of 5,000 levels
// and 20 taxa of 5,000 levels, all that the window computes per column
// (the levels and gaps sorted, the ranks at C = 0.5, 0.8 and 0.95); and the
// ranks alone for N = 1,000 to 16,000 gaps, which must grow linearly.
// Anchor (rangefree_anchor.R): R's pbinom(0:4999, 4999, 0.95), one of the
// three cumulative tables a 5,000-level column needs.
// Counters: growth_MB, the rise of the peak resident size during one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "stratigraphy/rangeconf.h"
#include "benchmemory.h"

namespace {

std::vector<std::vector<double>> taxa(int count, int levels) {
    std::mt19937_64 rng(1);
    std::exponential_distribution<double> gap(1.0);
    std::vector<std::vector<double>> t(static_cast<std::size_t>(count));
    for (auto &x : t) {
        double at = 0;
        for (int k = 0; k < levels; ++k)
            x.push_back(at += gap(rng));
        std::shuffle(x.begin(), x.end(), rng);
    }
    return t;
}

void BM_Rangefree(benchmark::State &state) {
    const auto data = taxa(static_cast<int>(state.range(0)), 5000);
    double growth = 0.0;
    for (auto _ : state) {
        std::ofstream("/proc/self/clear_refs") << "5"; // a new peak from the present size
        const double before = statusmegabytes("VmRSS");
        for (const auto &x : data) {
            const Tfreerange r = freerange(x);
            benchmark::DoNotOptimize(r);
        }
        growth = std::max(growth, statusmegabytes("VmHWM") - before);
    }
    state.counters["growth_MB"] = growth;
}
BENCHMARK(BM_Rangefree)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Gapranks(benchmark::State &state) {
    const int N = static_cast<int>(state.range(0));
    for (auto _ : state)
        for (double C : freelevels)
            benchmark::DoNotOptimize(computeranks(C, freegamma, N));
    state.SetComplexityN(N);
}
BENCHMARK(BM_Gapranks)->RangeMultiplier(2)->Range(1000, 16000)->Unit(benchmark::kMicrosecond)->Complexity();

} // namespace
