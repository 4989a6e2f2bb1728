// Constrained optimization: whole seeded runs on 40 and 300 sections of 100
// taxa at 300 cooling steps x 20 trials and 1,000 x 100; one penalty
// evaluation as sections x events grow; the move with its coexistence test
// as taxa grow. No Debian or R implementation of the method exists to serve
// as an anchor.
// Counters: growth_MB, the rise of the peak resident size during one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "stratigraphy/conop.h"
#include "benchmemory.h"

namespace {

// Sections sampling one history: each taxon lives over a random span of
// ages; a section sees its FAD and LAD near the ends of the span (or not at
// all, 1 in 5), at levels that rise with age order. Every event is seen in
// section 1, so every taxon is observed.
Tconopdata sections(int nsct, int nspc) {
    std::mt19937_64 rng(1);
    std::uniform_real_distribution<double> u(0, 1);
    TarrayDD arr(nsct + 1, 2 * nspc + 1);
    for (int t = 1; t <= nspc; ++t) {
        const double a = 100 * u(rng), b = a + 5 + 30 * u(rng);
        for (int s = 1; s <= nsct; ++s) {
            if (s > 1 && u(rng) < 0.2)
                continue;
            arr[s][2 * t - 1] = a + 3 * u(rng);
            arr[s][2 * t] = std::max(arr[s][2 * t - 1], b - 3 * u(rng));
        }
    }
    return conopdata(arr, nsct, 2 * nspc);
}

void BM_Conoprun(benchmark::State &state) {
    const Tconopdata d = sections(static_cast<int>(state.range(0)), 100);
    Tconopoptions o;
    o.steps = static_cast<int>(state.range(1));
    o.trials = static_cast<int>(state.range(2));
    double growth = 0, best = 0;
    for (auto _ : state) {
        Trtlstream stream{1};
        Tconophooks h;
        h.source.stream = &stream;
        std::ofstream("/proc/self/clear_refs") << "5"; // a new peak from the present size
        const double before = statusmegabytes("VmRSS");
        const Tconopresult r = simana(d, o, h);
        growth = std::max(growth, statusmegabytes("VmHWM") - before);
        best = r.best;
    }
    state.counters["growth_MB"] = growth;
    state.counters["best"] = best;
}
BENCHMARK(BM_Conoprun)
    ->Args({40, 300, 20})
    ->Args({300, 300, 20})
    ->Args({40, 1000, 100})
    ->Args({300, 1000, 100})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// One penalty evaluation: sections x events.
void BM_Conoppenalty(benchmark::State &state) {
    const Tconopdata d = sections(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    TarrayII C = bcoxst(d);
    Trtlstream stream{1};
    const TarrayI S = start(d, C, 1, Tconopsource{&stream});
    Tplacement p = newplacement(d);
    for (auto _ : state)
        benchmark::DoNotOptimize(fnabr(d, S, p));
    state.SetComplexityN(state.range(0) * state.range(1));
}
BENCHMARK(BM_Conoppenalty)
    ->Args({40, 100})
    ->Args({80, 100})
    ->Args({160, 100})
    ->Args({300, 100})
    ->Args({40, 200})
    ->Args({40, 400})
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

// The same on shuffled sequences, as the hot early steps of a run try them:
// events far from their targets gather in long blocks that are lifted
// together.
void BM_Conoppenaltyshuffled(benchmark::State &state) {
    const Tconopdata d = sections(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::mt19937_64 rng(2);
    std::vector<int> perm(static_cast<std::size_t>(d.TWOSPC));
    for (int i = 0; i < d.TWOSPC; ++i)
        perm[static_cast<std::size_t>(i)] = i + 1;
    std::vector<TarrayI> sequences;
    for (int k = 0; k < 16; ++k) {
        std::shuffle(perm.begin(), perm.end(), rng);
        TarrayI S(d.TWOSPC + 1);
        for (int i = 0; i < d.TWOSPC; ++i)
            S[i + 1] = perm[static_cast<std::size_t>(i)];
        sequences.push_back(S);
    }
    Tplacement p = newplacement(d);
    std::size_t k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(fnabr(d, sequences[k++ % sequences.size()], p));
    state.SetComplexityN(state.range(0) * state.range(1));
}
BENCHMARK(BM_Conoppenaltyshuffled)
    ->Args({40, 100})
    ->Args({300, 100})
    ->Args({40, 200})
    ->Args({40, 400})
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

// One move with its one-taxon coexistence test, as taxa grow.
void BM_Conopmove(benchmark::State &state) {
    const Tconopdata d = sections(10, static_cast<int>(state.range(0)));
    TarrayII C = bcoxst(d);
    Trtlstream stream{1};
    const Tconopsource source{&stream};
    const TarrayI S = start(d, C, 1, source);
    TarrayI U = S, order(d.TWOSPC + 1);
    for (auto _ : state) {
        U = S;
        benchmark::DoNotOptimize(nabr(d, C, S, U, order, source));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Conopmove)->RangeMultiplier(2)->Range(100, 1600)->Unit(benchmark::kMicrosecond)->Complexity();

} // namespace
