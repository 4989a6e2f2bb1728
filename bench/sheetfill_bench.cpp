// Filling a sheet of many columns from a file: a RASC data set of wells
// without events (every cell a "0") opened as a sheet of 4000 x 4000,
// 8000 x 8000 and 11,000 wells by 12,000 events, the size a user's 194 KB
// set makes. A cell must cost the same at every size: the counter ns_cell
// is the CPU time of all threads a cell, cpu_s the CPU seconds a run. No
// anchor: R holds no such sheet; the growth with the cells is the measure.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "sheet/rascfile.h"
#include "sheet/sheetdisplay.h"
#include "benchmemory.h"

namespace {

void BM_rascfill(benchmark::State &state) {
    const auto wells = static_cast<int>(state.range(0)), events = static_cast<int>(state.range(1));
    std::string sequence, dictionary;
    for (int w = 1; w <= wells; ++w)
        sequence += "Well " + std::to_string(w) + "\r\n-999\r\n";
    sequence += "LAST\r\n";
    for (int e = 1; e <= events; ++e)
        dictionary += "Event " + std::to_string(e) + "\r\n";
    dictionary += "LAST\r\n";
    double cpu = 0;
    int runs = 0;
    for (auto _ : state) {
        auto sheet = std::make_unique<Tsheet>();
        initializesheet(*sheet);
        std::string message;
        const double cpu0 = processcpuseconds();
        if (readrascfile(sequence, "", dictionary, *sheet, message) != 0) {
            state.SkipWithError(message.c_str());
            break;
        }
        cpu += processcpuseconds() - cpu0;
        ++runs;
        state.PauseTiming();
        sheet.reset();
        state.ResumeTiming();
    }
    const double cells = (wells + 3.0) * (events + 4.0);
    state.counters["cpu_s"] = runs > 0 ? cpu / runs : 0;
    state.counters["ns_cell"] = runs > 0 ? cpu / runs / cells * 1e9 : 0;
}
BENCHMARK(BM_rascfill)
    ->Args({4000, 4000})
    ->Args({8000, 8000})
    ->Args({11000, 12000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace
