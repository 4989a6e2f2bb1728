// The common allometric component of 2D landmark data at the largest size
// the windows take: M specimens (200 or 100) in 4 groups, 10,000
// coordinates, log sizes: the whole of caccompute (group centring, the
// direction, the residual decomposition, the scores and R2).
// Counters: growth_MB, the rise of the peak resident size over the data
// already held during one computation. An N x N matrix alone would be 800 MB;
// the computation holds a few M x N arrays (16 MB each at M = 200).
// Anchor: bench/cac_anchor.R, the same computation in base R on the same
// kind of data.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>

#include "morphometrics/cac.h"
#include "benchmemory.h"

namespace {

constexpr int N = 10000;
constexpr int NG = 4;

struct Tcacdata {
    TarrayDD x;
    TarrayE s;
    TarrayI groups;
};

// A random mean shape; each specimen that shape moved by its log size along
// one direction, by its group along another, plus a shape factor and noise.
Tcacdata configurations(int M) {
    std::mt19937_64 rng(1);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::normal_distribution<double> z(0.0, 1.0);
    std::vector<double> mean(N), fa(N), fg(N), f2(N);
    for (int j = 0; j < N; ++j) {
        mean[j] = u(rng);
        fa[j] = z(rng);
        fg[j] = z(rng);
        f2[j] = z(rng);
    }
    Tcacdata d;
    d.x = TarrayDD(M + 1, N + 1);
    d.s = TarrayE(M + 1);
    d.groups = TarrayI(M + 1);
    for (int i = 1; i <= M; ++i) {
        const int g = (i - 1) % NG + 1;
        const double logsize = 1.0 + 0.2 * g + 0.3 * z(rng);
        const double s2 = 0.05 * z(rng);
        d.groups[i] = g;
        d.s[i] = logsize;
        for (int j = 1; j <= N; ++j) {
            const auto k = static_cast<std::size_t>(j - 1);
            d.x[i][j] = mean[k] + 0.15 * logsize * fa[k] + 0.1 * g * fg[k] + s2 * f2[k] + 0.02 * z(rng);
        }
    }
    return d;
}

void BM_Cac(benchmark::State &state) {
    const int M = static_cast<int>(state.range(0));
    const Tcacdata d = configurations(M);
    double growth = 0.0;
    for (auto _ : state) {
        std::ofstream("/proc/self/clear_refs") << "5"; // a new peak from the present size
        const double before = statusmegabytes("VmRSS");
        const Tcacresult r = caccompute(d.x, M, N, d.s, Tcacsize::raw, d.groups, NG, 3);
        growth = std::max(growth, statusmegabytes("VmHWM") - before);
        if (!r.ok)
            state.SkipWithError("common allometric component failed");
        benchmark::DoNotOptimize(r.scores[1][1]);
    }
    state.counters["growth_MB"] = growth;
}
BENCHMARK(BM_Cac)->Arg(200)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
