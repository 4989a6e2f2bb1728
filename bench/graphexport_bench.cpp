// The SVG and PDF export of an XY graph of 100,000 and 1,000,000 points, as
// the XY graph window builds it: a dot per point in the row's colour and the
// row's name as a label that is not shown, in an 800 x 600 picture. Each
// iteration writes the whole file to disk through exportgraph. CPU time of
// all threads beside the wall time.
//
// BM_exportcopy times the part that stays on the user-interface thread when
// the graph settings' "Save as..." exports: the copy of the graph.
//
// Anchor: graphexport_anchor.R, R's svg() and pdf() devices drawing
// plot(x, y, pch = 19) of the same cloud.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>

#include <memory>
#include <random>
#include <string>

#include "graph/graphexport.h"
#include "graph/graphrender.h"
#include "graph/graphscale.h"
#include "graph/graphseries.h"
#include "graph/graphsymbols.h"
#include "graph/graphtexts.h"

#include "guiapp.h"

namespace {

struct Xygraph {
    QImage bitmap{800, 600, QImage::Format_ARGB32_Premultiplied};
    grcontextP grc = creategraph(&bitmap, nullptr, nullptr);
    explicit Xygraph(int n) {
        std::mt19937_64 rng(190);
        std::normal_distribution<double> u(0.0, 1.0);
        reserveobjects(*grc, 2 * static_cast<std::size_t>(n));
        for (int i = 1; i <= n; ++i) {
            const double x = u(rng), y = x + u(rng);
            adddot(*grc, x, y, 1, claBlack);
            addtext(*grc, x, y, 1, 0xFF0000FFu, std::to_string(i), false);
        }
        autoscale(*grc, true, true);
        drawgraph(*grc);
    }
};

void BM_exportxy(benchmark::State &state) {
    ensureguiapp();
    const int n = static_cast<int>(state.range(0));
    const bool pdf = state.range(1) == 1;
    Xygraph g(n);
    const std::string path =
        QDir::tempPath().toStdString() + "/zorv_graphexport_bench" + (pdf ? ".pdf" : ".svg");
    for (auto _ : state) {
        if (!exportgraph(*g.grc, path, pdf ? Texportkind::pdf : Texportkind::svg)) {
            state.SkipWithError("the export failed");
            break;
        }
    }
    state.counters["file_MB"] = static_cast<double>(QFileInfo(QString::fromStdString(path)).size()) / 1e6;
    QFile::remove(QString::fromStdString(path));
    state.SetLabel(pdf ? "PDF" : "SVG");
}
BENCHMARK(BM_exportxy)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->ArgNames({"points", "pdf"})
    ->Unit(benchmark::kSecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(2);

// What the user-interface thread pays for an export that writes on a
// thread of its own: the copy of the graph's settings and of the objects
// the pass draws (the hidden names are left out).
void BM_exportcopy(benchmark::State &state) {
    ensureguiapp();
    Xygraph g(static_cast<int>(state.range(0)));
    std::size_t objects = 0;
    for (auto _ : state) {
        const std::unique_ptr<Texportcopy> copy = exportcopy(*g.grc);
        objects = copy->grc.grobjects.size();
        benchmark::DoNotOptimize(copy.get());
    }
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_exportcopy)
    ->Arg(100000)
    ->Arg(1000000)
    ->ArgName("points")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(3);

} // namespace
