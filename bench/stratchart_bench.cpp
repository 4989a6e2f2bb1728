// The stratigraphic chart's drawing pass at 6 panels of 100,000 rows each (a
// level column and two data columns a panel): the first pass after a new
// selection (level sorts, X ranges from the data, frames and ticks), and the
// pass after one control change, which keeps each panel's level order. The
// canvas only counts, so the figures are the pass's own. No anchor: nothing
// outside the program draws this chart. Aim: under 0.2 s a pass.
// Then the SVG and PDF export of the same chart with the panels Line,
// Silhouette, Stacked, Bars, Dots and Spindle: time, peak memory and the
// file's size. Aim: under 2 s each, memory linear in the output.
//   zorv_bench --benchmark_filter=BM_stratchart
#include <benchmark/benchmark.h>

#include <cstdint>

#include "benchselection.h"
#include "stratigraphy/stratchart.h"
#include "stratigraphy/stratchartexport.h"

namespace {

class Tcountingcanvas : public Tchartcanvas {
  public:
    std::int64_t calls = 0;
    void begin(int, int, const std::string &, double) override { ++calls; }
    void end() override {}
    void setstroke(TAlphaColor, double) override {}
    void setfill(TAlphaColor) override {}
    void line(double, double, double, double) override { ++calls; }
    void polyline(std::span<const Tchartpoint> p) override { calls += static_cast<std::int64_t>(p.size()); }
    void fillpolygon(std::span<const Tchartpoint> p) override { calls += static_cast<std::int64_t>(p.size()); }
    void fillrect(double, double, double, double) override { ++calls; }
    void strokerect(double, double, double, double) override { ++calls; }
    void circle(double, double, double, bool) override { ++calls; }
    void text(const Tcharttext &) override { ++calls; }
    void rotatedtext(const std::string &, double, double, double) override { ++calls; }
    double textwidth(const std::string &s) const override { return 6.0 * static_cast<double>(s.size()); }
    double textheight(const std::string &) const override { return 12; }
};

constexpr int rows = 100000;
constexpr int panels = 6;

// Per panel a level column (unsorted: a fixed shuffle of 0..rows-1 by a
// multiplicative step) and two data columns of pseudo-random values.
Tcolumns chartcolumns() {
    Tcolumns c;
    std::uint64_t x = 88172645463325252ull;
    for (int p = 0; p < panels; ++p)
        for (int k = 0; k < 3; ++k) {
            auto col = std::make_unique<Tcolumn>();
            col->name = "c" + std::to_string(3 * p + k);
            col->datatype = "-";
            col->nall = col->n = rows;
            col->vec = TarrayE(rows + 1);
            for (int i = 1; i <= rows; ++i) {
                x ^= x << 13, x ^= x >> 7, x ^= x << 17;
                col->vec[i] = k == 0 ? static_cast<double>((static_cast<std::int64_t>(i) * 7919) % rows)
                                     : static_cast<double>(x % 100000) / 1000.0;
            }
            c.columnlist.push_back(std::move(col));
        }
    c.numcolumns = static_cast<int>(c.columnlist.size());
    return c;
}

Tchartsetup chartsetup() {
    Tchartsetup s;
    s.depth = true;
    s.bottomlevel = rows;
    s.toplevel = 0;
    for (int p = 0; p < panels; ++p) {
        Tchartpanel panel;
        panel.depthindex = 3 * p;
        panel.dataindex = 3 * p + 1;
        panel.data2index = 3 * p + 2;
        panel.levelsleft = true;
        s.panels.push_back(panel);
    }
    return s;
}

void BM_stratchart_firstpass(benchmark::State &state) {
    static const Tcolumns cols = chartcolumns();
    Tchartsetup s = chartsetup();
    Tchartticks t;
    Tcountingcanvas c;
    for (auto _ : state) {
        std::vector<Tlevelorder> orders; // a new selection: nothing kept
        redrawchart(s, t, &cols, c, true, &orders);
    }
    state.counters["calls"] = static_cast<double>(c.calls);
    benchpeak(state);
}
BENCHMARK(BM_stratchart_firstpass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_stratchart_controlchange(benchmark::State &state) {
    static const Tcolumns cols = chartcolumns();
    Tchartsetup s = chartsetup();
    Tchartticks t;
    Tcountingcanvas c;
    std::vector<Tlevelorder> orders;
    redrawchart(s, t, &cols, c, true, &orders);
    int tick = 5;
    for (auto _ : state) {
        s.leveltick = tick = tick == 5 ? 11 : 5; // the tick count changed
        redrawchart(s, t, &cols, c, false, &orders);
    }
    benchpeak(state);
}
BENCHMARK(BM_stratchart_controlchange)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_stratchart_export(benchmark::State &state) {
    static const Tcolumns cols = chartcolumns();
    Tchartsetup s = chartsetup();
    const Tpaneltype types[panels] = {Tpaneltype::line, Tpaneltype::silhouette, Tpaneltype::stacked,
                                      Tpaneltype::bars, Tpaneltype::dots,       Tpaneltype::spindle};
    for (int p = 0; p < panels; ++p) {
        s.panels[static_cast<std::size_t>(p)].typeindex = static_cast<int>(types[p]);
        s.panels[static_cast<std::size_t>(p)].xstarttext = "0";
        s.panels[static_cast<std::size_t>(p)].xendtext = "100";
    }
    Tchartticks t;
    Tcountingcanvas measure;
    const auto format = state.range(0) == 0 ? Tchartformat::svg : Tchartformat::pdf;
    std::size_t size = 0;
    for (auto _ : state) {
        Tchartwriter w(format, measure);
        redrawchart(s, t, &cols, w, false);
        size = w.document().size();
    }
    state.counters["file_MB"] = static_cast<double>(size) / 1e6;
    benchpeak(state);
}
BENCHMARK(BM_stratchart_export)->Arg(0)->Arg(1)->ArgName("pdf")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
