// The stereonet's Kamb density map of 10^4 uniform axes on the 70 x 70 grid,
// which every option change of the window computes again:
// - the grid alone, each smoothing (1 inverse area, 2 inverse area squared,
//   3 exponential), on one thread and on as many as the work merits (the
//   same grid either way);
// - a whole redraw of the density net: the grid, the colour map and the
//   clipped contour lines drawn into a bitmap of the window's size.
// Anchor: bench/spherical_anchor.R, the grid as one matrix product and the
// weights in R.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "graph/graphUnit.h"
#include "graph/graphcolors.h"
#include "graph/graphlines.h"
#include "graph/graphrender.h"
#include "graph/graphscale.h"
#include "spatial/spherical.h"

#include "guiapp.h"

namespace {

using namespace spherical;

std::vector<Tvec3> uniformaxes(int n) {
    std::mt19937_64 rng(5);
    std::normal_distribution<double> z;
    std::vector<Tvec3> v(static_cast<std::size_t>(n));
    for (Tvec3 &a : v) {
        a = {z(rng), z(rng), z(rng)};
        const double r = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
        a = {a.x / r, a.y / r, a.z / r};
    }
    return v;
}

// Arguments: smoothing 1..3, threads (1: one, 0: automatic).
void BM_Kambgrid(benchmark::State &state) {
    const std::vector<Tvec3> data = uniformaxes(10000);
    const auto smooth = static_cast<Tsmoothing>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    for (auto _ : state) {
        const Tkambgrid g = GridKamb(data, 3.0, 70, Tprojection::equalarea, smooth, threads);
        benchmark::DoNotOptimize(g.zmax);
    }
}
BENCHMARK(BM_Kambgrid)
    ->ArgsProduct({{1, 2, 3}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Argument: smoothing 1..3; the grid on as many threads as it merits.
void BM_Kambredraw(benchmark::State &state) {
    ensureguiapp();
    const std::vector<Tvec3> data = uniformaxes(10000);
    const auto smooth = static_cast<Tsmoothing>(state.range(0));
    QImage bitmap(392, 412, QImage::Format_ARGB32_Premultiplied);
    grcontextP grc = creategraph(&bitmap, nullptr, nullptr);
    std::size_t lines = 0;
    for (auto _ : state) {
        grcontext &g = *grc;
        cleargraph(g);
        const Tkambgrid k = GridKamb(data, 3.0, 70, Tprojection::equalarea, smooth);
        g.colorscalemin = k.zmin;
        g.colorscalemax = k.zmax;
        TarrayDD m(71, 71);
        for (int i = 0; i < 70; ++i)
            for (int j = 0; j < 70; ++j)
                m[70 - j][i + 1] = k.at(i, j);
        addmatrix(g, m, -90, -90, 90, 90, 0, 1, true);
        for (double level : contourlevels(k.zmax, 2, 2))
            for (Tsegment s : ContourGrid(k, -90, -90, 90, 90, level))
                if (ClipLineCircle(s, 90))
                    addline(g, s.x1, s.y1, s.x2, s.y2, 1, 0xFF000000u, TStrokeDash::Solid, -1);
        g.xscalestart = g.yscalestart = -112.5;
        g.xscaleend = g.yscaleend = 112.5;
        setscale(g);
        drawgraph(g);
        lines = g.grobjects.size();
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_Kambredraw)->DenseRange(1, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
