// Gridding: ordinary kriging of 500 points onto 200 x 200 nodes with
// standard errors, and leave-one-out kriging of 200 points, on one thread
// and on 4 (the same numbers on any count: every node and every left-out
// point is its own estimate). Anchor: bench/gridding_anchor.R, gstat's
// krige and krige.cv on the same sizes. With the process's peak resident
// size (peak_MB; run one benchmark alone for a figure of its own).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <string>

#include "numlib/random.h"
#include "spatial/gridding.h"

namespace {

struct Tbenchpoints {
    TarrayE x, y, z;
    gridding::Tgridtrend trend;
    explicit Tbenchpoints(int n) : x(n + 1), y(n + 1), z(n + 1) {
        setrandomseed(-5);
        for (int i = 1; i <= n; ++i) {
            x[i] = 100 * uniformrandom();
            y[i] = 100 * uniformrandom();
            z[i] = 0.02 * x[i] - 0.01 * y[i] + gaussrandom();
        }
        std::string message;
        gridding::trendplane(x, y, z, n, trend, message);
    }
};

void run(benchmark::State &state, int n, int side, bool crossvalidate) {
    const Tbenchpoints p(n);
    gridding::Tgridoptions o;
    o.method = gridding::kriging;
    o.rows = o.columns = side;
    o.model = {semispherical, 0.2, 40, 1.0};
    o.crossvalidate = crossvalidate;
    o.threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        gridding::Tgridresult res;
        benchmark::DoNotOptimize(gridding::computegrid(p.x, p.y, p.z, n, p.trend, o, {}, res));
    }
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_kriginggrid(benchmark::State &state) { run(state, 500, 200, false); }
// Leave-one-out on the smallest grid, which costs next to nothing beside it.
void BM_krigingleaveoneout(benchmark::State &state) { run(state, 200, 2, true); }
BENCHMARK(BM_kriginggrid)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_krigingleaveoneout)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
