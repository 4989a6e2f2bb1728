// Colour-mapped matrices: one rendering pass of a 2,000 x 2,000 and of a
// 10,000 x 10,000 matrix (cell bitmap halved to 5,000 x 5,000) into an
// 800 x 600 bitmap, alone and while writing PDF in the same pass. The
// matrix is built once per benchmark; peak memory is read from the process
// (run one size at a time with --benchmark_filter for a clean figure).
#include <benchmark/benchmark.h>


#include <cmath>
#include <fstream>
#include <string>

#include "graph/graphcolors.h"
#include "graph/graphrender.h"
#include "graph/graphscale.h"

#include "guiapp.h"

namespace {


// Peak resident set of the process so far, in MB (Linux).
double peakmb() {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024;
    return 0;
}

struct Matrixgraph {
    QImage bitmap{800, 600, QImage::Format_ARGB32_Premultiplied};
    grcontextP grc = creategraph(&bitmap, nullptr, nullptr);
    explicit Matrixgraph(int n) {
        {
            TarrayDD m(n + 1, n + 1);
            double *d = m.data();
            for (int i = 1; i <= n; ++i)
                for (int j = 1; j <= n; ++j)
                    d[static_cast<std::size_t>(i) * (n + 1) + j] = std::sin(i * 0.01) * std::cos(j * 0.013);
            addmatrix(*grc, m, 0, 0, n, n, 1, 0, false);
        }
        grc->colorscalemin = -1;
        grc->colorscalemax = 1;
        grc->colorscheme = 5;
        grc->xscalestart = 0;
        grc->xscaleend = n;
        grc->yscalestart = 0;
        grc->yscaleend = n;
        setscale(*grc);
    }
};

void BM_drawgraph_matrix(benchmark::State &state) {
    ensureguiapp();
    const int n = static_cast<int>(state.range(0));
    const bool pdf = state.range(1) != 0;
    Matrixgraph g(n);
    std::size_t bytes = 0;
    for (auto _ : state) {
        g.grc->pdf = pdf;
        drawgraph(*g.grc);
        bytes = g.grc->pdffile.size();
        benchmark::DoNotOptimize(g.bitmap.constBits());
    }
    g.grc->pdf = false;
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["peak_MB"] = peakmb();
    state.SetLabel(pdf ? "bitmap+PDF" : "bitmap");
}
BENCHMARK(BM_drawgraph_matrix)
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
