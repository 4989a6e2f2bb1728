// Automatic label placement with the most labels it places (200): a scatter
// of labelled points in an 800 x 600 bitmap, crowded enough that most labels
// must search for a place. The placement alone, and a whole rendering pass
// (placement, points and labels painted).
#include <benchmark/benchmark.h>

#include <QFont>

#include <random>
#include <string>

#include "graph/graphlabels.h"
#include "graph/graphrender.h"
#include "graph/graphscale.h"
#include "graph/graphsymbols.h"
#include "graph/graphtexts.h"

#include "guiapp.h"

namespace {


struct Labelgraph {
    QImage bitmap{800, 600, QImage::Format_ARGB32_Premultiplied};
    grcontextP grc = creategraph(&bitmap, nullptr, nullptr);
    explicit Labelgraph(double spread) {
        std::mt19937_64 rng(7);
        std::normal_distribution<double> n(0.0, spread);
        for (int i = 0; i < maxplacedlabels; ++i) {
            const double x = n(rng), y = n(rng);
            addsymbol(*grc, x, y, 2, "Dot", claBlack);
            addtext(*grc, x, y, 2, claBlack, "Sample " + std::to_string(i + 1), true);
        }
        autoscale(*grc, true, true);
    }
};

// range(0): spread of the points; 1 is a dense cloud, 4 a loose one (the
// viewport is rounded around it, so the plot area is fuller when loose).
void BM_arrangelabels200(benchmark::State &state) {
    ensureguiapp();
    Labelgraph g(static_cast<double>(state.range(0)));
    Tbitmapcanvas canvas(g.bitmap);
    canvas.setfont(g.grc->font, g.grc->fontsize);
    for (auto _ : state) {
        arrangelabels(*g.grc, canvas);
        benchmark::DoNotOptimize(g.grc->grobjects.data());
    }
}
BENCHMARK(BM_arrangelabels200)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_drawgraph_200labels(benchmark::State &state) {
    ensureguiapp();
    Labelgraph g(static_cast<double>(state.range(0)));
    for (auto _ : state) {
        drawgraph(*g.grc);
        benchmark::DoNotOptimize(g.bitmap.constBits());
    }
}
BENCHMARK(BM_drawgraph_200labels)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// The rows of a large correspondence analysis: 10^3 to 10^5 names over as
// many points in a normal cloud, dropped where they find no place. The
// first placement at a size (range 1) and a repaint at the same size
// (range 0, the placement kept); the work grows with what the plot holds.
struct Crowdgraph {
    QImage bitmap{800, 600, QImage::Format_ARGB32_Premultiplied};
    grcontextP grc = creategraph(&bitmap, nullptr, nullptr);
    explicit Crowdgraph(int n) {
        grc->dropunplacedlabels = true;
        grc->grobjects.reserve(2 * static_cast<std::size_t>(n));
        std::mt19937_64 rng(7);
        std::normal_distribution<double> d(0.0, 1.0);
        for (int i = 0; i < n; ++i) {
            const double x = d(rng), y = d(rng);
            addsymbol(*grc, x, y, 2, "Dot", claBlack);
            addtext(*grc, x, y, 2, claBlack, "Sample " + std::to_string(i + 1), true);
        }
        autoscale(*grc, true, true);
    }
};

void BM_arrangelabels_crowd(benchmark::State &state) {
    ensureguiapp();
    Crowdgraph g(static_cast<int>(state.range(0)));
    Tbitmapcanvas canvas(g.bitmap);
    canvas.setfont(g.grc->font, g.grc->fontsize);
    const bool anew = state.range(1) != 0;
    arrangelabels(*g.grc, canvas);
    Tlabelwork work;
    for (auto _ : state) {
        if (anew)
            g.grc->labelmemo.valid = false;
        arrangelabels(*g.grc, canvas, work);
        benchmark::DoNotOptimize(g.grc->grobjects.data());
    }
    state.counters["checks"] = static_cast<double>(work.places);
    state.counters["compares"] = static_cast<double>(work.compares);
}
BENCHMARK(BM_arrangelabels_crowd)
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Args({100000, 0})
    ->Unit(benchmark::kMillisecond);

} // namespace
