// The graphics basket's file: writing and reading a basket of 50 graphs with
// 10,000 and with 100,000 objects in all (time should grow linearly). Each
// graph has its 80 x 80 thumbnail; its objects are lines and dots with one
// polyline of ten points in every ten objects.
//
// Memory: growth_MB is how far the process's peak resident size rose above
// its resident size just before the timed runs (the basket, or the file's
// bytes, already held): freed memory is handed back and the peak is reset
// first, so the figure belongs to this benchmark alone.
#include <benchmark/benchmark.h>

#include <QColor>

#include <malloc.h>

#include <fstream>
#include <string>
#include <vector>

#include "graph/basketfile.h"

#include "guiapp.h"

namespace {

double statusmb(const char *key) {
    std::ifstream f("/proc/self/status");
    std::string line;
    const std::string k(key);
    while (std::getline(f, line))
        if (line.rfind(k, 0) == 0)
            return std::stod(line.substr(k.size())) / 1024;
    return 0;
}

// The resident size now, after handing freed memory back and resetting the
// peak, so that the peak read later is this benchmark's own.
double startmeasuring() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return statusmb("VmRSS:");
}

std::vector<grcontextP> makebasket(int objects) {
    constexpr int graphs = 50;
    std::vector<grcontextP> basket;
    for (int g = 0; g < graphs; ++g) {
        auto c = std::make_unique<grcontext>();
        c->name = "Graph " + std::to_string(g + 1);
        c->thumbnail = QImage(80, 80, QImage::Format_ARGB32_Premultiplied);
        c->thumbnail.fill(QColor(255, 255, 255));
        for (int y = 10; y < 70; ++y)
            c->thumbnail.setPixel(10 + (y * 7 + g) % 60, y, qRgb(0, 0, 255));
        const int n = objects / graphs;
        for (int k = 0; k < n; ++k) {
            grobject o;
            o.otyp = k % 10 == 0 ? otype::Polyline : k % 2 ? otype::Line : otype::Dot;
            o.x1 = k;
            o.y1 = k * 0.5;
            o.x2 = k + 1;
            o.y2 = k * 0.25;
            o.Color = 0xFF000000u + static_cast<TAlphaColor>(k * 2654435761u % 0xFFFFFF);
            o.tag = 1 + k % 2;
            o.visible = true;
            o.width = -1;
            if (o.otyp == otype::Polyline)
                for (int p = 0; p < 10; ++p) {
                    o.pointlistx.push_back(k + p * 0.1);
                    o.pointlisty.push_back(p * p);
                }
            c->grobjects.push_back(std::move(o));
        }
        basket.push_back(std::move(c));
    }
    return basket;
}

void BM_basket_save(benchmark::State &state) {
    ensureguiapp();
    const std::vector<grcontextP> basket = makebasket(static_cast<int>(state.range(0)));
    const double before = startmeasuring();
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string file = writebasket(basket);
        size = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["file_MB"] = static_cast<double>(size) / 1e6;
    state.counters["growth_MB"] = statusmb("VmHWM:") - before;
}
BENCHMARK(BM_basket_save)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_basket_load(benchmark::State &state) {
    ensureguiapp();
    const std::string file = writebasket(makebasket(static_cast<int>(state.range(0))));
    const double before = startmeasuring();
    for (auto _ : state) {
        const Tbasketread read = readbasket(file);
        if (!read.error.empty())
            state.SkipWithError(read.error.c_str());
        benchmark::DoNotOptimize(read.graphics.data());
    }
    state.counters["file_MB"] = static_cast<double>(file.size()) / 1e6;
    state.counters["growth_MB"] = statusmb("VmHWM:") - before;
}
BENCHMARK(BM_basket_load)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
