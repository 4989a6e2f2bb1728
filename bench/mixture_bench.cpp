// The mixture EM fit on 100,000 values from eight normal components (12,500
// each at means 0, 10, .., 70 with deviations 1, 1.2, .., 2.4, placed at the
// normal quantiles (i - 0.5)/12,500 so that the anchor script can make the
// same values): 100,000 classes, eight components.
// - BM_mixture_em_iteration: one EM iteration (the E-step with its log
//   likelihood and the M-step) of one start, per_iteration in seconds.
// - BM_mixture_fit_eight: the whole fit from five random start means (seed 1)
//   as the window runs it, the five side by side; it_1 .. it_5 are the
//   iterations of each start, minus_logl the best start's log likelihood with
//   its sign changed, peak_MB the process's peak resident size (run it alone
//   in its process for a clean figure).
// Arg: threads, 1, 4 (the iteration only) or 0 (as many as the work and the
// idle cores allow, which on a busy machine may be 1).
// Anchor: bench/mixture_anchor.R (mclust's Mclust, G = 8, model "V").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "benchselection.h"
#include "fitting/mixture.h"
#include "numlib/distributions.h"
#include "platform/rtlrandom.h"

namespace {

constexpr int kComponents = 8, kEach = 12500;

const std::vector<double> &eightnormals() {
    static const std::vector<double> v = [] {
        std::vector<double> x;
        x.reserve(kComponents * kEach);
        for (int k = 0; k < kComponents; ++k)
            for (int i = 1; i <= kEach; ++i)
                x.push_back(10.0 * k + (1 + 0.2 * k) * normalinvppnd((i - 0.5) / kEach));
        return x;
    }();
    return v;
}

void BM_mixture_em_iteration(benchmark::State &state) {
    const Tmixtureclasses classes = mixtureclasses(eightnormals());
    const int threads = static_cast<int>(state.range(0));
    // Start means off the true ones, wide spreads: the first iterations of a
    // start, where every component still reaches most classes.
    std::vector<double> mu;
    for (int k = 0; k < kComponents; ++k)
        mu.push_back(10.0 * k + 3);
    constexpr int steps = 20;
    for (auto _ : state) {
        // A negative tolerance never stops: exactly `steps` iterations.
        const Tmixturerun r = mixtureem(classes, Tmixturefamily::normal, std::vector<double>(kComponents, 0.125), mu,
                                        std::vector<double>(kComponents, 3.0), -1.0, steps, threads);
        benchmark::DoNotOptimize(r.logl);
    }
    state.counters["classes"] = static_cast<double>(classes.x.size());
    state.counters["per_iteration"] =
        benchmark::Counter(steps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_mixture_em_iteration)->Arg(1)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_mixture_fit_eight(benchmark::State &state) {
    const std::vector<double> &v = eightnormals();
    const int threads = static_cast<int>(state.range(0));
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    Tmixturefit fit;
    for (auto _ : state) {
        setrandseed(1);
        fit = mixturefit(v, Tmixturefamily::normal, kComponents, mixturestarts(*lo, *hi, kComponents),
                         kMixtureMaxIterations, threads);
        // (DoNotOptimize on the double itself may hand back a different
        // value with this compiler: the result's pointer instead.)
        benchmark::DoNotOptimize(fit.mu.data());
    }
    for (std::size_t s = 0; s < fit.iterations.size(); ++s)
        state.counters["it_" + std::to_string(s + 1)] = fit.iterations[s];
    state.counters["failed"] = fit.failed;
    // mclust's loglik is the log likelihood less N ln sqrt(2 pi).
    state.counters["minus_logl"] = -fit.logl;
    benchpeak(state);
}
BENCHMARK(BM_mixture_fit_eight)->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace
