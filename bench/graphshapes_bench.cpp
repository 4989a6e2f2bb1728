// Polylines and the statistical builders: a rendering pass of one polyline
// of 70,000 points (bitmap alone and with SVG or PDF written in the same
// pass), the box plot of 100,000 values, the kernel bandwidth of 100,000
// values and a rose diagram of 10,000 angles with its kernel curve.
#include <benchmark/benchmark.h>


#include <random>

#include "graph/graphcharts.h"
#include "graph/graphrender.h"
#include "graph/graphscale.h"

#include "guiapp.h"

namespace {


// Values go into slots 1 to n, as the callers' arrays count from 1, hence the size n + 1. The
// generator is seeded by the caller, so every run of a benchmark times the same data.
TarrayE normals(int n, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::normal_distribution<double> g(10, 3);
    TarrayE v(n + 1);
    for (int i = 1; i <= n; ++i)
        v[i] = g(rng);
    return v;
}

// bitmap must stay declared before grc: members are built in this order, and creategraph is given
// the bitmap's address.
struct Polylinegraph {
    QImage bitmap{800, 600, QImage::Format_ARGB32_Premultiplied};
    grcontextP grc = creategraph(&bitmap, nullptr, nullptr);
    Polylinegraph() {
        constexpr int n = 70000;
        TarrayE x(n + 1);
        for (int i = 1; i <= n; ++i)
            x[i] = i;
        // x climbs by one per point while y is independent noise around 10, so the line zigzags
        // across its whole width.
        addpolyline(*grc, x, normals(n, 7), 1, 0xFF103070u, TStrokeDash::Solid, false);
        grc->axes = false;
        autoscale(*grc, true, true);
    }
};

void BM_PolylinePass(benchmark::State &state) {
    ensureguiapp();
    Polylinegraph g;
    // Argument 0 leaves both flags false and times the bitmap alone; 1 adds the SVG and 2 the PDF,
    // never both in one pass.
    g.grc->svg = state.range(0) == 1;
    g.grc->pdf = state.range(0) == 2;
    for (auto _ : state) {
        drawgraph(*g.grc);
        benchmark::DoNotOptimize(g.grc->svgfile.size() + g.grc->pdffile.size());
    }
}
BENCHMARK(BM_PolylinePass)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_Boxplot(benchmark::State &state) {
    ensureguiapp();
    const TarrayE data = normals(100000, 11);
    QImage bitmap(100, 100, QImage::Format_ARGB32_Premultiplied);
    grcontextP grc = creategraph(&bitmap, nullptr, nullptr);
    for (auto _ : state) {
        // A fresh copy lets each iteration start from the same unsorted values, whatever
        // addboxplot does to v; the copying counts in the time.
        TarrayE v = data;
        cleargraph(*grc);
        addboxplot(*grc, v, 1, 1, quartileinterpolation, true, true, false, 0xFFD2B48Cu);
        benchmark::DoNotOptimize(grc->grobjects.size());
    }
}
BENCHMARK(BM_Boxplot)->Unit(benchmark::kMillisecond);

void BM_Kernelbandwidth(benchmark::State &state) {
    const TarrayE data = normals(100000, 13);
    for (auto _ : state)
        benchmark::DoNotOptimize(kernelbandwidth(data));
}
BENCHMARK(BM_Kernelbandwidth)->Unit(benchmark::kMillisecond);

void BM_Rosekernel(benchmark::State &state) {
    ensureguiapp();
    std::mt19937_64 rng(17);
    // Angles spread evenly over the circle, so no direction is favoured.
    std::uniform_real_distribution<double> u(0, 360);
    TarrayE angles(10001);
    for (int i = 1; i <= 10000; ++i)
        angles[i] = u(rng);
    QImage bitmap(100, 100, QImage::Format_ARGB32_Premultiplied);
    grcontextP grc = creategraph(&bitmap, nullptr, nullptr);
    int largest = 0;
    for (auto _ : state) {
        cleargraph(*grc);
        addrose(*grc, angles, TarrayE(), 36, false, false, true, true, true, true, largest);
        benchmark::DoNotOptimize(largest);
    }
}
BENCHMARK(BM_Rosekernel)->Unit(benchmark::kMillisecond);

} // namespace
