// Histograms and contour lines on large inputs:
// - contours of a smooth matrix at 10 levels, 1000 x 1000 and 2000 x 2000
//   (time should grow with the cells, about 4x), with the process's peak
//   resident memory; R's contourLines(1:2000, 1:2000, z, levels = lv) on the
//   same matrix and levels is the yardstick;
// - counts, intervals and normal curve of 10^7 values in 30 bins; R's
//   tabulate(findInterval(x, breaks, rightmost.closed = TRUE), 30) is the
//   yardstick;
// - the kernel curve of 10^6 values, on one thread and on all.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <random>

#include "graph/contours.h"
#include "graph/graphcharts.h"
#include "graph/histograms.h"

#include "guiapp.h"

namespace {

// z = sin(i/300) cos(j/400) + i/4000 over the cells (i, j) from 1, as in the
// R anchor; the levels divide the range into 11 equal steps there too.
TarrayDD smooth(int n) {
    TarrayDD m(n + 1, n + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            m[i][j] = std::sin(i / 300.0) * std::cos(j / 400.0) + i / 4000.0;
    return m;
}

double peakmegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_Contours(benchmark::State &state) {
    ensureguiapp();
    const int n = static_cast<int>(state.range(0));
    const TarrayDD m = smooth(n);
    double lo = m[1][1], hi = m[1][1];
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            lo = std::min(lo, m[i][j]);
            hi = std::max(hi, m[i][j]);
        }
    QImage bitmap(100, 100, QImage::Format_ARGB32_Premultiplied);
    grcontextP grc = creategraph(&bitmap, nullptr, nullptr);
    std::size_t points = 0;
    for (auto _ : state) {
        cleargraph(*grc);
        addcontours(*grc, m, 1, 1, n, n, false, TarrayE(), TarrayE(), 10, lo, hi, 0xFF000000u);
        points = 0;
        for (const grobject &o : grc->grobjects)
            points += o.pointlistx.size();
        benchmark::DoNotOptimize(points);
    }
    state.counters["lines"] = static_cast<double>(grc->grobjects.size());
    state.counters["points"] = static_cast<double>(points);
    state.counters["peak_MB"] = peakmegabytes();
}
BENCHMARK(BM_Contours)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

TarrayE normals(int n, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::normal_distribution<double> g(0, 1);
    TarrayE v(n + 1);
    for (int i = 1; i <= n; ++i)
        v[i] = g(rng);
    return v;
}

void BM_Histogram(benchmark::State &state) {
    ensureguiapp();
    const TarrayE v = normals(10000000, 19);
    QImage bitmap(100, 100, QImage::Format_ARGB32_Premultiplied);
    grcontextP grc = creategraph(&bitmap, nullptr, nullptr);
    for (auto _ : state) {
        cleargraph(*grc);
        double start = -5, end = 5;
        addhistogram(*grc, v, 0, 1, 0, 30, start, end, true, false, false, true, false);
        benchmark::DoNotOptimize(grc->grobjects.size());
    }
}
BENCHMARK(BM_Histogram)->Unit(benchmark::kMillisecond);

// Threads 0: as many as the work merits (all cores here).
void BM_Histkernelcurve(benchmark::State &state) {
    const TarrayE v = normals(1000000, 23);
    const double h = kernelbandwidth(v);
    for (auto _ : state)
        benchmark::DoNotOptimize(histkernelcurve(v, h, 1000, -6, 6, static_cast<int>(state.range(0))));
}
BENCHMARK(BM_Histkernelcurve)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
