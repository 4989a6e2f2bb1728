// One rendering pass of 100,000 point symbols (the sixteen kinds in turn,
// random positions) into an 800 x 600 bitmap, alone and while writing SVG or
// PDF in the same pass.
#include <benchmark/benchmark.h>

#include <QFont>

#include <random>

#include "graph/graphrender.h"
#include "graph/graphscale.h"
#include "graph/graphsymbols.h"

#include "guiapp.h"

namespace {

constexpr int kSymbols = 100000;


struct Symbolgraph {
    QImage bitmap{800, 600, QImage::Format_ARGB32_Premultiplied};
    grcontextP grc = creategraph(&bitmap, nullptr, nullptr);
    Symbolgraph() {
        std::mt19937_64 rng(2024);
        std::uniform_real_distribution<double> u(0.0, 100.0);
        for (int i = 0; i < kSymbols; ++i)
            addsymbol(*grc, u(rng), u(rng), 2, symbolname(i % symbolcount),
                      0xFF000000u | static_cast<TAlphaColor>(rng() & 0xFFFFFF));
        grc->title = "100,000 symbols";
        autoscale(*grc, true, true);
    }
};

void BM_drawgraph_symbols(benchmark::State &state) {
    ensureguiapp();
    Symbolgraph g;
    const int mode = static_cast<int>(state.range(0)); // 0 bitmap, 1 + SVG, 2 + PDF
    std::size_t bytes = 0;
    for (auto _ : state) {
        g.grc->svg = mode == 1;
        g.grc->pdf = mode == 2;
        drawgraph(*g.grc);
        bytes = mode == 1 ? g.grc->svgfile.size() : g.grc->pdffile.size();
        benchmark::DoNotOptimize(g.bitmap.constBits());
    }
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
    state.SetLabel(mode == 0 ? "bitmap" : mode == 1 ? "bitmap+SVG" : "bitmap+PDF");
}
BENCHMARK(BM_drawgraph_symbols)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
