// Individual rarefaction of S = 500 taxa: three samples of N = 100,000 with
// the default step (1,000 sizes each), serial and on all cores, and one
// sample of N = 10,000 with "Step by one" (10,000 sizes). Every size gives
// E(S_n), both deviations, exp H and 1/D. The counter "MB" is what the run
// holds at its peak (the five result tables and one sample's table of ln k!
// and pair sums); "ms/size" the time per subsample size and sample. Anchor:
// rarefaction_anchor.R (vegan's rarefy with se = TRUE on the same counts,
// which gives E(S_n) and its conditional deviation only).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>
#include <thread>

#include "diversity/rarefaction.h"

namespace {

// Counts of S taxa summing to N: weights exp(-i/80) + 0.002 rotated by the
// sample's offset, floored, the remainder one each to the first taxa (the
// same as rarefaction_anchor.R).
TarrayDD communities(int S, int M, int64_t N) {
    TarrayDD x(S + 1, M + 1);
    for (int j = 1; j <= M; ++j) {
        std::vector<double> w(static_cast<std::size_t>(S));
        double W = 0;
        for (int i = 0; i < S; ++i) {
            const int r = (i + 37 * (j - 1)) % S;
            w[static_cast<std::size_t>(i)] = std::exp(-(r + 1) / 80.0) + 0.002;
            W += w[static_cast<std::size_t>(i)];
        }
        int64_t sum = 0;
        for (int i = 0; i < S; ++i) {
            x[i + 1][j] = std::floor(static_cast<double>(N) * w[static_cast<std::size_t>(i)] / W);
            sum += static_cast<int64_t>(x[i + 1][j]);
        }
        for (int i = 0; sum < N; ++i, ++sum)
            x[i + 1][j] += 1;
    }
    return x;
}

void run(benchmark::State &state, int M, int64_t N, bool byone, int threads) {
    const int S = 500;
    const TarrayDD x = communities(S, M, N);
    Trarefaction r;
    double seconds = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!individualrarefaction(x, S, M, byone, threads, r).empty())
            state.SkipWithError("refused");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++runs;
        benchmark::DoNotOptimize(r.rfv.data());
    }
    // The serial run gives the same numbers.
    Trarefaction one;
    individualrarefaction(x, S, M, byone, 1, one);
    if (one.rfv != r.rfv || one.sdv != r.sdv || one.sdvopen != r.sdvopen || one.hrfv != r.hrfv || one.drfv != r.drfv)
        state.SkipWithError("threads changed the numbers");
    const double cells = (r.R + 1.0) * (M + 1.0);
    const double pairs = S * (S + 1) / 2.0;
    state.counters["MB"] = (5 * cells * 8 + (N + 1.0) * 8 + pairs * 16 + r.R * 8.0) / 1e6;
    state.counters["ms/size"] = 1000 * seconds / runs / (static_cast<double>(r.R) * M);
}

int cores() {
    const unsigned h = std::thread::hardware_concurrency();
    return h == 0 ? 1 : static_cast<int>(h);
}

void BM_rarefaction_default_serial(benchmark::State &state) { run(state, 3, 100000, false, 1); }
void BM_rarefaction_default_parallel(benchmark::State &state) { run(state, 3, 100000, false, cores()); }
void BM_rarefaction_stepbyone_parallel(benchmark::State &state) { run(state, 1, 10000, true, cores()); }
BENCHMARK(BM_rarefaction_default_serial)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_rarefaction_default_parallel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_rarefaction_stepbyone_parallel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
