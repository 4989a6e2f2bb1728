// The point-pattern simulations and the density map at the sizes users run:
// Ripley's K of 1000 points with its 400 simulated patterns, the minimal
// spanning tree test of 1000 points with 999 patterns, and the Gaussian
// density of 2000 points on 1000 x 1000 nodes; on one thread and on 4
// (the same numbers: the draws are made serially), with the process's peak
// resident size (peak_MB; run one benchmark alone for a figure of its own).
// Anchor:
// bench/pointpattern_anchor.R (spatstat's envelope of Kest, vegan's
// spantree, MASS::kde2d).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <vector>

#include "numlib/random.h"
#include "spatial/kerneldensity.h"
#include "spatial/pointpattern.h"

namespace {

void uniformpoints(int n, std::vector<double> &x, std::vector<double> &y) {
    setrandomseed(-5);
    x.resize(static_cast<std::size_t>(n));
    y.resize(static_cast<std::size_t>(n));
    for (double &v : x)
        v = uniformrandom();
    for (double &v : y)
        v = uniformrandom();
}

double peakmb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_ripleyenvelope(benchmark::State &state) {
    std::vector<double> x, y;
    uniformpoints(1000, x, y);
    const pointpattern::Trectangle w = pointpattern::analysisrectangle(x, y);
    for (auto _ : state) {
        const pointpattern::Tripleyresult r =
            pointpattern::ripleyrun(x, y, w, w.area(), 100, {}, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(r.Khi.data());
    }
    state.counters["peak_MB"] = peakmb();
}
BENCHMARK(BM_ripleyenvelope)
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime() // all threads, the figure to compare on a loaded machine
    ->UseRealTime()
    ->Iterations(1);

void BM_spantreetest(benchmark::State &state) {
    std::vector<double> x, y;
    uniformpoints(1000, x, y);
    const pointpattern::Trectangle w = pointpattern::analysisrectangle(x, y);
    for (auto _ : state) {
        const pointpattern::Tlengthresult r =
            pointpattern::lengthrun(x, y, w, 10, true, {}, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(r.p);
    }
    state.counters["peak_MB"] = peakmb();
}
BENCHMARK(BM_spantreetest)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_gaussiandensity(benchmark::State &state) {
    std::vector<double> x, y;
    uniformpoints(2000, x, y);
    kerneldensity::Tdensityoptions o;
    kerneldensity::boundgridding(x, y, o.minx, o.maxx, o.miny, o.maxy);
    o.rows = o.columns = 1000;
    o.radius = 0.05;
    o.threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const kerneldensity::Tdensitymap m = kerneldensity::kerneldens(x, y, o, {});
        benchmark::DoNotOptimize(m.z.data());
    }
    state.counters["peak_MB"] = peakmb();
}
BENCHMARK(BM_gaussiandensity)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
