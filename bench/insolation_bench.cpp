// The insolation table at the window's largest size: 10^6 rows of monthly
// means and of daily values from interpolated orbital elements, on 1 and 4
// threads, and 10^5 rows to show the growth in rows. Elements from a
// synthetic 100 Myr file read once. Anchor: insolation_anchor.py (SciPy quad
// per row).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "timeseries/insolation.h"

namespace {

const Torbitblocks &blocks() {
    static const Torbitblocks b = [] {
        std::string text;
        char buf[128];
        for (int k = 0; k <= 100100; ++k) {
            std::snprintf(buf, sizeof buf, "%.1f %.12f %.12f %.12f\n", -static_cast<double>(k),
                          0.03 + 0.012 * std::sin(k / 23.0), 0.41 + 0.02 * std::cos(k / 41.0), 3.0 * std::sin(k / 17.0));
            text += buf;
        }
        Torbitblocks r;
        loadorbittext(r, text, -100, -0.002);
        return r;
    }();
    return b;
}

// range(0): rows (10^5 or 10^6), range(1): output kind, range(2): threads.
void BM_insolation(benchmark::State &state) {
    Tinsolationoptions o;
    o.start = -100;
    o.end = -0.002;
    o.step = state.range(0) == 1000000 ? 100 : 1000; // 999981 or 99999 rows
    o.kind = static_cast<Tinsolationkind>(state.range(1));
    o.latitude = 65;
    o.longitude = 90;
    o.month = 7;
    const Torbitblocks &b = blocks();
    for (auto _ : state) {
        Tinsolationresult r = insolation(b, o, {}, static_cast<int>(state.range(2)));
        benchmark::DoNotOptimize(r.w.data());
    }
    state.SetItemsProcessed(state.iterations() * insolationcount(o.start, o.end, o.step));
}
BENCHMARK(BM_insolation)
    ->Args({100000, 3, 1})
    ->Args({1000000, 3, 1})
    ->Args({1000000, 3, 4})
    ->Args({100000, 1, 1})
    ->Args({1000000, 1, 1})
    ->Args({1000000, 1, 4})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
